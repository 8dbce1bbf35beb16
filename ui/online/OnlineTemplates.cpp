/*
 * Builds the object trees of the online screens: menu, matchmaking, rooms, live games and
 * leaderboard. Each public function begins with Root, adds a behaviour or RoomButtons, creates the
 * parts, stores raw pointers to them in the behaviour, and ends with Done, which activates the
 * tree. Behaviours read those pointers as soon as they are enabled, so the wiring has to be
 * complete by then. Some child names matter as well, since a behaviour may find its list by path.
 * The helpers at the top set the shared look and sizes.
 */
#include "ui/online/OnlineTemplates.h"

#include <string>
#include <tuple>
#include <type_traits>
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

// Side padding of a card. A card 700 wide keeps 700 - 2 * 40 = 620 for its content, the same width
// as the buttons under it.
constexpr float kPad = 40;
const glm::vec2 kWide{620, 100};  // the buttons under a card

// Gives each part a child object of its own. The result is the component; its object() leads back
// to the child, which is what further parts are added to.
template <class T>
T& Make(engine::Object& parent, const std::string& name) {
  return parent.CreateChild(name).AddComponent<T>();
}

// Returns the same widget with its own type, so it can wrap a creation call and still be followed
// by a member, as in Sized(name, 0, 60).flex = 1.
template <class W>
W& Sized(W& w, float width, float height) {
  w.preferredSize = {width, height};
  return w;
}

// Built inactive: the screen's behaviour first runs (OnEnable) once all its parts are set.
// A column from the top, its parts centred across.
eui::Column& Root(engine::Object& parent, const std::string& name) {
  eui::Column& root = Make<eui::Column>(parent, name);
  root.Stretch();
  root.spacing = 20;
  root.align = eui::Align::Center;
  // Switched off before Root returns, hence before a caller can add a behaviour to this object or
  // below it.
  root.object().SetActive(false);
  return root;
}

// Belongs at the very end of a screen function: activation lets the behaviours run, and a pointer
// set afterwards would still be null in their first OnEnable.
engine::Object& Done(eui::Widget& root) {
  root.object().SetActive(true);
  return root.object();
}

// A card: a container of kind C (a column or a stack) drawn on a raised body, which is its
// first child and ignores the layout.
template <class C = eui::Column>
C& Card(engine::Object& parent, const std::string& name) {
  C& card = Make<C>(parent, name);
  // Has to be created before the caller adds content, so that it stays the first child and the
  // content lies over it.
  eui::Panel& body = eui::MakePanel(card.object(), "Body", eui::StyleColor::Surface);
  body.object().AddComponent<ThemeSpriteColorBinding>(Sel::UserContextBackgroundColor);
  body.cornerRadius = 28;
  body.shadowBlur = 18;
  // The body is decoration and must not catch presses. Ignoring the layout keeps it from taking a
  // slot in the column, while Stretch makes it fill the card.
  body.raycastTarget = false;
  body.ignoreLayout = true;
  body.Stretch();
  card.padding = {kPad, 26, kPad, 26};
  // With `if constexpr` this line isn't compiled for other containers, so C needs no `spacing`
  // member unless it is a Column.
  if constexpr (std::is_same_v<C, eui::Column>) card.spacing = 16;
  return card;
}

eui::Row& Line(engine::Object& parent, const std::string& name, float height, float spacing = 24) {
  eui::Row& row = Sized(Make<eui::Row>(parent, name), 0, height);
  row.spacing = spacing;
  row.align = eui::Align::Center;
  return row;
}

// The child is named "Heading" each time; a screen with two of them renames one, as
// CreateRoomOptions does.
eui::Label& Heading(engine::Object& parent, const std::string& term) {
  eui::Label& l = eui::MakeLabel(parent, "Heading", term, true, 40);
  l.weight = eui::FontWeight::Bold;
  return Sized(l, 0, 60);
}

eui::Label& Muted(engine::Object& parent, const std::string& name, const std::string& term, float size) {
  eui::Label& l = eui::MakeLabel(parent, name, term, true, size);
  // Taken from the label's own style, so muted texts follow that style and not a colour fixed
  // here.
  l.color = l.style().textMuted;
  return l;
}

// A centred message that may take several lines.
eui::Label& Notice(engine::Object& parent, const std::string& name, const std::string& term, float size, glm::vec2 box,
                   bool muted) {
  eui::Label& l = muted ? Muted(parent, name, term, size) : eui::MakeLabel(parent, name, term, true, size);
  l.halign = eui::HAlign::Center;
  l.wrap = true;
  if (!muted) l.weight = eui::FontWeight::Bold;
  return Sized(l, box.x, box.y);
}

// Maps a role to the theme colour that Action binds. Roles without a case of their own, Secondary
// among them, get the normal button colour.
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
                    const std::string& icon, glm::vec2 size = kWide) {
  eui::Button& b = eui::MakeButton(parent, name, term, true, role, icon);
  b.object().AddComponent<ThemeSpriteColorBinding>(ButtonColor(role));
  b.cornerRadius = 24;
  // A button can lack a caption label, so the pointer is checked before the weight is set.
  if (eui::Label* caption = b.label()) caption->weight = eui::FontWeight::Bold;
  return Sized(b, size.x, size.y);
}

// A button that raises one of the room screens' events.
RoomButton& MakeRoomButton(eui::Button& b, RoomButtonUses use) {
  RoomButton& rb = b.object().AddComponent<RoomButton>();
  rb.UseAs = use;
  // Capturing `rb` by reference works because it sits on the same object as the button whose click
  // calls it.
  b.onClick.Connect([&rb] { rb.OnClick(); });
  return rb;
}

eui::Button& ShowPanelButton(engine::Object& parent, const std::string& name, const std::string& term, PanelKey panel,
                             const std::string& icon, eui::ButtonRole role, glm::vec2 size = kWide) {
  eui::Button& b = Action(parent, name, term, role, icon, size);
  // No click handler is connected here. The SmartButton on the same object carries what to show
  // and in which controller, so these buttons need no code in the screen's behaviour.
  auto& smart = b.object().AddComponent<Tundrel::SmartButton>();
  smart.UseAs = Tundrel::SmartButton::Usage::ShowPanel;
  smart.PanelToShow = panel;
  smart.PanelId = PanelControllerKey::MenuRight;
  return b;
}

Spinner& MakeSpinner(engine::Object& parent, const std::string& name, float size) {
  Spinner& s = Make<Spinner>(parent, name);
  // The size is given twice: Place serves a spinner positioned freely, as in CentredSpinner, and
  // the preferred size serves one that a column lays out.
  s.Place({0.5f, 0.5f}, {0, 0}, {size, size});
  return Sized(s, size, size);
}

// Over the middle of a card, outside its layout (a list's loading spinner).
Spinner& CentredSpinner(engine::Object& card, const std::string& name, float size) {
  Spinner& s = MakeSpinner(card, name, size);
  s.ignoreLayout = true;
  return s;
}

// A scrolling list taking the card's remaining height: Scroll/Content is a one-column
// grid of rows `rowHeight` tall that grows with its rows, so the view scrolls over it.
eui::Grid& List(engine::Object& card, float rowWidth, float rowHeight) {
  // The names "Scroll" and "Content" are a contract: LeaderboardPanel_Left::Awake finds its grid
  // by the path "Scroll/Content". Renaming either would leave that panel without a grid, and
  // Rebuild would then return at once.
  eui::ScrollView& scroll = Make<eui::ScrollView>(card, "Scroll");
  scroll.flex = 1;
  eui::Grid& grid = Make<eui::Grid>(scroll.object(), "Content");
  grid.columns = 1;
  // Rows get their size from the grid's cells, not from their own preferred size. Three rows of
  // 110 with the spacing of 12 take 3 * 110 + 2 * 12 = 354.
  grid.cellSize = {rowWidth, rowHeight};
  grid.spacing = {0, 12};
  // Anchored from x 0 to x 1 at y 0, so the content spans the width of the view and is held at one
  // edge; the zero sizeDelta adds no width.
  grid.anchorMin = {0, 0};
  grid.anchorMax = {1, 0};
  grid.pivot = {0, 0};
  grid.sizeDelta = {0, 0};
  return grid;
}

// An empty `sprite` makes a placeholder whose picture the behaviour sets later, as
// LoadLeaderboardEntry does with RankSprite.
eui::Image& Icon(engine::Object& parent, const std::string& name, const std::string& sprite, float size) {
  eui::Image& i = eui::MakeImage(parent, name, sprite);
  i.sizeDelta = {size, size};
  return Sized(i, size, size);
}

// The common body of a list row: a pressable surface with a selection outline and a
// row of its parts ("Content") from the reading side.
eui::Row& RowBody(engine::Object& parent, const std::string& name, eui::Button*& body, eui::Panel*& highlight) {
  // The button is the row's outer object, so the whole surface can be pressed. It is handed back
  // through `body`, since the return value is the inner Content row that callers fill.
  eui::Button& b = eui::MakeButton(parent, name, "", false, eui::ButtonRole::Secondary);
  b.normalColor = b.style().surfaceRaised;
  b.cornerRadius = 20;
  b.shadowBlur = 6;
  eui::Panel& mark = eui::MakePanel(b.object(), "Selected", eui::StyleColor::Accent);
  mark.Stretch();
  // A faint fill under a full-strength outline, so the row's texts stay readable while it is
  // marked.
  mark.color = b.style().accent.Faded(0.16f);
  mark.outlineWidth = 4;
  mark.outlineColor = b.style().accent;
  mark.cornerRadius = 20;
  // The mark covers the whole button, so it must let presses through to it.
  mark.raycastTarget = false;
  // A new row starts unmarked; the pointer handed out in `highlight` lets the row component switch
  // the mark on.
  mark.object().SetActive(false);
  highlight = &mark;
  body = &b;
  eui::Row& content = Make<eui::Row>(b.object(), "Content");
  content.Stretch();
  content.padding = {28, 0, 24, 0};
  content.spacing = 18;
  content.align = eui::Align::Center;
  return content;
}

RoomRow& MakeRoomRow(engine::Object& parent) {
  eui::Panel* highlight = nullptr;
  eui::Button* b = nullptr;
  eui::Row& content = RowBody(parent, "Room", b, highlight);
  // The component goes on the button's own object, so the row and the handler that refers to it
  // belong to one object.
  RoomRow& row = b->object().AddComponent<RoomRow>();
  row.Highlight = highlight;
  b->onClick.Connect([&row] { row.OnClick(); });
  engine::Object& in = content.object();
  eui::Label& name = eui::MakeLabel(in, "NameLabel", "", false, 32);
  name.weight = eui::FontWeight::Bold;
  // The name is the only part that flexes: it takes the spare width and the fixed-size icons line
  // up after it.
  Sized(name, 0, 60).flex = 1;
  row.NameLabel = &name;
  eui::Image& lock = Icon(in, "Padlock", "lock", 44);
  lock.color = b->style().textMuted;
  row.Padlock = &lock.object();
  row.ColorSprite = &Icon(in, "ColorSprite", "", 52);
  row.RankSprite = &Icon(in, "RankSprite", "", 60);
  row.TimeSprite = &Icon(in, "TimeSprite", "", 52);
  return row;
}

// Builds the row of one live game, with the row component on the button as in MakeRoomRow. Its
// texts stay empty until the row is configured with a game.
GameRow& MakeGameRow(engine::Object& parent) {
  eui::Panel* highlight = nullptr;
  eui::Button* b = nullptr;
  eui::Row& content = RowBody(parent, "Game", b, highlight);
  GameRow& row = b->object().AddComponent<GameRow>();
  row.Highlight = highlight;
  b->onClick.Connect([&row] { row.OnClick(); });
  // Two lines stacked: 44 for the name, a spacing of 2 and 36 for the players make 82, which fits
  // the 110 high rows GameList asks for.
  eui::Column& text = Make<eui::Column>(content.object(), "Text");
  text.flex = 1;
  text.spacing = 2;
  eui::Label& name = eui::MakeLabel(text.object(), "NameLabel", "", false, 30);
  name.weight = eui::FontWeight::Bold;
  row.NameLabel = &Sized(name, 0, 44);
  eui::Label& players = eui::MakeLabel(text.object(), "PlayersLabel", "", false, 24);
  players.color = b->style().textMuted;
  row.PlayersLabel = &Sized(players, 0, 36);
  row.RankSprite = &Icon(content.object(), "RankSprite", "", 60);
  row.TimeSprite = &Icon(content.object(), "TimeSprite", "", 52);
  return row;
}

// Used both for list rows and, under another name, for the user's own row. The base is a plain
// panel and not a button, because these rows can't be pressed.
LeaderboardRow& MakeLeaderboardRow(engine::Object& parent, const std::string& name = "LeaderboardRow") {
  eui::Panel& body = eui::MakePanel(parent, name, eui::StyleColor::SurfaceRaised);
  body.cornerRadius = 18;
  body.raycastTarget = false;
  const eui::Style& style = body.style();
  LeaderboardRow& row = body.object().AddComponent<LeaderboardRow>();
  eui::Row& content = Make<eui::Row>(body.object(), "Content");
  content.Stretch();
  content.padding = {16, 0, 28, 0};
  content.spacing = 18;
  content.align = eui::Align::Center;
  engine::Object& in = content.object();
  eui::Label& position = eui::MakeLabel(in, "PositionLabel", "", false, 32);
  position.weight = eui::FontWeight::Bold;
  position.halign = eui::HAlign::Center;
  row.PositionLabel = &Sized(position, 80, 60);
  // The three marks share one place after the position.
  eui::Stack& marks = Sized(Make<eui::Stack>(in, "Marks"), 34, 34);
  struct Mark {
    const char* name;
    const char* sprite;
    engine::Color color;
  };
  // Filled in the order of `all`, and the assignments after the loop rely on it: 0 is up, 1 is
  // down, 2 is unchanged. Reordering the table without them would swap the arrows.
  engine::Object* shown[3] = {};
  const Mark all[3] = {{"UpArrow", "delta_up", style.accent},
                       {"DownArrow", "delta_down", style.danger},
                       {"SameDot", "delta_none", style.textMuted}};
  for (int i = 0; i < 3; ++i) {
    // All three are created visible on the same spot; LoadLeaderboardEntry then leaves just the
    // one that fits the delta.
    eui::Image& mark = Icon(marks.object(), all[i].name, all[i].sprite, 34);
    mark.color = all[i].color;
    shown[i] = &mark.object();
  }
  row.UpArrow = shown[0];
  row.DownArrow = shown[1];
  row.SameDot = shown[2];
  row.RankSprite = &Icon(in, "RankSprite", "", 52);
  eui::Label& user = eui::MakeLabel(in, "UsernameLabel", "", false, 30);
  // The user name takes the spare width, which pushes the rating to the far end, where its right
  // alignment keeps the numbers in line.
  Sized(user, 0, 56).flex = 1;
  row.UsernameLabel = &user;
  eui::Label& rating = eui::MakeLabel(in, "RatingLabel", "", false, 32);
  rating.weight = eui::FontWeight::Bold;
  rating.halign = eui::HAlign::Right;
  row.RatingLabel = &Sized(rating, 140, 56);
  return row;
}

// The left-hand list screens: a card of the whole height with a heading and a list, its
// behaviour P on the card, and the rows it makes from `row`.
template <class P, class Row>
P& ListScreen(eui::Column& root, const std::string& heading, float rowHeight, Row& (*row)(engine::Object&)) {
  eui::Column& card = Card(root.object(), "Card");
  // Lets the card take the full height left in the root, and the list inside it the height left
  // under the heading.
  card.flex = 1;
  Heading(card.object(), heading);
  // Built ahead of the behaviour, which looks for the list among its own children and so has to
  // sit on this card and not on the root.
  List(card.object(), 680, rowHeight);
  P& panel = card.object().AddComponent<P>();
  // Captures the function pointer by value, so the template stays usable after this function has
  // returned.
  panel.rowTemplate = [row](engine::Object& parent) -> Row& { return row(parent); };
  return panel;
}

// The right-hand details of a picked room or game (behaviour P): a notice until one is
// picked, then its name and the rest (built by the caller into the panel's `Details`).
template <class P>
P& DetailsScreen(eui::Column& root, const std::string& pickTerm) {
  // The behaviour sits on the root, not the card, because the buttons it works with are added
  // below the card by the caller.
  P& panel = root.object().AddComponent<P>();
  eui::Column& card = Sized(Card(root.object(), "Card"), 700, 440);
  eui::Label& none = Notice(card.object(), "NoSelection", pickTerm, 30, {600, 100}, true);
  eui::Column& details = Make<eui::Column>(card.object(), "Details");
  details.flex = 1;
  details.spacing = 16;
  eui::Label& name = eui::MakeLabel(details.object(), "NameLabel", "", false, 40);
  name.weight = eui::FontWeight::Bold;
  Sized(name, 0, 60);
  // The starting state is "nothing picked": Details hidden and the notice showing. Both pointers
  // go to the panel so it can swap them.
  details.object().SetActive(false);
  // Callers dereference Details straight after this returns in order to add their own parts, so it
  // must be set here.
  panel.NoSelection = &none.object();
  panel.Details = &details.object();
  panel.NameLabel = &name;
  return panel;
}

}  // namespace

// --- online menu

engine::Object& Online(engine::Object& parent) {
  eui::Column& root = Root(parent, "Online");
  root.padding.top = 40;
  OnlinePanel& panel = root.object().AddComponent<OnlinePanel>();
  eui::Button& ranked = Action(root.object(), "RankedButton", std::string(Term("generic_term_ranked")),
                               eui::ButtonRole::Primary, "trophy", {640, 110});
  // The queue is read from the panel at the moment of the press, so a RankedQueue changed after
  // building still counts.
  ranked.onClick.Connect([&panel] { panel.StartMatchmaking(panel.RankedQueue); });
  Sized(Muted(root.object(), "Hint", "online_hint_ranked", 22), 640, 50).halign = eui::HAlign::Center;
  const glm::vec2 size{640, 100};
  // These three only open a screen, so a SmartButton is enough. The ranked button goes through
  // OnlinePanel because the matchmaking screen must also be given its queue.
  ShowPanelButton(root.object(), "RoomsButton", std::string(Term("generic_term_rooms")), PanelKey::Panel_Rooms, "users",
                  eui::ButtonRole::Secondary, size);
  ShowPanelButton(root.object(), "LiveGamesButton", std::string(Term("generic_term_games")), PanelKey::Panel_Games,
                  "play", eui::ButtonRole::Secondary, size);
  ShowPanelButton(root.object(), "LeaderboardButton", std::string(Term("generic_term_leaderboards")),
                  PanelKey::Panel_Leaders, "crown", eui::ButtonRole::Secondary, size);
  return Done(root);
}

// --- matchmaking

engine::Object& Matchmaking(engine::Object& parent) {
  eui::Column& root = Root(parent, "Matchmaking");
  MatchmakingPanel& panel = root.object().AddComponent<MatchmakingPanel>();
  // One of three pages shows on the card at a time.
  eui::Stack& card = Sized(Card<eui::Stack>(root.object(), "Card"), 700, 560);
  // Makes one page in the card's stack, where pages overlap. `justify` decides where a page puts
  // its parts, which lets two of them be seen together.
  auto page = [&card](const std::string& name, eui::Align justify) -> eui::Column& {
    eui::Column& c = Make<eui::Column>(card.object(), name);
    c.spacing = 24;
    c.justify = justify;
    c.align = eui::Align::Center;
    return c;
  };

  eui::Column& searching = page("Searching", eui::Align::Center);
  MakeSpinner(searching.object(), "Spinner", 180);
  Notice(searching.object(), "SearchingLabel", "matchmaking_message_searching", 38, {640, 60}, false);
  Notice(searching.object(), "SearchingHint", "matchmaking_hint_searching", 26, {620, 80}, true);
  panel.Searching = &searching.object();

  eui::Column& found = page("Found", eui::Align::Center);
  eui::Panel& badge = Sized(eui::MakePanel(found.object(), "Badge", eui::StyleColor::Accent), 170, 170);
  // Half of the 170 side, which turns the square badge into a circle.
  badge.cornerRadius = 85;
  badge.shadowBlur = 14;
  badge.raycastTarget = false;
  // The badge is a plain panel and not a column, so the icon is centred by Place.
  Icon(badge.object(), "Icon", "check", 100).Place({0.5f, 0.5f}, {0, 0}, {100, 100});
  Notice(found.object(), "FoundLabel", "matchmaking_message_found", 42, {640, 64}, false);
  panel.Found = &found.object();

  // OnMatchFound shows this page together with Found. Its parts go to the end of the card, so they
  // sit clear of the badge and text that Found centres.
  eui::Column& wait = page("Wait", eui::Align::End);
  Notice(wait.object(), "WaitLabel", "matchmaking_message_wait", 28, {640, 50}, true);
  MakeSpinner(wait.object(), "WaitSpinner", 56);
  panel.Wait = &wait.object();

  // Sits in the root under the card, apart from the pages, because MatchmakingPanel shows it on a
  // timer of its own during a search.
  eui::Button& bot = Action(root.object(), "BotMatchButton", "matchmaking_button_bot_match", eui::ButtonRole::Primary,
                            "play");
  bot.onClick.Connect([&panel] { panel.BotMatch(); });
  panel.BotMatchButton = &bot.object();
  eui::Button& cancel = Action(root.object(), "CancelButton", "generic_term_cancel", eui::ButtonRole::Danger, "close");
  cancel.onClick.Connect([&panel] { panel.Cancel(); });
  // Dereferences all four pointers without a check, so this has to come after each has been set.
  // Nothing then shows before the panel's own code asks for it.
  for (engine::Object* part : {panel.Searching, panel.Found, panel.Wait, panel.BotMatchButton}) part->SetActive(false);
  return Done(root);
}

// --- rooms

engine::Object& RoomList(engine::Object& parent) {
  eui::Column& root = Root(parent, "RoomList");
  // Only the behaviour type is named; the row type is deduced from the signature of MakeRoomRow.
  auto& panel = ListScreen<RoomPanel>(root, std::string(Term("generic_term_rooms")), 110, MakeRoomRow);
  // ListScreen puts the behaviour on the card, so panel.object() is the card and the spinner lies
  // over its middle.
  panel.RoomsSpinner = &CentredSpinner(panel.object(), "RoomsSpinner", 120).object();
  return Done(root);
}

engine::Object& RoomDetails(engine::Object& parent) {
  eui::Column& root = Root(parent, "RoomDetails");
  // Supplies the notice, the name label and an empty Details column; the icons and the password
  // part are added to that column here.
  auto& panel = DetailsScreen<RoomPanelRight>(root, "room_message_pick");
  engine::Object& details = *panel.Details;
  eui::Row& icons = Line(details, "Icons", 70);
  panel.ColorSprite = &Icon(icons.object(), "ColorSprite", "", 56);
  panel.RankSprite = &Icon(icons.object(), "RankSprite", "", 64);
  panel.TimeSprite = &Icon(icons.object(), "TimeSprite", "", 56);

  eui::Column& password = Make<eui::Column>(details, "PasswordWidget");
  password.spacing = 8;
  Sized(Muted(password.object(), "PasswordTitle", std::string(Term("generic_term_password")), 26), 0, 40);
  eui::TextInput& input = eui::MakeTextInput(password.object(), "PasswordInput", "generic_term_password", true);
  input.masked = true;
  // The same limit as in CreateRoom. If it were lower here, a longer password set there couldn't
  // be typed in full.
  input.maxLength = 32;
  Sized(input, 0, 84);
  panel.PasswordWidget = &password.object();
  // A child of the password column, so hiding PasswordWidget hides this message as well.
  eui::Row& wrong = Line(password.object(), "WrongPasswordWidget", 50, 12);
  Icon(wrong.object(), "Icon", "close", 34).color = wrong.style().danger;
  eui::Label& wrongLabel = eui::MakeLabel(wrong.object(), "WrongPasswordLabel", "room_message_wrong_password", true, 28);
  wrongLabel.color = wrong.style().danger;
  wrongLabel.weight = eui::FontWeight::Bold;
  Sized(wrongLabel, 0, 44).flex = 1;
  panel.WrongPasswordWidget = &wrong.object();

  eui::Button& join = Action(root.object(), "JoinRoomButton", "room_button_join", eui::ButtonRole::Primary, "play");
  // The join button is given the input itself, not its present text, so what is typed later can be
  // read from it.
  MakeRoomButton(join, RoomButtonUses::JoinSelectedRoom).PasswordLabel = &input;
  panel.JoinButton = &join;
  ShowPanelButton(root.object(), "CreateRoomButton", "room_button_create", PanelKey::Panel_CreateRoom, "settings",
                  eui::ButtonRole::Secondary);
  // Both start hidden: the password part isn't wanted before a room is picked, nor the error
  // before a wrong password.
  password.object().SetActive(false);
  wrong.object().SetActive(false);
  return Done(root);
}

engine::Object& CreateRoom(engine::Object& parent) {
  eui::Column& root = Root(parent, "CreateRoom");
  eui::Column& card = Sized(Card(root.object(), "Card"), 0, 600);
  // The card prefers a height of 600 but may be squeezed to 480 where there is less room.
  card.minSize.y = 480;
  CreateRoomPanel_Left& panel = card.object().AddComponent<CreateRoomPanel_Left>();
  Heading(card.object(), "room_title_setup");
  Sized(Muted(card.object(), "NameTitle", "room_term_name", 26), 0, 40);
  eui::TextInput& name = eui::MakeTextInput(card.object(), "RoomNameInput", "room_hint_name", true);
  name.maxLength = 24;
  // Sized returns the input it was given, so this address is that of the real input and not of a
  // copy.
  panel.NameInput = &Sized(name, 0, 84);
  Sized(Muted(card.object(), "PasswordTitle", "room_term_password_optional", 26), 0, 40);
  eui::TextInput& password = eui::MakeTextInput(card.object(), "PasswordInput", "generic_term_password", true);
  password.maxLength = 32;
  password.masked = true;
  panel.PasswordInput = &Sized(password, 0, 84);
  return Done(root);
}

// Adds no panel behaviour: each choice is a RoomButton that carries its own value, and the open
// button is another RoomButton.
engine::Object& CreateRoomOptions(engine::Object& parent) {
  eui::Column& root = Root(parent, "CreateRoomOptions");
  eui::Column& card = Sized(Card(root.object(), "Card"), 700, 560);
  Heading(card.object(), "room_term_your_color");
  eui::Row& colors = Line(card.object(), "Colors", 96, 20);
  // Counts the colours only to preselect the first: white gets i == 0 and is selected, black gets
  // 1 and is not.
  int i = 0;
  for (auto [name, term, color, icon] : {std::tuple{"ColorWhiteButton", "generic_term_white", "white", "color_white"},
                                         std::tuple{"ColorBlackButton", "generic_term_black", "black", "color_black"}}) {
    eui::Button& b = eui::MakeButton(colors.object(), name, term, true, eui::ButtonRole::Secondary, icon);
    b.cornerRadius = 22;
    // Two buttons of 300 and the spacing of 20 fill the 620 inside the card exactly.
    Sized(b, 300, 96);
    RoomButton& rb = MakeRoomButton(b, RoomButtonUses::ColorConfig);
    rb.PieceColor = color;
    rb.selected = i == 0;
    ++i;
  }
  // Renamed because Heading would otherwise give this card a second child called "Heading".
  Heading(card.object(), std::string(Term("generic_term_time_limit"))).object().SetName("TimeHeading");
  eui::Row& times = Line(card.object(), "Times", 96, 12);
  for (int seconds : {15, 30, 60, 0}) {
    // 30 becomes the caption "30s" on "Time30Button", while 0 gets a symbol in place of "0s".
    const std::string caption = seconds == 0 ? "\xE2\x88\x9E" : std::to_string(seconds) + "s";
    // The caption is finished text and not a term, so the flag is false here, unlike for the
    // colour buttons.
    eui::Button& b = eui::MakeButton(times.object(), "Time" + std::to_string(seconds) + "Button", caption, false,
                                     eui::ButtonRole::Secondary);
    b.cornerRadius = 22;
    // Four buttons of 146 and three gaps of 12 make 584 + 36 = 620, the card's inner width.
    // Another choice in the list would need narrower buttons.
    Sized(b, 146, 96);
    RoomButton& rb = MakeRoomButton(b, RoomButtonUses::TimeLimitConfig);
    rb.TimeLimit = seconds;
    // Exactly one time starts selected, matched by value, so reordering the list keeps 30 as the
    // default.
    rb.selected = seconds == 30;
  }
  eui::Label& note = Muted(card.object(), "CostNote", "room_hint_cost", 24);
  note.wrap = true;
  Sized(note, 0, 90);
  eui::Button& open = Action(root.object(), "OpenRoomButton", "room_button_open", eui::ButtonRole::Primary, "play");
  MakeRoomButton(open, RoomButtonUses::OpenRoom);
  return Done(root);
}

engine::Object& CreatingRoom(engine::Object& parent) {
  eui::Column& root = Root(parent, "CreatingRoom");
  // The same size and minimum height as the card in CreateRoom, so the left side keeps its shape
  // from one screen to the next.
  eui::Column& card = Sized(Card(root.object(), "Card"), 0, 600);
  card.minSize.y = 480;
  CreatingRoomPanel_Left& panel = card.object().AddComponent<CreatingRoomPanel_Left>();
  Heading(card.object(), std::string(Term("room_title_room")));
  eui::Label& name = eui::MakeLabel(card.object(), "NameLabel", "", false, 44);
  name.weight = eui::FontWeight::Bold;
  panel.NameLabel = &Sized(name, 0, 70);
  eui::Row& icons = Line(card.object(), "Icons", 80, 26);
  panel.ColorSprite = &Icon(icons.object(), "ColorSprite", "", 64);
  panel.TimeSprite = &Icon(icons.object(), "TimeSprite", "", 64);
  eui::Row& passwordRow = Line(card.object(), "PasswordRow", 70, 20);
  Icon(passwordRow.object(), "Padlock", "lock", 44).color = card.style().textMuted;
  eui::Label& password = eui::MakeLabel(passwordRow.object(), "PasswordLabel", "", false, 32);
  Sized(password, 0, 56).flex = 1;
  panel.PasswordLabel = &password;
  // The panel gets the whole row besides the label, so the padlock and the text can be shown or
  // hidden as one.
  panel.PasswordRow = &passwordRow.object();
  return Done(root);
}

engine::Object& CreatingRoomWait(engine::Object& parent) {
  eui::Column& root = Root(parent, "CreatingRoomWait");
  eui::Column& card = Sized(Card(root.object(), "Card"), 700, 560);
  card.justify = eui::Align::Center;
  card.align = eui::Align::Center;
  // Replaces the spacing of 16 that Card sets; the spinner and its text are the only content and
  // stand centred.
  card.spacing = 40;
  MakeSpinner(card.object(), "Spinner", 160);
  Notice(card.object(), "WaitLabel", "room_message_waiting", 36, {620, 110}, false);
  eui::Button& cancel = Action(root.object(), "CancelRoomButton", "generic_term_cancel", eui::ButtonRole::Danger, "close");
  // The cancel button does its work through RoomButton, so this screen needs no behaviour of its
  // own.
  MakeRoomButton(cancel, RoomButtonUses::CancelRoomCreation);
  return Done(root);
}

// --- live games

engine::Object& GameList(engine::Object& parent) {
  eui::Column& root = Root(parent, "GameList");
  // Laid out like RoomList, with rows of the same height, but filled by GamePanel from
  // MakeGameRow.
  auto& panel = ListScreen<GamePanel>(root, std::string(Term("generic_term_games")), 110, MakeGameRow);
  panel.GamesSpinner = &CentredSpinner(panel.object(), "GamesSpinner", 120).object();
  return Done(root);
}

engine::Object& GameDetails(engine::Object& parent) {
  eui::Column& root = Root(parent, "GameDetails");
  auto& panel = DetailsScreen<GamePanelRight>(root, "games_message_pick");
  engine::Object& details = *panel.Details;
  // One pass for each side. The side's name prefixes the child names, giving "WhiteRow",
  // "WhitePiece" and "WhiteLabel", and then picks the panel field that receives the label.
  for (auto [side, icon] : {std::pair{"White", "color_white"}, std::pair{"Black", "color_black"}}) {
    eui::Row& line = Line(details, std::string(side) + "Row", 60, 20);
    Icon(line.object(), std::string(side) + "Piece", icon, 56);
    eui::Label& player = eui::MakeLabel(line.object(), std::string(side) + "Label", "", false, 32);
    Sized(player, 0, 60).flex = 1;
    (std::string(side) == "White" ? panel.WhiteLabel : panel.BlackLabel) = &player;
  }
  eui::Row& icons = Line(details, "Icons", 70);
  panel.RankSprite = &Icon(icons.object(), "RankSprite", "", 64);
  panel.TimeSprite = &Icon(icons.object(), "TimeSprite", "", 56);
  eui::Button& join = Action(root.object(), "JoinGameButton", "games_button_watch", eui::ButtonRole::Primary, "play");
  // Connected straight to the panel, whereas the room screens go through a RoomButton.
  join.onClick.Connect([&panel] { panel.JoinPressed(); });
  panel.JoinButton = &join;
  return Done(root);
}

// --- leaderboard

engine::Object& Leaderboard(engine::Object& parent) {
  eui::Column& root = Root(parent, "Leaderboard");
  // MakeLeaderboardRow has a second parameter, and its default isn't part of the function's type,
  // so it can't be passed directly. The lambda supplies the one-parameter form, and the unary plus
  // turns it into a plain function pointer from which ListScreen can deduce the row type.
  auto& panel = ListScreen<LeaderboardPanel_Left>(root, std::string(Term("generic_term_leaderboards")), 84,
                                                  +[](engine::Object& parent) -> LeaderboardRow& {
                                                    return MakeLeaderboardRow(parent);
                                                  });
  eui::Label& empty = Notice(panel.object(), "EmptyLabel", "leaderboard_message_empty", 30, {600, 100}, true);
  // The list already takes the height that is left, so the notice is kept out of the layout and
  // placed over the middle of the card. Rebuild shows it only when there are no entries.
  empty.ignoreLayout = true;
  empty.Place({0.5f, 0.5f}, {0, 0}, {600, 100});
  panel.EmptyLabel = &empty.object();
  return Done(root);
}

engine::Object& LeaderboardOwn(engine::Object& parent) {
  eui::Column& root = Root(parent, "LeaderboardOwn");
  // Placed on the root; it reaches the row and the notice through the pointers set below, not by
  // name.
  LeaderboardUserPanel& panel = root.object().AddComponent<LeaderboardUserPanel>();
  eui::Column& card = Sized(Card(root.object(), "Card"), 700, 260);
  Heading(card.object(), "leaderboard_title_you");
  // The player's row, or the notice that they have no place yet.
  eui::Stack& standing = Sized(Make<eui::Stack>(card.object(), "Slot"), 0, 100);
  // Shares the stack with the notice below. Both are created visible, and
  // LeaderboardUserPanel::OnEnable leaves one of them showing.
  LeaderboardRow& row = MakeLeaderboardRow(standing.object(), "UserRow");
  // MakeLeaderboardRow puts the row component on the panel's own object, so this lookup finds it.
  // No grid sizes the row here, so it is given the list's row height of 84 itself.
  Sized(*row.object().GetComponent<eui::Panel>(), 0, 84);
  panel.Row = &row;
  eui::Label& none = Muted(standing.object(), "NoPlace", "leaderboard_message_no_place", 28);
  none.wrap = true;
  panel.NoPlace = &none.object();
  return Done(root);
}

}  // namespace OnlineTemplates
