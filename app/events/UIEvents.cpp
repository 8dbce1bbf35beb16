/*
 * Hands out one shared event object per accessor. The first call builds it through a
 * function-local static, whose initialisation C++ runs once even when threads race, and later
 * calls return the same reference. Publishers call Trigger on that reference and listeners
 * Subscribe to it, so neither side needs to know the other. An event outlives its listeners and
 * stores a subscribed owner as a bare pointer, so an owner has to unsubscribe before it is
 * destroyed.
 */
#include "app/events/UIEvents.h"

namespace {

// Events are never destroyed: handlers may unsubscribe from destructors that run at exit.
template <class Event>
Event& Create() {
  // The static in each accessor is only a reference to this heap object, and a reference has no
  // destructor to run at exit.
  return *new Event();
}

}  // namespace

namespace UIEvents {

namespace Themes {
QXEvent<>& ThemeChanged() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
}

namespace Persistence {
// Trigger passes its arguments on as lvalues, so each handler taking the string by value gets a
// copy of its own and may change or move from it.
QXEvent<std::string>& ValueUpdated() {
  static QXEvent<std::string>& event = Create<QXEvent<std::string>>();
  return event;
}
}

namespace Rewards {
QXEvent<>& OnUpdate() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
}

namespace Network {
QXEvent<>& StateChanged() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<>& MetricsUpdated() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
}  // namespace Network

namespace User {
QXEvent<>& OnUpdate() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
// The leading :: is required: inside this namespace a plain User names UIEvents::User, not the
// class. Each handler call receives its own shared pointer, which keeps the user alive for that
// call; the pointer type itself allows null.
QXEvent<std::shared_ptr<::User>>& OnUserUpdate() {
  static QXEvent<std::shared_ptr<::User>>& event = Create<QXEvent<std::shared_ptr<::User>>>();
  return event;
}
QXEvent<QXNetwork::Account>& OnAccountUpdate() {
  static QXEvent<QXNetwork::Account>& event = Create<QXEvent<QXNetwork::Account>>();
  return event;
}
QXEvent<QXNetwork::Profile>& OnProfileUpdate() {
  static QXEvent<QXNetwork::Profile>& event = Create<QXEvent<QXNetwork::Profile>>();
  return event;
}
}  // namespace User

namespace Panels {
// The key is a bit mask. A request for MenuRight | Dialogs carries 2 | 16 = 18, and SharesBit(18,
// Dialogs) holds because 18 & 16 = 16. A request with None shares no bit and so addresses no
// controller.
QXEvent<PanelControllerKey>& Back() {
  static QXEvent<PanelControllerKey>& event = Create<QXEvent<PanelControllerKey>>();
  return event;
}
QXEvent<PanelControllerKey, PanelKey>& AttemptBack() {
  static QXEvent<PanelControllerKey, PanelKey>& event = Create<QXEvent<PanelControllerKey, PanelKey>>();
  return event;
}
// This has the same type as AttemptBack, so the compiler cannot tell the two apart if a publisher
// or listener names the wrong one.
QXEvent<PanelControllerKey, PanelKey>& BackUntil() {
  static QXEvent<PanelControllerKey, PanelKey>& event = Create<QXEvent<PanelControllerKey, PanelKey>>();
  return event;
}
// Three values is the most QXEvent accepts, so any further one would have to be bundled into a
// struct. A handler tests the callback before calling it, because calling an empty std::function
// throws.
QXEvent<PanelKey, PanelShownCallback, PanelControllerKey>& Show() {
  static QXEvent<PanelKey, PanelShownCallback, PanelControllerKey>& event = Create<QXEvent<PanelKey, PanelShownCallback, PanelControllerKey>>();
  return event;
}
}  // namespace Panels

namespace EditInfo {
QXEvent<>& SaveChanges() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<bool>& ChangesPending() {
  static QXEvent<bool>& event = Create<QXEvent<bool>>();
  return event;
}
}  // namespace EditInfo

namespace EmailRegistration {
QXEvent<>& NewAccountPressed() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<>& LoginPressed() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<std::string>& ShowError() {
  static QXEvent<std::string>& event = Create<QXEvent<std::string>>();
  return event;
}
}  // namespace EmailRegistration

namespace SinglePlayerPanel {
QXEvent<eGameType>& ModeChanged() {
  static QXEvent<eGameType>& event = Create<QXEvent<eGameType>>();
  return event;
}
QXEvent<int>& DifficultyChanged() {
  static QXEvent<int>& event = Create<QXEvent<int>>();
  return event;
}
QXEvent<eColor>& ColorChanged() {
  static QXEvent<eColor>& event = Create<QXEvent<eColor>>();
  return event;
}
}  // namespace SinglePlayerPanel

namespace RoomPanel {
QXEvent<QXNetwork::Room>& RoomSelected() {
  static QXEvent<QXNetwork::Room>& event = Create<QXEvent<QXNetwork::Room>>();
  return event;
}
// Unlike RoomSelected, this can carry std::nullopt for no room, so a handler checks the optional
// before reading it.
QXEvent<std::optional<QXNetwork::Room>>& RoomSelectionChanged() {
  static QXEvent<std::optional<QXNetwork::Room>>& event = Create<QXEvent<std::optional<QXNetwork::Room>>>();
  return event;
}
QXEvent<>& WrongPasswordEntered() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<>& OpenRoomPressed() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<std::string>& JoinRoomPressed() {
  static QXEvent<std::string>& event = Create<QXEvent<std::string>>();
  return event;
}
QXEvent<>& CancelRoomPressed() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<int>& TimeLimitChanged() {
  static QXEvent<int>& event = Create<QXEvent<int>>();
  return event;
}
// The payload here is text, while the ColorChanged of SinglePlayerPanel carries an eColor; a
// handler written for one does not fit the other.
QXEvent<std::string>& ColorChanged() {
  static QXEvent<std::string>& event = Create<QXEvent<std::string>>();
  return event;
}
}  // namespace RoomPanel

namespace GamePanel {
QXEvent<QXNetwork::Game>& GameSelected() {
  static QXEvent<QXNetwork::Game>& event = Create<QXEvent<QXNetwork::Game>>();
  return event;
}
QXEvent<std::optional<QXNetwork::Game>>& GameSelectionChanged() {
  static QXEvent<std::optional<QXNetwork::Game>>& event = Create<QXEvent<std::optional<QXNetwork::Game>>>();
  return event;
}
QXEvent<>& JoinGamePressed() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
}  // namespace GamePanel

namespace Game {
QXEvent<float>& TurnTimeUpdated() {
  static QXEvent<float>& event = Create<QXEvent<float>>();
  return event;
}
QXEvent<>& TurnTimeLimitReached() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
// The int is a change and not a total: a listener that starts at 12 and receives -1, -1 and +1 has
// to add them up to reach 11.
QXEvent<int, eColor>& PieceCountChanged() {
  static QXEvent<int, eColor>& event = Create<QXEvent<int, eColor>>();
  return event;
}
QXEvent<bool>& UndoStateChanged() {
  static QXEvent<bool>& event = Create<QXEvent<bool>>();
  return event;
}
QXEvent<QXNetwork::Chat>& ChatPerformed() {
  static QXEvent<QXNetwork::Chat>& event = Create<QXEvent<QXNetwork::Chat>>();
  return event;
}
// Only the pointer is copied. The event does not own the record or prolong its life, so a handler
// that needs the contents later has to arrange for that itself.
QXEvent<ChatRecord*, bool>& ChatReceived() {
  static QXEvent<ChatRecord*, bool>& event = Create<QXEvent<ChatRecord*, bool>>();
  return event;
}
QXEvent<>& DrawProposed() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<>& DrawDeclined() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<>& RematchRequested() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<>& RematchFailed() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<>& PieceWithoutMovesSelected() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
QXEvent<PieceSpriteAnimation*>& PieceSelected() {
  static QXEvent<PieceSpriteAnimation*>& event = Create<QXEvent<PieceSpriteAnimation*>>();
  return event;
}
QXEvent<Block>& PieceRevived() {
  static QXEvent<Block>& event = Create<QXEvent<Block>>();
  return event;
}
QXEvent<Block>& PieceDied() {
  static QXEvent<Block>& event = Create<QXEvent<Block>>();
  return event;
}
// Both values have the same type, so swapping them at a Trigger call still compiles and reverses
// the jump for every listener.
QXEvent<Block, Block>& PieceJumped() {
  static QXEvent<Block, Block>& event = Create<QXEvent<Block, Block>>();
  return event;
}
QXEvent<Tile*>& TileSelected() {
  static QXEvent<Tile*>& event = Create<QXEvent<Tile*>>();
  return event;
}

QXEvent<Block>& SquarePressed() {
  static QXEvent<Block>& event = Create<QXEvent<Block>>();
  return event;
}
QXEvent<Move>& TileGeneratedMove() {
  static QXEvent<Move>& event = Create<QXEvent<Move>>();
  return event;
}
QXEvent<>& GameFinishedPresenting() {
  static QXEvent<>& event = Create<QXEvent<>>();
  return event;
}
// No last value is stored, so a listener that subscribes after a change, or while one is being
// raised, hears nothing until the next.
QXEvent<eColor>& GameTurnChanged() {
  static QXEvent<eColor>& event = Create<QXEvent<eColor>>();
  return event;
}
}  // namespace Game

}  // namespace UIEvents
