// The process-wide catalogue of events that cross subsystems. Each event is created on
// first use and lives until the process ends, so a reference to one may be kept.
// Types of layers above this one are only declared here and travel as pointers (scene
// objects) or shared pointers (the user); records and moves travel by value.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/events/QXEvent.h"
#include "net/records/Account.h"
#include "net/records/Chat.h"
#include "net/records/Game.h"
#include "net/records/Profile.h"
#include "net/records/Room.h"
#include "rules/Block.h"
#include "rules/Move.h"
#include "rules/zeplogic/zeplogic.h"

class User;
class Tile;
class PieceSpriteAnimation;
class PanelBehavior;
class ChatRecord;

// Which panel controllers a request is for; a request may name several.
enum class PanelControllerKey : std::uint32_t {
  None = 0,
  MenuRight = 2,
  GameSidemenu = 4,
  GameEnded = 8,
  Dialogs = 16,
};

constexpr PanelControllerKey operator|(PanelControllerKey a, PanelControllerKey b) {
  return static_cast<PanelControllerKey>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr PanelControllerKey operator&(PanelControllerKey a, PanelControllerKey b) {
  return static_cast<PanelControllerKey>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
// A controller answers a request when the two keys share a set bit.
constexpr bool SharesBit(PanelControllerKey a, PanelControllerKey b) { return (a & b) != PanelControllerKey::None; }

// Every screen.
enum class PanelKey : std::int32_t {
  None = 0,
  Panel_Main = 1,
  Panel_Account = 2,
  Panel_Settings = 4,
  Panel_Leaders = 5,
  Panel_ChooseGameMode = 6,
  Panel_Online = 7,
  Panel_Singleplayer = 9,
  Panel_Rooms = 10,
  Panel_Matchmaking = 11,
  Panel_CreateRoom = 12,
  Panel_CreatingRoom = 14,
  Panel_Game = 15,
  Panel_Chat = 16,
  Panel_Rematch = 17,
  Panel_Dialog = 20,
  Panel_Spinner = 21,
  Panel_Support = 22,
  Panel_EditInfo = 23,
  Panel_NetworkLost = 24,
  Panel_Games = 25,
};

// Receives the shown panel's behaviour and the sub-controller's one for the same key
// (null when there is none). An empty function means no callback.
using PanelShownCallback = std::function<void(PanelBehavior* shown, PanelBehavior* sub)>;

namespace UIEvents {

namespace Themes {
QXEvent<>& ThemeChanged();
}

namespace Persistence {
QXEvent<std::string>& ValueUpdated();  // the key, without the namespace
}

namespace Rewards {
QXEvent<>& OnUpdate();
}

namespace Network {
QXEvent<>& StateChanged();
QXEvent<>& MetricsUpdated();
}  // namespace Network

namespace User {
QXEvent<>& OnUpdate();
QXEvent<std::shared_ptr<::User>>& OnUserUpdate();
QXEvent<QXNetwork::Account>& OnAccountUpdate();
QXEvent<QXNetwork::Profile>& OnProfileUpdate();
}  // namespace User

namespace Panels {
QXEvent<PanelControllerKey>& Back();
QXEvent<PanelControllerKey, PanelKey>& AttemptBack();
QXEvent<PanelControllerKey, PanelKey>& BackUntil();
QXEvent<PanelKey, PanelShownCallback, PanelControllerKey>& Show();
}  // namespace Panels

namespace EditInfo {
QXEvent<>& SaveChanges();
QXEvent<bool>& ChangesPending();  // true while a user-name update waits for the server
}  // namespace EditInfo

namespace EmailRegistration {
QXEvent<>& NewAccountPressed();
QXEvent<>& LoginPressed();
QXEvent<std::string>& ShowError();
}  // namespace EmailRegistration

namespace SinglePlayerPanel {
QXEvent<eGameType>& ModeChanged();
QXEvent<int>& DifficultyChanged();
QXEvent<eColor>& ColorChanged();
}  // namespace SinglePlayerPanel

namespace RoomPanel {
QXEvent<QXNetwork::Room>& RoomSelected();
QXEvent<std::optional<QXNetwork::Room>>& RoomSelectionChanged();
QXEvent<>& WrongPasswordEntered();
QXEvent<>& OpenRoomPressed();
QXEvent<std::string>& JoinRoomPressed();  // the typed password: never log it
QXEvent<>& CancelRoomPressed();
QXEvent<int>& TimeLimitChanged();
QXEvent<std::string>& ColorChanged();
}  // namespace RoomPanel

namespace GamePanel {
QXEvent<QXNetwork::Game>& GameSelected();
QXEvent<std::optional<QXNetwork::Game>>& GameSelectionChanged();
QXEvent<>& JoinGamePressed();
}  // namespace GamePanel

namespace Game {
QXEvent<float>& TurnTimeUpdated();
QXEvent<>& TurnTimeLimitReached();
QXEvent<int, eColor>& PieceCountChanged();  // -1 when a piece leaves the board, +1 when it returns
QXEvent<bool>& UndoStateChanged();
QXEvent<QXNetwork::Chat>& ChatPerformed();
QXEvent<ChatRecord*, bool>& ChatReceived();  // bool: the history was full, its oldest entry dropped
QXEvent<>& DrawProposed();
QXEvent<>& DrawDeclined();
QXEvent<>& RematchRequested();
QXEvent<>& RematchFailed();
QXEvent<>& PieceWithoutMovesSelected();
QXEvent<PieceSpriteAnimation*>& PieceSelected();
QXEvent<Block>& PieceRevived();
QXEvent<Block>& PieceDied();
QXEvent<Block, Block>& PieceJumped();  // from, to
QXEvent<Tile*>& TileSelected();
QXEvent<Block>& SquarePressed();  // a square without a tile to step to
QXEvent<Move>& TileGeneratedMove();
QXEvent<>& GameFinishedPresenting();
QXEvent<eColor>& GameTurnChanged();  // the side to move
}  // namespace Game

}  // namespace UIEvents
