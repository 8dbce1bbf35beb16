// Reports a named usage event to the engine's analytics sink: once at creation, on each
// click of its object's button, or when told to.
#pragma once

#include <string_view>

#include "engine/Object.h"

class AnalyticsBinding : public engine::Component {
 public:
  enum class Events {
    None = 0,
    AppLaunch = 1,
    ClaimDailyReward = 2,
    InfoBarMoreCoins = 3,
    MoreCoinsVideoAd = 4,
    AccountView = 7,
    PlaySingleplayer = 8,
    PlayLocalMultiplayer = 9,
    StartRankedMatchmaking = 10,
    StartPracticeMatchmaking = 11,
    JoinRoom = 12,
    OpenRoom = 13,
    CloseRoom = 14,
    Undo = 15,
    SendChat = 16,
    ToggleChatPermission = 17,
    OfferDraw = 18,
    Surrender = 19,
    Rematch = 20,
    AccountRegister = 21,
    AccountEditInfo = 22,
    PlayOfflineGame = 23,
  };
  enum class Triggers { Custom = 0, OnAwake = 1, OnClick = 2 };

  // Given here for OnAwake: Awake runs while the component is being added.
  explicit AnalyticsBinding(Events event = Events::None, Triggers trigger = Triggers::Custom)
      : Event(event), Trigger(trigger) {}

  Events Event;
  Triggers Trigger;

  // "AppLaunch", ...; "" for None and for values that name no event.
  static std::string_view Name(Events event);
  // Sends the event's name as a custom event; None (and unnamed values) send nothing.
  static bool Report(Events event);

  void TriggerEvent() { Report(Event); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Connect();
  std::uint64_t token_ = 0;
};
