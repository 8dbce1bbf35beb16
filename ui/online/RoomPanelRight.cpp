/*
 * Follows the list's selection purely through events: a room fills the details and enables
 * joining, while no room brings up the empty notice and disables it. A refused password shows a
 * notice that a delayed task hides again.
 */
#include "ui/online/RoomPanelRight.h"

#include "app/events/UIEvents.h"
#include "ui/bindings/UIHelper.h"

void RoomPanelRight::OnEnable() {
  if (PasswordWidget) PasswordWidget->SetActive(false);
  if (WrongPasswordWidget) WrongPasswordWidget->SetActive(false);
  // Called directly to start from the empty state, since selection events raised while this was
  // disabled were missed.
  OnRoomSelectionChanged(std::nullopt);
  UIEvents::RoomPanel::RoomSelectionChanged().Subscribe(this, &RoomPanelRight::OnRoomSelectionChanged);
  UIEvents::RoomPanel::WrongPasswordEntered().Subscribe(this, &RoomPanelRight::OnWrongPasswordEntered);
}

void RoomPanelRight::OnDisable() {
  UIEvents::RoomPanel::RoomSelectionChanged().Unsubscribe(this, &RoomPanelRight::OnRoomSelectionChanged);
  UIEvents::RoomPanel::WrongPasswordEntered().Unsubscribe(this, &RoomPanelRight::OnWrongPasswordEntered);
}

// The pending task holds a bare pointer to this object, so it must be stopped before the object
// goes.
void RoomPanelRight::OnDestroy() { TaskRunner::Stop(hideWrongPassword_); }

void RoomPanelRight::OnRoomSelectionChanged(const std::optional<QXNetwork::Room>& room) {
  if (JoinButton) JoinButton->interactable = room.has_value();
  const bool locked = room && room->password && !room->password->empty();
  if (PasswordWidget) PasswordWidget->SetActive(locked);
  if (Details) Details->SetActive(room.has_value());
  if (NoSelection) NoSelection->SetActive(!room.has_value());
  if (!room) return;
  if (NameLabel) NameLabel->SetText(room->name.value_or(""));
  UIHelper::ShowIcon(ColorSprite, UIHelper::GetColorIcon(room->color.value_or("white")));
  UIHelper::ShowIcon(RankSprite, UIHelper::GetRank(room->rating));
  UIHelper::ShowIcon(TimeSprite, UIHelper::GetTimeLimitIcon(room->timeLimit));
}

void RoomPanelRight::OnWrongPasswordEntered() {
  if (WrongPasswordWidget) WrongPasswordWidget->SetActive(true);
  // Restarts the full time on a repeated mistake: with errors at 0 and 1.5 seconds, the first
  // timer would hide the second notice after half a second; now it stays until 3.5.
  TaskRunner::Stop(hideWrongPassword_);
  if (TaskRunner* tasks = TaskRunner::Instance())
    hideWrongPassword_ = tasks->PerformAsync([this] { HideWrongPassword(); }, WrongPasswordShown);
}

void RoomPanelRight::HideWrongPassword() {
  if (WrongPasswordWidget) WrongPasswordWidget->SetActive(false);
}
