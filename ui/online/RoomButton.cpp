/*
 * Turns a click into the one room-screen event chosen by UseAs, and keeps choice buttons in step
 * by listening to the events they raise: a click on one time limit or colour reaches each enabled
 * button of that use, which compares the value with its own to mark or unmark itself.
 */
#include "ui/online/RoomButton.h"

#include "app/events/UIEvents.h"

void RoomButton::OnClick() {
  switch (UseAs) {
    case RoomButtonUses::TimeLimitConfig:
      UIEvents::RoomPanel::TimeLimitChanged().Trigger(TimeLimit);
      break;
    case RoomButtonUses::ColorConfig:
      UIEvents::RoomPanel::ColorChanged().Trigger(PieceColor);
      break;
    case RoomButtonUses::OpenRoom:
      UIEvents::RoomPanel::OpenRoomPressed().Trigger();
      break;
    case RoomButtonUses::CancelRoomCreation:
      UIEvents::RoomPanel::CancelRoomPressed().Trigger();
      break;
    case RoomButtonUses::JoinSelectedRoom:
      // With no password field wired, the join request carries an empty string.
      UIEvents::RoomPanel::JoinRoomPressed().Trigger(PasswordLabel ? PasswordLabel->text() : std::string());
      break;
  }
}

void RoomButton::Start() { SetSelected(selected); }

void RoomButton::OnEnable() {
  if (UseAs == RoomButtonUses::TimeLimitConfig)
    UIEvents::RoomPanel::TimeLimitChanged().Subscribe(this, &RoomButton::OnTimeLimitChanged);
  if (UseAs == RoomButtonUses::ColorConfig) UIEvents::RoomPanel::ColorChanged().Subscribe(this, &RoomButton::OnColorChanged);
}

void RoomButton::OnDisable() {
  // Both are dropped whatever UseAs is now, so changing the use while enabled leaves no
  // subscription behind.
  UIEvents::RoomPanel::TimeLimitChanged().Unsubscribe(this, &RoomButton::OnTimeLimitChanged);
  UIEvents::RoomPanel::ColorChanged().Unsubscribe(this, &RoomButton::OnColorChanged);
}

void RoomButton::SetSelected(bool value) {
  selected = value;
  // The other uses record the flag but keep their button's look.
  if (UseAs != RoomButtonUses::TimeLimitConfig && UseAs != RoomButtonUses::ColorConfig) return;
  if (auto* button = object().GetComponent<engine::ui::Button>()) {
    button->role = value ? engine::ui::ButtonRole::Primary : engine::ui::ButtonRole::Secondary;
    button->normalColor.reset();
  }
}
