#include "ui/online/OnlineTemplates.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/i18n/Localization.h"
#include "engine/ui/Build.h"
#include "theme/ThemeSpriteColorBinding.h"
#include "ui/dialogs/Spinner.h"
#include "ui/online/CreateRoomPanel_Left.h"
#include "ui/online/CreatingRoomPanel_Left.h"
#include "ui/online/GamePanel.h"
#include "ui/online/LeaderboardPanel_Left.h"
#include "ui/online/MatchmakingPanel.h"
#include "ui/online/OnlinePanel.h"
#include "ui/online/RoomButton.h"
#include "ui/online/RoomPanel.h"
#include "ui/online/RoomPanelRight.h"
#include "ui/panels/SmartButton.h"

namespace eui = engine::ui;
using engine::Term;
using Sel = ThemeSpriteColorBinding::Selection;

namespace OnlineTemplates {
namespace {

constexpr float kPad = 40;

bool Rtl(const engine::Object& o) {
  for (const engine::Object* at = &o; at; at = at->parent())
    if (const eui::Widget* w = eui::WidgetOf(*at))
      if (const eui::Canvas* c = w->canvas()) return c->IsRightToLeft();
  return false;
}

// Placed from the reading side's top corner: the left one, the right one in Arabic.
eui::Widget& At(eui::Widget& w, float x, float y, float width, float height) {
  const bool rtl = Rtl(w.object());
  w.anchorMin = w.anchorMax = {rtl ? 1.0f : 0.0f, 0.0f};
  w.pivot = {rtl ? 1.0f : 0.0f, 0.0f};
  w.sizeDelta = {width, height};
  w.SetAnchoredPosition({rtl ? -x : x, y});
  return w;
}

// From the far side's edge, centred on a row's middle (icons at the end of a row).
eui::Widget& AtEnd(eui::Widget& w, float fromEnd, float width, float height) {
  const bool rtl = Rtl(w.object());
  w.anchorMin = w.anchorMax = {rtl ? 0.0f : 1.0f, 0.5f};
  w.pivot = {rtl ? 0.0f : 1.0f, 0.5f};
  w.sizeDelta = {width, height};
  w.SetAnchoredPosition({rtl ? fromEnd : -fromEnd, 0});
  return w;
}

eui::Widget& AtStart(eui::Widget& w, float fromStart, float width, float height) {
  const bool rtl = Rtl(w.object());
  w.anchorMin = w.anchorMax = {rtl ? 1.0f : 0.0f, 0.5f};
  w.pivot = {rtl ? 1.0f : 0.0f, 0.5f};
  w.sizeDelta = {width, height};
  w.SetAnchoredPosition({rtl ? -fromStart : fromStart, 0});
  return w;
}

// Built inactive: the screen's behaviour first runs (OnEnable) once all its parts are set.
eui::Widget& Root(engine::Object& parent, const std::string& name) {
  eui::Widget& root = eui::MakeContainer(parent, name);
  root.Stretch();
  root.object().SetActive(false);
  return root;
}

engine::Object& Done(eui::Widget& root) {
  root.object().SetActive(true);
  return root.object();
}

eui::Panel& Card(engine::Object& parent, const std::string& name) {
  eui::Panel& card = eui::MakePanel(parent, name, eui::StyleColor::Surface);
  card.object().AddComponent<ThemeSpriteColorBinding>(Sel::UserContextBackgroundColor);
  card.cornerRadius = 28;
  card.shadowBlur = 18;
  card.raycastTarget = false;
  return card;
}

eui::Label& Heading(engine::Object& parent, const std::string& term, float top) {
  eui::Label& l = eui::MakeLabel(parent, "Heading", term, true, 40);
  l.weight = eui::FontWeight::Bold;
  At(l, kPad, top, 680, 60);
  return l;
}

eui::Label& Muted(engine::Object& parent, const std::string& name, const std::string& term, float size) {
  eui::Label& l = eui::MakeLabel(parent, name, term, true, size);
  l.color = l.style().textMuted;
  return l;
}

Sel ButtonColor(eui::ButtonRole role) {
  switch (role) {
    case eui::ButtonRole::Primary:
      return Sel::ActionButtonColor;
    case eui::ButtonRole::Danger:
      return Sel::DestructiveButtonColor;
    default:
      return Sel::NormalButtonColor;
  }
}

eui::Button& Action(engine::Object& parent, const std::string& name, const std::string& term, eui::ButtonRole role,
                    const std::string& icon) {
  eui::Button& b = eui::MakeButton(parent, name, term, true, role, icon);
  b.object().AddComponent<ThemeSpriteColorBinding>(ButtonColor(role));
  b.cornerRadius = 24;
  if (eui::Label* caption = b.label()) caption->weight = eui::FontWeight::Bold;
  return b;
}

// A button that raises one of the room screens' events.
RoomButton& MakeRoomButton(eui::Button& b, RoomButtonUses use) {
  RoomButton& rb = b.object().AddComponent<RoomButton>();
  rb.UseAs = use;
  b.onClick.Connect([&rb] { rb.OnClick(); });
  return rb;
}

eui::Button& ShowPanelButton(engine::Object& parent, const std::string& name, const std::string& term, PanelKey panel,
                             const std::string& icon, eui::ButtonRole role) {
  eui::Button& b = Action(parent, name, term, role, icon);
  auto& smart = b.object().AddComponent<Tundrel::SmartButton>();
  smart.UseAs = Tundrel::SmartButton::Usage::ShowPanel;
  smart.PanelToShow = panel;
  smart.PanelId = PanelControllerKey::MenuRight;
  return b;
}

Spinner& MakeSpinner(engine::Object& parent, const std::string& name, float size) {
  engine::Object& o = parent.CreateChild(name);
  Spinner& s = o.AddComponent<Spinner>();
  s.Place({0.5f, 0.5f}, {0, 0}, {size, size});
  return s;
}

// A scrolling list: Scroll/Content is a one-column grid of rows `rowHeight` tall that
// grows with its rows, so the view scrolls over it.
eui::Grid& List(engine::Object& parent, float top, float bottom, float rowWidth, float rowHeight) {
  engine::Object& scrollObject = parent.CreateChild("Scroll");
  eui::ScrollView& scroll = scrollObject.AddComponent<eui::ScrollView>();
  scroll.Stretch(kPad, top, kPad, bottom);
  eui::Grid& grid = scrollObject.CreateChild("Content").AddComponent<eui::Grid>();
  grid.columns = 1;
  grid.cellSize = {rowWidth, rowHeight};
  grid.spacing = {0, 12};
  grid.anchorMin = {0, 0};
  grid.anchorMax = {1, 0};
  grid.pivot = {0, 0};
  grid.sizeDelta = {0, 0};
  return grid;
}

eui::Image& Icon(engine::Object& parent, const std::string& name, const std::string& sprite, float size) {
  eui::Image& i = eui::MakeImage(parent, name, sprite);
  i.sizeDelta = {size, size};
  return i;
}

// The common body of a list row: a pressable surface with a selection outline.
eui::Button& RowBody(engine::Object& parent, const std::string& name, eui::Panel*& highlight) {
  eui::Button& b = eui::MakeButton(parent, name, "", false, eui::ButtonRole::Secondary);
  b.normalColor = b.style().surfaceRaised;
  b.cornerRadius = 20;
  b.shadowBlur = 6;
  eui::Panel& mark = eui::MakePanel(b.object(), "Selected", eui::StyleColor::Accent);
  mark.Stretch();
  mark.color = b.style().accent.Faded(0.16f);
  mark.outlineWidth = 4;
  mark.outlineColor = b.style().accent;
  mark.cornerRadius = 20;
  mark.raycastTarget = false;
  mark.object().SetActive(false);
  highlight = &mark;
  return b;
}

RoomRow& MakeRoomRow(engine::Object& parent) {
  eui::Panel* highlight = nullptr;
  eui::Button& b = RowBody(parent, "Room", highlight);
  RoomRow& row = b.object().AddComponent<RoomRow>();
  row.Highlight = highlight;
  b.onClick.Connect([&row] { row.OnClick(); });
  eui::Label& name = eui::MakeLabel(b.object(), "NameLabel", "", false, 32);
  name.weight = eui::FontWeight::Bold;
  AtStart(name, 28, 360, 60);
  row.NameLabel = &name;
  row.TimeSprite = &Icon(b.object(), "TimeSprite", "", 52);
  AtEnd(*row.TimeSprite, 24, 52, 52);
  row.RankSprite = &Icon(b.object(), "RankSprite", "", 60);
  AtEnd(*row.RankSprite, 94, 60, 60);
  row.ColorSprite = &Icon(b.object(), "ColorSprite", "", 52);
  AtEnd(*row.ColorSprite, 172, 52, 52);
  eui::Image& lock = Icon(b.object(), "Padlock", "lock", 44);
  AtEnd(lock, 246, 44, 44);
  lock.color = b.style().textMuted;
  row.Padlock = &lock.object();
  return row;
}

GameRow& MakeGameRow(engine::Object& parent) {
  eui::Panel* highlight = nullptr;
  eui::Button& b = RowBody(parent, "Game", highlight);
  GameRow& row = b.object().AddComponent<GameRow>();
  row.Highlight = highlight;
  b.onClick.Connect([&row] { row.OnClick(); });
  eui::Label& name = eui::MakeLabel(b.object(), "NameLabel", "", false, 30);
  name.weight = eui::FontWeight::Bold;
  At(name, 28, 14, 460, 44);
  row.NameLabel = &name;
  eui::Label& players = eui::MakeLabel(b.object(), "PlayersLabel", "", false, 24);
  players.color = b.style().textMuted;
  At(players, 28, 60, 460, 36);
  row.PlayersLabel = &players;
  row.TimeSprite = &Icon(b.object(), "TimeSprite", "", 52);
  AtEnd(*row.TimeSprite, 24, 52, 52);
  row.RankSprite = &Icon(b.object(), "RankSprite", "", 60);
  AtEnd(*row.RankSprite, 94, 60, 60);
  return row;
}

LeaderboardRow& MakeLeaderboardRow(engine::Object& parent, const std::string& name = "LeaderboardRow") {
  eui::Panel& body = eui::MakePanel(parent, name, eui::StyleColor::SurfaceRaised);
  body.cornerRadius = 18;
  body.raycastTarget = false;
  const eui::Style& style = body.style();
  LeaderboardRow& row = body.object().AddComponent<LeaderboardRow>();
  eui::Label& position = eui::MakeLabel(body.object(), "PositionLabel", "", false, 32);
  position.weight = eui::FontWeight::Bold;
  position.halign = eui::HAlign::Center;
  AtStart(position, 16, 80, 60);
  row.PositionLabel = &position;
  // The three marks share one place after the position.
  struct Mark {
    const char* name;
    const char* sprite;
    engine::Color color;
  };
  engine::Object* marks[3] = {};
  const Mark all[3] = {{"UpArrow", "delta_up", style.accent},
                       {"DownArrow", "delta_down", style.danger},
                       {"SameDot", "delta_none", style.textMuted}};
  for (int i = 0; i < 3; ++i) {
    eui::Image& mark = Icon(body.object(), all[i].name, all[i].sprite, 34);
    AtStart(mark, 104, 34, 34);
    mark.color = all[i].color;
    marks[i] = &mark.object();
  }
  row.UpArrow = marks[0];
  row.DownArrow = marks[1];
  row.SameDot = marks[2];
  row.RankSprite = &Icon(body.object(), "RankSprite", "", 52);
  AtStart(*row.RankSprite, 156, 52, 52);
  eui::Label& user = eui::MakeLabel(body.object(), "UsernameLabel", "", false, 30);
  AtStart(user, 226, 300, 56);
  row.UsernameLabel = &user;
  eui::Label& rating = eui::MakeLabel(body.object(), "RatingLabel", "", false, 32);
  rating.weight = eui::FontWeight::Bold;
  rating.halign = eui::HAlign::Right;
  AtEnd(rating, 28, 140, 56);
  row.RatingLabel = &rating;
  return row;
}

}  // namespace

// --- online menu

engine::Object& Online(engine::Object& parent) {
  eui::Widget& root = Root(parent, "Online");
  OnlinePanel& panel = root.object().AddComponent<OnlinePanel>();
  eui::Button& ranked =
      Action(root.object(), "RankedButton", std::string(Term("generic_term_ranked")), eui::ButtonRole::Primary, "trophy");
  At(ranked, 60, 40, 640, 110);
  ranked.onClick.Connect([&panel] { panel.StartMatchmaking(panel.RankedQueue); });
  Muted(ranked.object(), "Hint", "online_hint_ranked", 22).Place({0.5f, 1}, {0.5f, 0}, {0, 10}, {640, 34});
  ShowPanelButton(root.object(), "RoomsButton", std::string(Term("generic_term_rooms")), PanelKey::Panel_Rooms, "users",
                  eui::ButtonRole::Secondary);
  At(*eui::WidgetOf(*root.object().Find("RoomsButton")), 60, 230, 640, 100);
  ShowPanelButton(root.object(), "LiveGamesButton", std::string(Term("generic_term_games")), PanelKey::Panel_Games,
                  "play", eui::ButtonRole::Secondary);
  At(*eui::WidgetOf(*root.object().Find("LiveGamesButton")), 60, 350, 640, 100);
  ShowPanelButton(root.object(), "LeaderboardButton", std::string(Term("generic_term_leaderboards")),
                  PanelKey::Panel_Leaders, "crown", eui::ButtonRole::Secondary);
  At(*eui::WidgetOf(*root.object().Find("LeaderboardButton")), 60, 470, 640, 100);
  return Done(root);
}

// --- matchmaking

engine::Object& Matchmaking(engine::Object& parent) {
  eui::Widget& root = Root(parent, "Matchmaking");
  MatchmakingPanel& panel = root.object().AddComponent<MatchmakingPanel>();
  eui::Panel& card = Card(root.object(), "Card");
  card.Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {700, 560});

  eui::Widget& searching = eui::MakeContainer(card.object(), "Searching");
  searching.Stretch();
  MakeSpinner(searching.object(), "Spinner", 180).SetAnchoredPosition({0, -60});
  eui::Label& looking = eui::MakeLabel(searching.object(), "SearchingLabel", "matchmaking_message_searching", true, 38);
  looking.weight = eui::FontWeight::Bold;
  looking.halign = eui::HAlign::Center;
  looking.Place({0.5f, 0.5f}, {0, 100}, {640, 60});
  eui::Label& hint = Muted(searching.object(), "SearchingHint", "matchmaking_hint_searching", 26);
  hint.halign = eui::HAlign::Center;
  hint.wrap = true;
  hint.Place({0.5f, 0.5f}, {0, 170}, {620, 80});
  panel.Searching = &searching.object();

  eui::Widget& found = eui::MakeContainer(card.object(), "Found");
  found.Stretch();
  eui::Panel& badge = eui::MakePanel(found.object(), "Badge", eui::StyleColor::Accent);
  badge.Place({0.5f, 0.5f}, {0, -90}, {170, 170});
  badge.cornerRadius = 85;
  badge.shadowBlur = 14;
  badge.raycastTarget = false;
  eui::Image& check = Icon(badge.object(), "Icon", "check", 100);
  check.Place({0.5f, 0.5f}, {0, 0}, {100, 100});
  eui::Label& foundLabel = eui::MakeLabel(found.object(), "FoundLabel", "matchmaking_message_found", true, 42);
  foundLabel.weight = eui::FontWeight::Bold;
  foundLabel.halign = eui::HAlign::Center;
  foundLabel.Place({0.5f, 0.5f}, {0, 60}, {640, 64});
  panel.Found = &found.object();

  eui::Widget& wait = eui::MakeContainer(card.object(), "Wait");
  wait.Stretch();
  eui::Label& waitLabel = Muted(wait.object(), "WaitLabel", "matchmaking_message_wait", 28);
  waitLabel.halign = eui::HAlign::Center;
  waitLabel.Place({0.5f, 0.5f}, {0, 140}, {640, 50});
  MakeSpinner(wait.object(), "WaitSpinner", 56).SetAnchoredPosition({0, 210});
  panel.Wait = &wait.object();

  eui::Button& bot = Action(root.object(), "BotMatchButton", "matchmaking_button_bot_match", eui::ButtonRole::Primary,
                            "play");
  bot.Place({0.5f, 0}, {0.5f, 0}, {0, 610}, {620, 100});
  bot.onClick.Connect([&panel] { panel.BotMatch(); });
  panel.BotMatchButton = &bot.object();
  eui::Button& cancel = Action(root.object(), "CancelButton", "generic_term_cancel", eui::ButtonRole::Danger, "close");
  cancel.Place({0.5f, 0}, {0.5f, 0}, {0, 730}, {620, 100});
  cancel.onClick.Connect([&panel] { panel.Cancel(); });
  for (engine::Object* page : {panel.Searching, panel.Found, panel.Wait, panel.BotMatchButton}) page->SetActive(false);
  return Done(root);
}

// --- rooms

engine::Object& RoomList(engine::Object& parent) {
  eui::Widget& root = Root(parent, "RoomList");
  eui::Panel& card = Card(root.object(), "Card");
  card.Stretch();
  Heading(card.object(), std::string(Term("generic_term_rooms")), 26);
  eui::Grid& grid = List(card.object(), 100, 24, 680, 110);
  (void)grid;
  Spinner& spinner = MakeSpinner(card.object(), "RoomsSpinner", 120);
  spinner.SetAnchoredPosition({0, 0});
  RoomPanel& panel = card.object().AddComponent<RoomPanel>();
  panel.RoomsSpinner = &spinner.object();
  panel.rowTemplate = [](engine::Object& parent) -> RoomRow& { return MakeRoomRow(parent); };
  return Done(root);
}

engine::Object& RoomDetails(engine::Object& parent) {
  eui::Widget& root = Root(parent, "RoomDetails");
  RoomPanelRight& panel = root.object().AddComponent<RoomPanelRight>();
  eui::Panel& card = Card(root.object(), "Card");
  card.Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {700, 440});

  eui::Label& none = Muted(card.object(), "NoSelection", "room_message_pick", 30);
  none.halign = eui::HAlign::Center;
  none.wrap = true;
  none.Place({0.5f, 0}, {0.5f, 0}, {0, 60}, {600, 100});
  panel.NoSelection = &none.object();

  eui::Widget& details = eui::MakeContainer(card.object(), "Details");
  details.Stretch();
  eui::Label& name = eui::MakeLabel(details.object(), "NameLabel", "", false, 40);
  name.weight = eui::FontWeight::Bold;
  At(name, kPad, 30, 620, 60);
  panel.NameLabel = &name;
  eui::Widget& icons = eui::MakeContainer(details.object(), "Icons");
  At(icons, kPad, 100, 620, 70);
  panel.ColorSprite = &Icon(icons.object(), "ColorSprite", "", 56);
  AtStart(*panel.ColorSprite, 0, 56, 56);
  panel.RankSprite = &Icon(icons.object(), "RankSprite", "", 64);
  AtStart(*panel.RankSprite, 80, 64, 64);
  panel.TimeSprite = &Icon(icons.object(), "TimeSprite", "", 56);
  AtStart(*panel.TimeSprite, 168, 56, 56);
  panel.Details = &details.object();

  eui::Widget& password = eui::MakeContainer(details.object(), "PasswordWidget");
  At(password, kPad, 190, 620, 200);
  Muted(password.object(), "PasswordTitle", std::string(Term("generic_term_password")), 26);
  At(*eui::WidgetOf(*password.object().Find("PasswordTitle")), 0, 0, 620, 40);
  eui::TextInput& input = eui::MakeTextInput(password.object(), "PasswordInput", "generic_term_password", true);
  input.masked = true;
  input.maxLength = 32;
  At(input, 0, 48, 620, 84);
  panel.PasswordWidget = &password.object();
  eui::Widget& wrong = eui::MakeContainer(password.object(), "WrongPasswordWidget");
  At(wrong, 0, 142, 620, 50);
  eui::Image& alert = Icon(wrong.object(), "Icon", "close", 34);
  AtStart(alert, 0, 34, 34);
  alert.color = wrong.style().danger;
  eui::Label& wrongLabel = eui::MakeLabel(wrong.object(), "WrongPasswordLabel", "room_message_wrong_password", true, 28);
  wrongLabel.color = wrong.style().danger;
  wrongLabel.weight = eui::FontWeight::Bold;
  AtStart(wrongLabel, 46, 560, 44);
  panel.WrongPasswordWidget = &wrong.object();

  eui::Button& join = Action(root.object(), "JoinRoomButton", "room_button_join", eui::ButtonRole::Primary, "play");
  join.Place({0.5f, 0}, {0.5f, 0}, {0, 490}, {620, 100});
  MakeRoomButton(join, RoomButtonUses::JoinSelectedRoom).PasswordLabel = &input;
  panel.JoinButton = &join;
  eui::Button& create = ShowPanelButton(root.object(), "CreateRoomButton", "room_button_create", PanelKey::Panel_CreateRoom,
                                        "settings", eui::ButtonRole::Secondary);
  create.Place({0.5f, 0}, {0.5f, 0}, {0, 610}, {620, 100});
  details.object().SetActive(false);
  password.object().SetActive(false);
  wrong.object().SetActive(false);
  return Done(root);
}

engine::Object& CreateRoom(engine::Object& parent) {
  eui::Widget& root = Root(parent, "CreateRoom");
  eui::Panel& card = Card(root.object(), "Card");
  card.Stretch(0, 0, 0, 260);
  CreateRoomPanel_Left& panel = card.object().AddComponent<CreateRoomPanel_Left>();
  Heading(card.object(), "room_title_setup", 26);
  Muted(card.object(), "NameTitle", "room_term_name", 26);
  At(*eui::WidgetOf(*card.object().Find("NameTitle")), kPad, 120, 680, 40);
  eui::TextInput& name = eui::MakeTextInput(card.object(), "RoomNameInput", "room_hint_name", true);
  name.maxLength = 24;
  At(name, kPad, 168, 680, 84);
  panel.NameInput = &name;
  Muted(card.object(), "PasswordTitle", "room_term_password_optional", 26);
  At(*eui::WidgetOf(*card.object().Find("PasswordTitle")), kPad, 290, 680, 40);
  eui::TextInput& password = eui::MakeTextInput(card.object(), "PasswordInput", "generic_term_password", true);
  password.maxLength = 32;
  password.masked = true;
  At(password, kPad, 338, 680, 84);
  panel.PasswordInput = &password;
  return Done(root);
}

engine::Object& CreateRoomOptions(engine::Object& parent) {
  eui::Widget& root = Root(parent, "CreateRoomOptions");
  eui::Panel& card = Card(root.object(), "Card");
  card.Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {700, 560});
  Heading(card.object(), "room_term_your_color", 26);
  int i = 0;
  for (auto [name, term, color, icon] : {std::tuple{"ColorWhiteButton", "generic_term_white", "white", "color_white"},
                                         std::tuple{"ColorBlackButton", "generic_term_black", "black", "color_black"}}) {
    eui::Button& b = eui::MakeButton(card.object(), name, term, true, eui::ButtonRole::Secondary, icon);
    b.cornerRadius = 22;
    At(b, kPad + 320.0f * static_cast<float>(i), 100, 300, 96);
    RoomButton& rb = MakeRoomButton(b, RoomButtonUses::ColorConfig);
    rb.PieceColor = color;
    rb.selected = i == 0;
    ++i;
  }
  Heading(card.object(), std::string(Term("generic_term_time_limit")), 240).object().SetName("TimeHeading");
  i = 0;
  for (int seconds : {15, 30, 60, 0}) {
    const std::string caption = seconds == 0 ? "\xE2\x88\x9E" : std::to_string(seconds) + "s";
    eui::Button& b = eui::MakeButton(card.object(), "Time" + std::to_string(seconds) + "Button", caption, false,
                                     eui::ButtonRole::Secondary);
    b.cornerRadius = 22;
    At(b, kPad + 158.0f * static_cast<float>(i), 314, 146, 96);
    RoomButton& rb = MakeRoomButton(b, RoomButtonUses::TimeLimitConfig);
    rb.TimeLimit = seconds;
    rb.selected = seconds == 30;
    ++i;
  }
  eui::Label& note = Muted(card.object(), "CostNote", "room_hint_cost", 24);
  note.wrap = true;
  At(note, kPad, 440, 620, 90);
  eui::Button& open = Action(root.object(), "OpenRoomButton", "room_button_open", eui::ButtonRole::Primary, "play");
  open.Place({0.5f, 0}, {0.5f, 0}, {0, 610}, {620, 100});
  MakeRoomButton(open, RoomButtonUses::OpenRoom);
  return Done(root);
}

engine::Object& CreatingRoom(engine::Object& parent) {
  eui::Widget& root = Root(parent, "CreatingRoom");
  eui::Panel& card = Card(root.object(), "Card");
  card.Stretch(0, 0, 0, 260);
  CreatingRoomPanel_Left& panel = card.object().AddComponent<CreatingRoomPanel_Left>();
  Heading(card.object(), std::string(Term("room_title_room")), 26);
  eui::Label& name = eui::MakeLabel(card.object(), "NameLabel", "", false, 44);
  name.weight = eui::FontWeight::Bold;
  At(name, kPad, 110, 680, 70);
  panel.NameLabel = &name;
  eui::Widget& icons = eui::MakeContainer(card.object(), "Icons");
  At(icons, kPad, 200, 680, 80);
  panel.ColorSprite = &Icon(icons.object(), "ColorSprite", "", 64);
  AtStart(*panel.ColorSprite, 0, 64, 64);
  panel.TimeSprite = &Icon(icons.object(), "TimeSprite", "", 64);
  AtStart(*panel.TimeSprite, 90, 64, 64);
  eui::Widget& passwordRow = eui::MakeContainer(card.object(), "PasswordRow");
  At(passwordRow, kPad, 310, 680, 70);
  eui::Image& lock = Icon(passwordRow.object(), "Padlock", "lock", 44);
  AtStart(lock, 0, 44, 44);
  lock.color = card.style().textMuted;
  eui::Label& password = eui::MakeLabel(passwordRow.object(), "PasswordLabel", "", false, 32);
  AtStart(password, 64, 600, 56);
  panel.PasswordLabel = &password;
  panel.PasswordRow = &passwordRow.object();
  return Done(root);
}

engine::Object& CreatingRoomWait(engine::Object& parent) {
  eui::Widget& root = Root(parent, "CreatingRoomWait");
  eui::Panel& card = Card(root.object(), "Card");
  card.Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {700, 560});
  MakeSpinner(card.object(), "Spinner", 160).SetAnchoredPosition({0, -60});
  eui::Label& wait = eui::MakeLabel(card.object(), "WaitLabel", "room_message_waiting", true, 36);
  wait.weight = eui::FontWeight::Bold;
  wait.halign = eui::HAlign::Center;
  wait.wrap = true;
  wait.Place({0.5f, 0.5f}, {0, 110}, {620, 110});
  eui::Button& cancel = Action(root.object(), "CancelRoomButton", "generic_term_cancel", eui::ButtonRole::Danger, "close");
  cancel.Place({0.5f, 0}, {0.5f, 0}, {0, 610}, {620, 100});
  MakeRoomButton(cancel, RoomButtonUses::CancelRoomCreation);
  return Done(root);
}

// --- live games

engine::Object& GameList(engine::Object& parent) {
  eui::Widget& root = Root(parent, "GameList");
  eui::Panel& card = Card(root.object(), "Card");
  card.Stretch();
  Heading(card.object(), std::string(Term("generic_term_games")), 26);
  List(card.object(), 100, 24, 680, 110);
  Spinner& spinner = MakeSpinner(card.object(), "GamesSpinner", 120);
  spinner.SetAnchoredPosition({0, 0});
  GamePanel& panel = card.object().AddComponent<GamePanel>();
  panel.GamesSpinner = &spinner.object();
  panel.rowTemplate = [](engine::Object& parent) -> GameRow& { return MakeGameRow(parent); };
  return Done(root);
}

engine::Object& GameDetails(engine::Object& parent) {
  eui::Widget& root = Root(parent, "GameDetails");
  GamePanelRight& panel = root.object().AddComponent<GamePanelRight>();
  eui::Panel& card = Card(root.object(), "Card");
  card.Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {700, 440});
  eui::Label& none = Muted(card.object(), "NoSelection", "games_message_pick", 30);
  none.halign = eui::HAlign::Center;
  none.wrap = true;
  none.Place({0.5f, 0}, {0.5f, 0}, {0, 60}, {600, 100});
  panel.NoSelection = &none.object();
  eui::Widget& details = eui::MakeContainer(card.object(), "Details");
  details.Stretch();
  eui::Label& name = eui::MakeLabel(details.object(), "NameLabel", "", false, 40);
  name.weight = eui::FontWeight::Bold;
  At(name, kPad, 30, 620, 60);
  panel.NameLabel = &name;
  int i = 0;
  for (auto [side, icon] : {std::pair{"White", "color_white"}, std::pair{"Black", "color_black"}}) {
    const float top = 120.0f + 90.0f * static_cast<float>(i);
    eui::Image& disc = Icon(details.object(), std::string(side) + "Piece", icon, 56);
    At(disc, kPad, top, 56, 56);
    eui::Label& player = eui::MakeLabel(details.object(), std::string(side) + "Label", "", false, 32);
    At(player, kPad + 76, top - 2, 540, 60);
    (i == 0 ? panel.WhiteLabel : panel.BlackLabel) = &player;
    ++i;
  }
  eui::Widget& icons = eui::MakeContainer(details.object(), "Icons");
  At(icons, kPad, 320, 620, 70);
  panel.RankSprite = &Icon(icons.object(), "RankSprite", "", 64);
  AtStart(*panel.RankSprite, 0, 64, 64);
  panel.TimeSprite = &Icon(icons.object(), "TimeSprite", "", 56);
  AtStart(*panel.TimeSprite, 88, 56, 56);
  panel.Details = &details.object();
  eui::Button& join = Action(root.object(), "JoinGameButton", "games_button_watch", eui::ButtonRole::Primary, "play");
  join.Place({0.5f, 0}, {0.5f, 0}, {0, 490}, {620, 100});
  join.onClick.Connect([&panel] { panel.JoinPressed(); });
  panel.JoinButton = &join;
  details.object().SetActive(false);
  return Done(root);
}

// --- leaderboard

engine::Object& Leaderboard(engine::Object& parent) {
  eui::Widget& root = Root(parent, "Leaderboard");
  eui::Panel& card = Card(root.object(), "Card");
  card.Stretch();
  Heading(card.object(), std::string(Term("generic_term_leaderboards")), 26);
  List(card.object(), 100, 24, 680, 84);
  eui::Label& empty = Muted(card.object(), "EmptyLabel", "leaderboard_message_empty", 30);
  empty.halign = eui::HAlign::Center;
  empty.wrap = true;
  empty.Place({0.5f, 0.5f}, {0, 0}, {600, 100});
  LeaderboardPanel_Left& panel = card.object().AddComponent<LeaderboardPanel_Left>();
  panel.EmptyLabel = &empty.object();
  panel.rowTemplate = [](engine::Object& parent) -> LeaderboardRow& { return MakeLeaderboardRow(parent); };
  return Done(root);
}

engine::Object& LeaderboardOwn(engine::Object& parent) {
  eui::Widget& root = Root(parent, "LeaderboardOwn");
  LeaderboardUserPanel& panel = root.object().AddComponent<LeaderboardUserPanel>();
  eui::Panel& card = Card(root.object(), "Card");
  card.Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {700, 260});
  Heading(card.object(), "leaderboard_title_you", 26);
  eui::Widget& slot = eui::MakeContainer(card.object(), "Slot");
  At(slot, 20, 120, 660, 84);
  LeaderboardRow& row = MakeLeaderboardRow(slot.object(), "UserRow");
  row.object().GetComponent<eui::Panel>()->Stretch();
  panel.Row = &row;
  eui::Label& none = Muted(card.object(), "NoPlace", "leaderboard_message_no_place", 28);
  none.wrap = true;
  At(none, kPad, 120, 620, 100);
  panel.NoPlace = &none.object();
  return Done(root);
}

}  // namespace OnlineTemplates
