/*
 * Builds the advert screen once and then keeps it in step with the service by polling. Create
 * makes the canvas, its labels and the close button; Update compares the service's current advert
 * with the backdrop's active flag and refreshes the countdown. Player input goes the other way,
 * from the button to Skip or Close on the service, and the next Update then hides the view.
 */
#include "net/sync/AdvertOverlay.h"

#include <string>

#include "engine/Engine.h"
#include "engine/ui/Build.h"
#include "net/sync/SimulatedAdvertisingService.h"

using namespace engine::ui;

AdvertOverlay& AdvertOverlay::Create(engine::Engine& engine, SimulatedAdvertisingService& service,
                                     const engine::Localization* localization) {
  Canvas& canvas = MakeCanvas(engine, "AdvertOverlay", localization);
  canvas.sortOrder = SortOrder;
  engine.MarkPersistent(canvas.object());
  AdvertOverlay& overlay = canvas.object().AddComponent<AdvertOverlay>();
  overlay.service_ = &service;

  Panel& backdrop = MakePanel(canvas.object(), "Backdrop", StyleColor::Background);
  backdrop.Stretch();
  backdrop.cornerRadius = 0.0f;
  overlay.view_ = &backdrop.object();

  MakeImage(backdrop.object(), "Video", "video").Place({0.5f, 0.4f}, {0, 0}, {220, 220});
  Label& title = MakeLabel(backdrop.object(), "Title", "generic_term_video_ad", true, 56);
  title.halign = HAlign::Center;
  title.Place({0.5f, 0.6f}, {0, 0}, {1200, 90});
  overlay.countdown = &MakeLabel(backdrop.object(), "Countdown", "", false, 72);
  overlay.countdown->halign = HAlign::Center;
  overlay.countdown->Place({0.5f, 0.72f}, {0, 0}, {400, 100});
  overlay.closeButton = &MakeButton(backdrop.object(), "Close", "", false, ButtonRole::Ghost, "close");
  overlay.closeButton->Place({1.0f, 0.0f}, {-40, 40}, {120, 120});
  // The click handler keeps this raw pointer, as service_ does, so the service must outlive the
  // overlay.
  SimulatedAdvertisingService* target = &service;
  overlay.closeButton->onClick.Connect([target] {
    if (target->canSkip())
      target->Skip();
    else
      target->Close();
  });

  // Only the backdrop is hidden; the component sits on the canvas object, which stays active.
  overlay.view_->SetActive(false);
  return overlay;
}

bool AdvertOverlay::shown() const { return view_ && view_->activeSelf(); }

void AdvertOverlay::Update() {
  if (!service_ || !view_) return;
  const bool showing = service_->showing().has_value();
  if (showing != view_->activeSelf()) view_->SetActive(showing);
  if (showing) countdown->SetText(std::to_string(service_->secondsLeft()));
}
