/*
 * Turns an event value into its enumerator's spelling and sends that text as a custom event.
 * Connect attaches one click handler to the object's button; Awake and Start both call it, so the
 * first of them to find a button makes the connection. The stored token marks that as done and
 * lets OnDestroy detach the handler.
 */
#include "ui/bindings/AnalyticsBinding.h"

#include "engine/analytics/Analytics.h"
#include "engine/ui/Button.h"

std::string_view AnalyticsBinding::Name(Events event) {
  switch (event) {
#define VESK_EVENT_NAME(n) \
  case Events::n: return #n;
    VESK_EVENT_NAME(AppLaunch)
    VESK_EVENT_NAME(ClaimDailyReward)
    VESK_EVENT_NAME(InfoBarMoreCoins)
    VESK_EVENT_NAME(MoreCoinsVideoAd)
    VESK_EVENT_NAME(AccountView)
    VESK_EVENT_NAME(PlaySingleplayer)
    VESK_EVENT_NAME(PlayLocalMultiplayer)
    VESK_EVENT_NAME(StartRankedMatchmaking)
    VESK_EVENT_NAME(StartPracticeMatchmaking)
    VESK_EVENT_NAME(JoinRoom)
    VESK_EVENT_NAME(OpenRoom)
    VESK_EVENT_NAME(CloseRoom)
    VESK_EVENT_NAME(Undo)
    VESK_EVENT_NAME(SendChat)
    VESK_EVENT_NAME(ToggleChatPermission)
    VESK_EVENT_NAME(OfferDraw)
    VESK_EVENT_NAME(Surrender)
    VESK_EVENT_NAME(Rematch)
    VESK_EVENT_NAME(AccountRegister)
    VESK_EVENT_NAME(AccountEditInfo)
    VESK_EVENT_NAME(PlayOfflineGame)
#undef VESK_EVENT_NAME
    case Events::None: break;
  }
  // Reached for None and for unnamed numbers such as 5; Report takes the empty name as nothing to
  // send.
  return "";
}

bool AnalyticsBinding::Report(Events event) {
  const std::string_view name = Name(event);
  return !name.empty() && engine::Analytics::CustomEvent(name);
}

void AnalyticsBinding::Connect() {
  // Without this check Start would attach a second handler and one click would report twice.
  if (token_) return;
  if (auto* button = object().GetComponent<engine::ui::Button>())
    token_ = button->onClick.Connect([this] {
      // Trigger and Event are read at click time, so later changes to them apply without
      // reconnecting.
      if (Trigger == Triggers::OnClick) Report(Event);
    });
}

void AnalyticsBinding::Awake() {
  Connect();
  if (Trigger == Triggers::OnAwake) Report(Event);
}

// A button added after this binding is picked up before the first frame.
void AnalyticsBinding::Start() { Connect(); }

void AnalyticsBinding::OnDestroy() {
  if (auto* button = object().GetComponent<engine::ui::Button>(); button && token_) button->onClick.Disconnect(token_);
}
