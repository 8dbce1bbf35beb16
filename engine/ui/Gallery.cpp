/*
 * Builds a showcase scene: a 3D board with pieces beside a canvas of widget cards, registered
 * under the name "Gallery". BuildGallery makes the board first, then the top bar and the cards,
 * wiring signals as it goes. Mirroring for right-to-left text works on the finished tree, so it
 * follows all the placing, and the entrance fades come last. Signal handlers hold references to
 * other widgets of the scene, so those widgets must live as long as the signals can fire.
 */
#include "engine/ui/Gallery.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/Engine.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Build.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UITweens.h"

namespace engine::ui {
namespace {

// Makes a titled panel at a fixed place. Content goes below the title, which takes the strip from
// 18 to 58, so callers start their own widgets at about 66 or lower.
Panel& Card(Object& parent, const std::string& name, const std::string& titleTerm, glm::vec2 pos, glm::vec2 size) {
  Panel& card = MakePanel(parent, name);
  card.Place({0, 0}, pos, size);
  card.shadowBlur = 18;
  card.cornerRadius = 22;
  Label& title = MakeLabel(card.object(), "Title", titleTerm, true, card.style().smallSize);
  title.Place({0, 0}, {0, 0}, {28, 18}, {size.x - 56, 40});
  // Stretching the title makes its width follow the card: the -56 below leaves 28 on each side, so
  // a 560 card has a 504 title.
  title.anchorMax = {1, 0};
  title.sizeDelta.x = -56;
  title.color = card.style().textMuted;
  title.weight = FontWeight::Bold;
  return card;
}

// Our flat glyphs are drawn light so that they can be tinted; on a theme's surfaces they
// take its text colour. The other sprites keep their own colours.
bool IsGlyph(const std::string& sprite) {
  for (const char* g : {"back", "back_rtl", "check", "close", "flag", "undo", "settings", "time_inf"})
    if (sprite == g) return true;
  return false;
}

// Does nothing when the holder has no "Icon" child, the child has no image, or the sprite is not
// one of the glyphs.
void TintGlyph(Object& holder, Color text) {
  Object* icon = holder.Find("Icon");
  Image* image = icon ? icon->GetComponent<Image>() : nullptr;
  if (image && IsGlyph(image->sprite)) image->color = text;
}

// Right to left, the whole screen is the mirror image of the left-to-right one. Widgets
// that arrange their own parts (buttons, toggles, inputs, sliders, grids) already mirror
// those, so only their own rectangles turn here.
void Mirror(Object& o) {
  if (Widget* w = WidgetOf(o)) {
    // Copies of both anchors, since each new value needs the other's old one. A widget anchored at
    // 0 with x 24 ends up anchored at 1 with x -24, its pivot turned as well.
    const glm::vec2 min = w->anchorMin, max = w->anchorMax;
    w->anchorMin.x = 1 - max.x;
    w->anchorMax.x = 1 - min.x;
    w->pivot.x = 1 - w->pivot.x;
    glm::vec2 at = w->anchoredPosition();
    w->SetAnchoredPosition({-at.x, at.y});
    if (o.GetComponent<Button>() || o.GetComponent<Toggle>() || o.GetComponent<TextInput>() ||
        o.GetComponent<Slider>() || o.GetComponent<Grid>())
      return;
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) Mirror(o.child(i));
}

void BuildBoard(Engine& engine, const GalleryLook& look, bool rtl) {
  Object& camObj = engine.CreateObject("GalleryCamera");
  Camera& cam = camObj.AddComponent<Camera>();
  // The viewport is in fractions of the screen. Right to left it starts at 1 - 0.012 - 0.36 =
  // 0.628, which leaves the same 0.012 margin on the other side.
  cam.viewport = {rtl ? 1 - 0.012f - 0.36f : 0.012f, 0.11f, 0.36f, 0.55f};
  cam.fieldOfView = 36;
  cam.LookAt({3.5f, 11.5f, -5.2f}, {3.5f, 0.0f, 3.2f});
  Object& board = engine.CreateObject("Board");
  // The meshes are shared, so the 64 squares use one quad and the pieces reuse a few shapes.
  auto square = std::make_shared<Mesh>(Mesh::Quad({1.0f, 1.0f}));
  auto frame = std::make_shared<Mesh>(Mesh::RoundedBox({8.9f, 0.3f, 8.9f}, 0.25f, 0.08f, 4));
  Object& base = board.CreateChild("Frame");
  // Squares are centred on 0 to 7 along both axes, so the middle of the board is 3.5.
  base.localPosition = {3.5f, -0.31f, 3.5f};
  // Queues stack the flat layers: frame -1, squares 0, glowing rings 1, pieces and their marks 2.
  base.AddComponent<MeshRenderer>(frame, look.frame).queue = -1;
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      Object& sq = board.CreateChild("Square_" + std::to_string(row) + "_" + std::to_string(col));
      sq.localPosition = {static_cast<float>(col), 0.0f, static_cast<float>(row)};
      // An even sum is dark, so the corner at row 0, column 0 is dark. The piece and glow
      // positions below all have even sums and so lie on dark squares.
      bool dark = (row + col) % 2 == 0;
      sq.AddComponent<MeshRenderer>(square, dark ? look.darkSquare : look.lightSquare).queue = 0;
    }

  // Both shapes of the game's pieces; the last of each side is a king.
  auto cube = std::make_shared<Mesh>(Mesh::RoundedBox({0.78f, 0.42f, 0.78f}, 0.16f, 0.09f, 4));
  auto inset = std::make_shared<Mesh>(Mesh::RoundedBox({0.44f, 0.02f, 0.44f}, 0.08f, 0.0f, 3));
  auto disc = std::make_shared<Mesh>(Mesh::Disc(0.39f, 0.2f, 0.05f, 40));
  auto rim = std::make_shared<Mesh>(Mesh::Ring(0.25f, 0.29f, 40));
  auto crownRing = std::make_shared<Mesh>(Mesh::Ring(0.12f, 0.2f, 32));
  auto ring = std::make_shared<Mesh>(Mesh::Ring(0.32f, 0.44f, 32));
  // Adds a flat decoration to a piece at height `y`. It has no collider, so it takes no part in
  // picking.
  auto mark = [](Object& parent, const char* name, std::shared_ptr<Mesh> mesh, float y, Color c) {
    Object& o = parent.CreateChild(name);
    o.localPosition = {0, y, 0};
    auto& r = o.AddComponent<MeshRenderer>(std::move(mesh), c);
    r.queue = 2;  // same queue as the bodies: depth puts each mark just after its body
    r.collider = false;
  };
  const std::pair<int, int> white[] = {{0, 0}, {0, 2}, {1, 1}, {2, 2}, {2, 4}, {1, 5}};
  const std::pair<int, int> black[] = {{7, 7}, {7, 5}, {6, 6}, {5, 5}, {5, 1}, {6, 2}};
  int n = 0;
  for (bool isWhite : {true, false}) {
    int i = 0;
    // The two arrays must have the same length: only then does the choice between them yield an
    // array that the loop can walk.
    for (auto [row, col] : isWhite ? white : black) {
      // `i` counts from 1 within each side, so the sixth entry is the king; change this number
      // along with the array length.
      const bool king = ++i == 6;
      // `n` runs on across both sides, giving Piece_0 to Piece_11.
      Object& piece = board.CreateChild("Piece_" + std::to_string(n++));
      piece.localPosition = {static_cast<float>(col), 0.0f, static_cast<float>(row)};
      const Color body = isWhite ? look.white : look.black;
      const Color trim = isWhite ? look.whiteInset : look.blackInset;
      if (look.discPieces) {
        // A classic king is two men stacked, crowned in gold.
        const int layers = king ? 2 : 1;
        for (int layer = 0; layer < layers; ++layer) {
          Object& d = piece.CreateChild(layer == 0 ? "Disc" : "Stack");
          d.localPosition = {0, 0.21f * static_cast<float>(layer), 0};
          d.AddComponent<MeshRenderer>(disc, body).queue = 2;
        }
        // Each extra layer lifts the marks by 0.21: a man's lie at 0.203, a king's at 0.413.
        const float top = 0.203f + 0.21f * static_cast<float>(layers - 1);
        mark(piece, "Rim", rim, top, king ? look.crown : trim);
        if (king) mark(piece, "Crown", crownRing, top, look.crown);
      } else {
        piece.AddComponent<MeshRenderer>(cube, body).queue = 2;
        mark(piece, "Top", inset, 0.425f, king ? look.crown : trim);
      }
    }
  }
  for (auto [row, col] : {std::pair{3, 3}, std::pair{3, 1}}) {
    Object& glow = board.CreateChild("Next_" + std::to_string(row) + "_" + std::to_string(col));
    // Raised slightly so that the ring does not share a plane with the square at height 0.
    glow.localPosition = {static_cast<float>(col), 0.01f, static_cast<float>(row)};
    auto& r = glow.AddComponent<MeshRenderer>(ring, look.next);
    r.unlit = true;
    r.queue = 1;  // over the squares it lies on
    r.alpha = 0.9f;
  }
}

}  // namespace

void BuildGallery(Engine& engine, const Localization* loc, const GalleryLook& look) {
  const bool rtl = loc && loc->IsRightToLeft();
  BuildBoard(engine, look, rtl);
  Canvas& canvas = MakeCanvas(engine, "GalleryCanvas", loc);
  // Set before any widget is made, because sizes and colours are read from the style during
  // building.
  canvas.SetStyle(look.style);
  Object& root = canvas.object();
  const Style& st = canvas.style();

  // Top bar.
  Panel& bar = MakePanel(root, "TopBar");
  // The zero width is only the offset from the anchors; once anchorMax.x is 1 the bar spans the
  // canvas at 108 high.
  bar.Place({0, 0}, {0, 0}, {0, 0}, {0, 108});
  bar.anchorMax = {1, 0};
  bar.cornerRadius = 0;
  bar.shadowBlur = 14;
  // Back points the way the reader came from.
  Button& back = MakeButton(bar.object(), "BackButton", "", false, ButtonRole::Ghost, rtl ? "back_rtl" : "back");
  back.Place({0, 0.5f}, {0, 0.5f}, {24, 0}, {80, 80});
  // The caption is empty, so Button::ArrangeChildren leaves the icon alone and this centring
  // holds.
  back.object().Find("Icon")->GetComponent<Image>()->Place({0.5f, 0.5f}, {0, 0}, {44, 44});
  TintGlyph(back.object(), st.text);
  // The logo: the theme's two pieces, one resting on the other.
  Widget& logo = MakeContainer(bar.object(), "Logo");
  logo.Place({0, 0.5f}, {0, 0.5f}, {122, 0}, {84, 84});
  // Made before "Top" so that it is drawn beneath it.
  MakeImage(logo.object(), "Bottom", look.logoBottom).Place({0, 0}, {0, 0}, {22, 24}, {58, 58});
  MakeImage(logo.object(), "Top", look.logoTop).Place({0, 0}, {0, 0}, {2, 4}, {58, 58});
  Label& title = MakeLabel(bar.object(), "Title", "Vesk", false, st.titleSize);
  title.Place({0, 0.5f}, {0, 0.5f}, {218, 0}, {400, 80});
  title.weight = FontWeight::Bold;
  Panel& coins = MakePanel(bar.object(), "Coins", StyleColor::SurfaceRaised);
  // Items on this side are placed by their distance from the right edge: settings covers 140 to
  // 220, coins 250 to 480, the network icon 500 to 552 and the rank 570 to 626. Widening one means
  // moving those after it.
  coins.Place({1, 0.5f}, {1, 0.5f}, {-250, 0}, {230, 64});
  coins.cornerRadius = 32;
  MakeImage(coins.object(), "Icon", "coin").Place({0, 0.5f}, {0, 0.5f}, {10, 0}, {46, 46});
  Label& coinText = MakeLabel(coins.object(), "Amount", "1 250", false, st.bodySize);
  // The 66 is the icon's offset of 10, its width of 46 and a gap of 10.
  coinText.Stretch(66, 0, 18, 0);
  coinText.weight = FontWeight::Bold;
  coinText.halign = HAlign::Right;
  MakeImage(bar.object(), "Network", "network_ok").Place({1, 0.5f}, {1, 0.5f}, {-500, 0}, {52, 52});
  MakeImage(bar.object(), "Rank", "rank_3").Place({1, 0.5f}, {1, 0.5f}, {-570, 0}, {56, 56});
  Button& settings = MakeButton(bar.object(), "SettingsButton", "", false, ButtonRole::Ghost, "settings");
  settings.Place({1, 0.5f}, {1, 0.5f}, {-140, 0}, {80, 80});
  settings.object().Find("Icon")->GetComponent<Image>()->Place({0.5f, 0.5f}, {0, 0}, {46, 46});
  TintGlyph(settings.object(), st.text);
  Label& board = MakeLabel(bar.object(), "Status", "game_message_your_turn", true, st.bodySize);
  board.Place({0, 0.5f}, {0, 0.5f}, {470, 0}, {420, 60});
  board.color = st.accent;

  // Buttons.
  Panel& buttons = Card(root, "ButtonsCard", "generic_term_play", {730, 140}, {560, 420});
  struct B {
    const char* name;
    const char* term;
    ButtonRole role;
    const char* icon;
  };
  const B bs[] = {{"PlayButton", "generic_term_play", ButtonRole::Primary, "play"},
                  {"SettingsMenuButton", "generic_term_settings", ButtonRole::Secondary, "settings"},
                  {"SurrenderButton", "generic_term_surrender", ButtonRole::Danger, "flag"},
                  {"RematchButton", "generic_term_rematch", ButtonRole::Secondary, "undo"}};
  for (int i = 0; i < 4; ++i) {
    Button& b = MakeButton(buttons.object(), bs[i].name, bs[i].term, true, bs[i].role, bs[i].icon);
    // Rows start at 72, 156, 240 and 324 with 12 between them; the last ends at 396, inside the
    // card's 420.
    b.Place({0, 0}, {0, 0}, {28, 72 + 84.0f * static_cast<float>(i)}, {504, 72});
    // Left disabled to show that state.
    if (i == 3) b.interactable = false;
    // Only on the neutral fill does the glyph take the text colour; on the danger button the flag
    // keeps its light one.
    if (bs[i].role == ButtonRole::Secondary) TintGlyph(b.object(), st.text);
  }
  Label& clicks = MakeLabel(buttons.object(), "ClickCount", "0", false, st.smallSize);
  clicks.Place({1, 0}, {1, 0}, {-28, 18}, {120, 40});
  clicks.halign = HAlign::Right;
  clicks.color = st.textMuted;
  Button* play = buttons.object().Find("PlayButton")->GetComponent<Button>();
  // The label is captured by reference to the widget itself, so the handler stays valid after this
  // function returns. Press counts before it emits, so the first click shows 1.
  play->onClick.Connect([play, &clicks] { clicks.SetText(std::to_string(play->clickCount())); });

  // Toggles and slider.
  Panel& toggles = Card(root, "TogglesCard", "generic_term_settings", {730, 590}, {560, 460});
  Toggle& music = MakeToggle(toggles.object(), "MusicToggle", "generic_term_music", true, Toggle::Look::Checkbox);
  music.Place({0, 0}, {0, 0}, {28, 70}, {504, 56});
  music.SetIsOn(true, false);
  Toggle& sound = MakeToggle(toggles.object(), "SoundToggle", "generic_term_sound", true, Toggle::Look::Switch);
  sound.Place({0, 0}, {0, 0}, {28, 138}, {504, 56});
  Widget& tabs = MakeContainer(toggles.object(), "Levels");
  tabs.Place({0, 0}, {0, 0}, {28, 214}, {504, 64});
  auto& group = tabs.object().AddComponent<ToggleGroup>();
  const char* levels[] = {"singleplayer_level_0", "singleplayer_level_2", "singleplayer_level_4"};
  for (int i = 0; i < 3; ++i) {
    Toggle& t = MakeToggle(tabs.object(), std::string("Level") + std::to_string(i), levels[i], true, Toggle::Look::Tab);
    // Three tabs of 160 with gaps of 12 fill the container's 504 exactly.
    t.Place({0, 0}, {0, 0}, {172.0f * static_cast<float>(i), 0}, {160, 64});
    t.object().Find("Label")->GetComponent<Label>()->fontSize = st.smallSize + 2;  // room for the longest level name
    t.SetGroup(&group);
    if (i == 1) t.SetIsOn(true, false);
  }
  Label& volume = MakeLabel(toggles.object(), "VolumeLabel", "generic_term_music", true, st.bodySize);
  volume.Place({0, 0}, {0, 0}, {28, 300}, {300, 50});
  Label& volumeValue = MakeLabel(toggles.object(), "VolumeValue", "70", false, st.bodySize);
  volumeValue.Place({1, 0}, {1, 0}, {-28, 300}, {120, 50});
  volumeValue.halign = HAlign::Right;
  volumeValue.weight = FontWeight::Bold;
  Slider& slider = MakeSlider(toggles.object(), "MusicVolume", 0, 100);
  slider.wholeNumbers = true;
  slider.Place({0, 0}, {0, 0}, {28, 360}, {504, 52});
  // Set before the handler is connected, so the value label is not updated by it; the label's own
  // starting text has to match this number.
  slider.SetValue(70, false);
  slider.onValueChanged.Connect([&volumeValue](float v) { volumeValue.SetText(std::to_string(static_cast<int>(v))); });

  // Text inputs.
  Panel& inputs = Card(root, "InputsCard", "chat_hint_type_message", {1320, 140}, {576, 300});
  TextInput& chat = MakeTextInput(inputs.object(), "ChatInput", "chat_hint_type_message", true);
  chat.Place({0, 0}, {0, 0}, {28, 70}, {520, 80});
  chat.maxLength = 40;
  TextInput& password = MakeTextInput(inputs.object(), "PasswordInput", "generic_term_password", true);
  password.Place({0, 0}, {0, 0}, {28, 166}, {380, 80});
  password.masked = true;
  password.SetText("secret", false);
  Button& send = MakeButton(inputs.object(), "SendButton", "generic_term_send", true, ButtonRole::Primary);
  send.Place({0, 0}, {0, 0}, {424, 166}, {124, 80});
  Label& sent = MakeLabel(inputs.object(), "LastMessage", "", false, st.smallSize);
  sent.Place({0, 0}, {0, 0}, {28, 252}, {520, 36});
  sent.color = st.textMuted;
  // Shared by the input's submit signal and the send button. The text is shown before the field is
  // emptied, as the other order would show nothing.
  auto submit = [&chat, &sent] {
    sent.SetText(chat.text());
    chat.SetText("", false);
  };
  chat.onSubmit.Connect([submit](const std::string&) { submit(); });
  send.onClick.Connect(submit);

  // Leaderboard: a sorted table in a scroll view.
  Panel& board2 = Card(root, "LeaderboardCard", "generic_term_leaderboards", {1320, 470}, {576, 580});
  ScrollView& scroll = MakeScrollView(board2.object(), "Scroll");
  // The top inset of 66 clears the card's title. The 16 on each side leaves 576 - 32 = 544, the
  // width given to the table and its rows.
  scroll.Stretch(16, 66, 16, 16);
  Table& table = scroll.object().CreateChild("Rows").AddComponent<Table>();
  table.Place({0, 0}, {0, 0}, {0, 0}, {544, 0});
  table.columns = 1;
  table.padding = {0, 5};
  table.sorting = Table::Sorting::Custom;
  // Highest rating first. The number is read back from the row's label, so each row needs a
  // "Rating" child with plain numeric text; std::stoi throws on anything else. Equal ratings
  // compare false both ways, as a strict ordering needs.
  table.sortBy = [](const Object& a, const Object& b) {
    auto rating = [](const Object& o) { return std::stoi(o.Find("Rating")->GetComponent<Label>()->text); };
    return rating(a) > rating(b);
  };
  const std::pair<const char*, int> players[] = {{"Marta", 1710}, {"Ilya", 1985}, {"سلام", 2140}, {"Joaquim", 1502},
                                                 {"Aiko", 1850}, {"Noor", 1633}, {"Tomás", 1420}, {"Dmitri", 1777},
                                                 {"Lena", 1360}};
  int index = 0;
  for (auto [name, rating] : players) {
    Panel& row = MakePanel(table.object(), std::string("Row_") + name, StyleColor::SurfaceRaised);
    row.sizeDelta = {544, 68};
    row.cornerRadius = 14;
    // The first threshold reached wins: 2140 gives 5, 1985 gives 4, 1710 gives 3, 1502 gives 2 and
    // 1420 gives 1.
    int rank = rating >= 2000 ? 5 : rating >= 1800 ? 4 : rating >= 1600 ? 3 : rating >= 1450 ? 2 : 1;
    MakeImage(row.object(), "Rank", "rank_" + std::to_string(rank)).Place({0, 0.5f}, {0, 0.5f}, {14, 0}, {48, 48});
    Label& n = MakeLabel(row.object(), "Name", name, false, st.bodySize);
    // The 140 on the right is the rating's 120 plus its offset of 20, so a name does not run under
    // the number.
    n.Stretch(78, 0, 140, 0);
    Label& r = MakeLabel(row.object(), "Rating", std::to_string(rating), false, st.bodySize);
    r.Place({1, 0.5f}, {1, 0.5f}, {-20, 0}, {120, 60});
    r.halign = HAlign::Right;
    r.weight = FontWeight::Bold;
    r.color = st.accent;
    ++index;
  }

  // Icons: every sprite of the sheet in a grid.
  Panel& icons = Card(root, "IconsCard", look.nameTerm, {20, 730}, {690, 320});
  Grid& grid = icons.object().CreateChild("Icons").AddComponent<Grid>();
  grid.Place({0, 0}, {0, 0}, {28, 74}, {0, 0});
  // Twelve cells of 48 with eleven gaps of 6 take 642; starting at 28 they end at 670, inside the
  // card's 690.
  grid.columns = 12;
  grid.cellSize = {48, 48};
  grid.spacing = {6, 14};
  for (const std::string& name : canvas.spriteSheet().Names()) {
    Image& icon = MakeImage(grid.object(), name, name);
    if (IsGlyph(name)) icon.color = st.text;
  }
  (void)index;

  // Canvas::Layout starts the top-level widgets unmirrored, so they are turned here, once, after
  // everything has its left-to-right place. A second run would turn them back.
  if (rtl)
    for (std::size_t i = 0; i < root.childCount(); ++i) Mirror(root.child(i));

  // Entrance: the cards fade and rise in.
  for (const char* cardName : {"ButtonsCard", "TogglesCard", "InputsCard", "LeaderboardCard", "IconsCard"}) {
    // The result is used unchecked, so each name in the list must match a card made above.
    Object* card = root.Find(cardName);
    auto& fade = card->AddComponent<TweenAlpha>(0.0f, 1.0f);
    fade.value.duration = 0.35f;
    fade.value.ease = Ease::OutQuad;
    fade.value.PlayForward();
  }
}

void RegisterGallery(Engine& engine, const Localization* loc, GalleryLook look) {
  // The look is moved into the builder, which keeps its own copy for each time the scene is built.
  // `loc` is held as a plain pointer, so the localization must outlive the registration.
  engine.RegisterScene("Gallery", [loc, look = std::move(look)](Engine& e) { BuildGallery(e, loc, look); });
}

}  // namespace engine::ui
