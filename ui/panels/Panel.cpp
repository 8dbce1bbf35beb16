/*
 * Maps resource paths to panel templates in one process-wide table, and panel keys to their bar
 * titles and printable names. A Panel either carries its own template or refers to the table by
 * path, and the choice is made only when Load is called, so a path has to be registered before the
 * panel is first shown.
 */
#include "ui/panels/Panel.h"

#include <utility>

#include <map>
#include <stdexcept>

#include "engine/i18n/Localization.h"

namespace {
// A function-local static is built on the first call, so a registration made during another file's
// static initialisation still finds a constructed map.
std::map<std::string, Prefab>& Registry() {
  static std::map<std::string, Prefab> registry;
  return registry;
}
}  // namespace

// Registering a path again replaces the earlier template in place.
void Prefabs::Register(const std::string& path, Prefab prefab) { Registry()[path] = std::move(prefab); }
void Prefabs::Unregister(const std::string& path) { Registry().erase(path); }
// The pointer goes straight into the map. Map nodes don't move, so it survives other registrations
// but dangles once this path is unregistered.
const Prefab* Prefabs::Find(const std::string& path) {
  auto it = Registry().find(path);
  return it == Registry().end() ? nullptr : &it->second;
}

// The panel's own template wins over a registered one. The result is a reference into this Panel
// or into the registry, not a copy, so it must not outlive either.
const Prefab& Panel::Load() const {
  if (Prefab) return Prefab;
  if (const ::Prefab* found = Prefabs::Find(TDPrefab.Path())) return *found;
  throw std::invalid_argument("No template for " + PanelExtensions::Name(Name) + " at \"" + TDPrefab.Path() + "\"");
}

// One flag sets both wishes; a screen that needs the bar without the button has to change the
// fields afterwards. TDPrefab stays empty, so Load depends on `prefab` being callable.
Panel Panel::Of(PanelKey key, ::Prefab prefab, bool withBar) {
  Panel p;
  p.Name = key;
  p.Prefab = std::move(prefab);
  p.WantsNavigationBar = withBar;
  p.WantsBackButton = withBar;
  return p;
}

std::string_view PanelExtensions::Title(PanelKey panel) {
  using engine::Term;
  switch (panel) {
    case PanelKey::Panel_Account: return Term("generic_term_account");
    case PanelKey::Panel_Settings: return Term("generic_term_settings");
    case PanelKey::Panel_Leaders: return Term("generic_term_leaderboards");
    case PanelKey::Panel_ChooseGameMode: return Term("generic_term_play");
    case PanelKey::Panel_Online: return Term("generic_term_online");
    case PanelKey::Panel_Singleplayer: return Term("generic_term_singleplayer");
    case PanelKey::Panel_Rooms: return Term("generic_term_rooms");
    case PanelKey::Panel_Matchmaking: return Term("generic_term_matchmaking");
    // Both steps of making a room share a title, so the bar's text stays the same between them.
    case PanelKey::Panel_CreateRoom:
    case PanelKey::Panel_CreatingRoom: return Term("room_title_room");
    case PanelKey::Panel_Support: return Term("generic_term_support");
    case PanelKey::Panel_EditInfo: return Term("account_button_edit_info");
    case PanelKey::Panel_Games: return Term("generic_term_games");
    default: return "";
  }
}

std::string PanelExtensions::Name(PanelKey panel) {
  switch (panel) {
// The case label and the text come from the same token, so a renamed enumerator fails to compile
// here instead of printing a stale name.
#define VESK_PANEL_NAME(n) \
  case PanelKey::n: return #n;
    VESK_PANEL_NAME(None)
    VESK_PANEL_NAME(Panel_Main)
    VESK_PANEL_NAME(Panel_Account)
    VESK_PANEL_NAME(Panel_Settings)
    VESK_PANEL_NAME(Panel_Leaders)
    VESK_PANEL_NAME(Panel_ChooseGameMode)
    VESK_PANEL_NAME(Panel_Online)
    VESK_PANEL_NAME(Panel_Singleplayer)
    VESK_PANEL_NAME(Panel_Rooms)
    VESK_PANEL_NAME(Panel_Matchmaking)
    VESK_PANEL_NAME(Panel_CreateRoom)
    VESK_PANEL_NAME(Panel_CreatingRoom)
    VESK_PANEL_NAME(Panel_Game)
    VESK_PANEL_NAME(Panel_Chat)
    VESK_PANEL_NAME(Panel_Rematch)
    VESK_PANEL_NAME(Panel_Dialog)
    VESK_PANEL_NAME(Panel_Spinner)
    VESK_PANEL_NAME(Panel_Support)
    VESK_PANEL_NAME(Panel_EditInfo)
    VESK_PANEL_NAME(Panel_NetworkLost)
    VESK_PANEL_NAME(Panel_Games)
#undef VESK_PANEL_NAME
  }
  // A new enumerator without a line above ends up here too, and its number then appears in error
  // messages and wrapper object names.
  return std::to_string(static_cast<int>(panel));
}
