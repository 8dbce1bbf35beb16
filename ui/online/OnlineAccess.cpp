/*
 * Gives the online screens their socket, game start, error dialogs and channel disposal. The
 * socket source and the game starter are process-wide functions that stay empty until set.
 * NetworkError and Retire put work off through TaskRunner, because their callers are often still
 * inside a channel callback or a screen change.
 */
#include "ui/online/OnlineAccess.h"

#include <string>
#include <utility>

#include "app/AppManager.h"
#include "app/TaskRunner.h"
#include "app/events/UIEvents.h"
#include "net/channel/QXChannel.h"
#include "net/state/NetworkManager.h"
#include "net/state/NetworkState.h"
#include "ui/bindings/DialogBinding.h"
#include "ui/dialogs/DialogMeta.h"
#include "ui/dialogs/SmartDialog.h"

namespace {

// Built on first use, so it can be set or read whatever order other static objects are initialised
// in.
OnlineAccess::SocketSource& Source() {
  static OnlineAccess::SocketSource source;
  return source;
}

OnlineAccess::GameStarter& Starter() {
  static OnlineAccess::GameStarter starter;
  return starter;
}

}  // namespace

std::shared_ptr<phoenix::Socket> OnlineAccess::Socket() {
  // A source that has been set wins even when it returns null; the network manager is then not
  // asked.
  if (Source()) return Source()();
  AppManager* app = AppManager::Published();
  if (!app || !app->network) return nullptr;
  NetworkState::Online* online = app->network->online();
  return online ? online->socket : nullptr;
}

void OnlineAccess::SetSocketSource(SocketSource source) { Source() = std::move(source); }

void OnlineAccess::SetGameStarter(GameStarter starter) { Starter() = std::move(starter); }

bool OnlineAccess::StartGame(const QXNetwork::Game& game, eGameType type) {
  if (!Starter()) return false;
  GameStarter starter = Starter();  // the call may replace the scene and its starter
  starter(game, type);
  return true;
}

void OnlineAccess::NetworkError(std::string_view term) {
  // Translated before deferring: `term` is only a view and may not outlive this call, whereas the
  // task owns its string.
  std::string message = DialogMeta::Translate(term);
  auto report = [message] {
    UIEvents::Panels::BackUntil().Trigger(PanelControllerKey::MenuRight, PanelKey::Panel_ChooseGameMode);
    SmartDialog::Show(DialogMeta::Error(message));
  };
  if (TaskRunner* tasks = TaskRunner::Instance())
    tasks->PerformAsync(std::move(report));
  else
    report();
}

void OnlineAccess::ShowInsufficientCoins() { SmartDialog::Show(DialogBinding::MoreCoins()); }

void OnlineAccess::ShowError(std::string_view term) { SmartDialog::Show(DialogMeta::Error(DialogMeta::Translate(term))); }

void OnlineAccess::Retire(std::unique_ptr<QXChannel> channel) {
  if (!channel) return;
  // Leaving comes first, so the delegate hears nothing during the wait.
  channel->Leave();
  std::shared_ptr<QXChannel> held(std::move(channel));
  // The empty task exists only to own the channel until it has run. A shared_ptr makes the lambda
  // copyable, which a captured unique_ptr would not.
  if (TaskRunner* tasks = TaskRunner::Instance()) tasks->PerformAsync([held] {});
}
