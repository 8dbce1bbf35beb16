/*
 * Turns a theme's JSON text into a complete Theme or throws. Small readers fetch one member each,
 * check its type and build an error that names the full key, such as "board.bevel". FromJson walks
 * the sections in order and fills a local Theme, so a caller never receives a half-read one. Keys
 * it does not ask for are ignored, while the ones it asks for are required.
 */
#include "theme/Theme.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Clamping comes before scaling so that the result fits a byte: 1.2 gives 255, and 0.5 gives
// 127.5, which rounds to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The result refers into the parsed document and is valid only as long as that document lives. The
// prefix in where is used for the message alone, as in "theme: missing piece.crown".
const Json& Member(const Json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) throw std::invalid_argument("theme: missing " + where + key);
  return *it;
}

std::string Text(const Json& object, const char* key, const std::string& where) {
  const Json& v = Member(object, key, where);
  if (!v.is_string() || v.get<std::string>().empty())
    throw std::invalid_argument("theme: " + where + key + " must be a non-empty string");
  return v.get<std::string>();
}

// A value that is not a string and a string that does not parse both end as an empty optional, so
// they share one error.
engine::Color ColorOf(const Json& object, const char* key, const std::string& where) {
  const Json& v = Member(object, key, where);
  std::optional<engine::Color> c = v.is_string() ? engine::Color::Parse(v.get<std::string>()) : std::nullopt;
  if (!c) throw std::invalid_argument("theme: " + where + key + " must be a colour like \"#RRGGBB\"");
  return *c;
}

ThemeColor ThemeColorOf(const Json& object, const char* key, const std::string& where) {
  return ThemeColor::FromColor(ColorOf(object, key, where));
}

// Whole numbers and decimals both pass, so 12 is read as 12.0.
float Number(const Json& object, const char* key, const std::string& where) {
  const Json& v = Member(object, key, where);
  if (!v.is_number()) throw std::invalid_argument("theme: " + where + key + " must be a number");
  return v.get<float>();
}

// Sections sit at the top level, so the error prefix is empty.
const Json& Section(const Json& object, const char* key) {
  const Json& v = Member(object, key, "");
  if (!v.is_object()) throw std::invalid_argument(std::string("theme: ") + key + " must be an object");
  return v;
}

}  // namespace

engine::Color ThemeColor::ToColor() const { return {Byte(r), Byte(g), Byte(b), Byte(a)}; }

// Dividing by 255 undoes ToColor's scaling, and its rounding restores the exact byte: 128 becomes
// about 0.502 and then 128 again.
ThemeColor ThemeColor::FromColor(engine::Color c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

Theme Theme::FromJson(std::string_view text) {
  // With exceptions turned off, a syntax error yields a discarded value, which is not an object.
  // Broken text and a valid array are therefore refused by the same check.
  Json json = Json::parse(text, nullptr, false);
  if (!json.is_object()) throw std::invalid_argument("theme: not a JSON object");
  Theme t;
  t.id = Text(json, "id", "");
  t.nameTerm = Text(json, "name", "");

  const Json& sprites = Section(json, "sprites");
  t.homeLogoTopPiece = Text(sprites, "homeLogoTopPiece", "sprites.");
  t.homeLogoBotPiece = Text(sprites, "homeLogoBotPiece", "sprites.");
  t.menuPieceColorDarkIcon = Text(sprites, "menuPieceColorDarkIcon", "sprites.");
  t.menuPieceColorLightIcon = Text(sprites, "menuPieceColorLightIcon", "sprites.");
  t.gameSideMenuDarkIcon = Text(sprites, "gameSideMenuDarkIcon", "sprites.");
  t.gameSideMenuLightIcon = Text(sprites, "gameSideMenuLightIcon", "sprites.");

  const Json& colors = Section(json, "colors");
  const std::string c = "colors.";
  t.mainBackgroundColor = ThemeColorOf(colors, "mainBackgroundColor", c);
  t.userContextBackgroundColor = ThemeColorOf(colors, "userContextBackgroundColor", c);
  t.navbarBackgroundColor = ThemeColorOf(colors, "navbarBackgroundColor", c);
  t.rankBackgroundColor = ThemeColorOf(colors, "rankBackgroundColor", c);
  t.actionButtonColor = ThemeColorOf(colors, "actionButtonColor", c);
  t.normalButtonColor = ThemeColorOf(colors, "normalButtonColor", c);
  t.destructiveButtonColor = ThemeColorOf(colors, "destructiveButtonColor", c);
  t.primaryLightColor = ThemeColorOf(colors, "primaryLightColor", c);
  t.primaryDarkColor = ThemeColorOf(colors, "primaryDarkColor", c);

  const Json& board = Section(json, "board");
  const std::string b = "board.";
  t.gameBoardPrefab.darkSquare = ThemeColorOf(board, "darkSquare", b);
  t.gameBoardPrefab.lightSquare = ThemeColorOf(board, "lightSquare", b);
  t.gameBoardPrefab.frame = ThemeColorOf(board, "frame", b);
  t.gameBoardPrefab.frameEdge = ThemeColorOf(board, "frameEdge", b);
  t.gameBoardPrefab.bevel = Number(board, "bevel", b);
  t.gameBoardPrefab.next = ThemeColorOf(board, "next", b);
  t.gameBoardPrefab.path = ThemeColorOf(board, "path", b);
  t.gameBoardPrefab.pivot = ThemeColorOf(board, "pivot", b);
  t.gameBoardPrefab.rollback = ThemeColorOf(board, "rollback", b);

  const Json& piece = Section(json, "piece");
  const std::string p = "piece.";
  // The name must match exactly, including case: "Disc" is refused, and so is any other unknown
  // shape, rather than falling back to the default cube.
  const std::string shape = Text(piece, "shape", p);
  if (shape == "roundedCube")
    t.gamePiecePrefab.shape = PieceLook::Shape::RoundedCube;
  else if (shape == "disc")
    t.gamePiecePrefab.shape = PieceLook::Shape::Disc;
  else
    throw std::invalid_argument("theme: piece.shape must be \"roundedCube\" or \"disc\"");
  t.gamePiecePrefab.white = ThemeColorOf(piece, "white", p);
  t.gamePiecePrefab.black = ThemeColorOf(piece, "black", p);
  t.gamePiecePrefab.whiteInset = ThemeColorOf(piece, "whiteInset", p);
  t.gamePiecePrefab.blackInset = ThemeColorOf(piece, "blackInset", p);
  t.gamePiecePrefab.crown = ThemeColorOf(piece, "crown", p);

  // The toolkit's roles follow the theme's colours; the rest is the theme's own.
  const Json& style = Section(json, "style");
  const std::string s = "style.";
  engine::ui::Style& st = t.style;
  // These four read the theme colours filled in above, so the style section has to come after the
  // colours; read earlier, they would be the default white. The trip through ThemeColor keeps the
  // parsed bytes unchanged.
  st.background = t.mainBackgroundColor.ToColor();
  st.accent = t.actionButtonColor.ToColor();
  st.danger = t.destructiveButtonColor.ToColor();
  st.secondary = t.normalButtonColor.ToColor();
  st.surface = ColorOf(style, "surface", s);
  st.surfaceRaised = ColorOf(style, "surfaceRaised", s);
  st.border = ColorOf(style, "border", s);
  st.text = ColorOf(style, "text", s);
  st.textMuted = ColorOf(style, "textMuted", s);
  st.textOnAccent = ColorOf(style, "textOnAccent", s);
  st.disabled = ColorOf(style, "disabled", s);
  st.disabledText = ColorOf(style, "disabledText", s);
  st.shadow = ColorOf(style, "shadow", s);
  st.focus = ColorOf(style, "focus", s);
  st.fontFamily = Text(style, "fontFamily", s);
  st.cornerRadius = Number(style, "cornerRadius", s);
  return t;
}
