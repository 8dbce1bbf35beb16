/*
 * Resolves a FontSpec to a font file through fontconfig and to an opened font through SDL_ttf,
 * then measures, wraps and draws text with it. The lookups and measured widths are kept in one
 * process-wide FontStore, so repeated frames mostly hit its maps. Measuring and drawing take the
 * same path: split into Arabic::Runs, pick a font with FontFor, shape under a Shaping guard.
 * Change both together, or measured widths stop matching the drawn pixels. Layout breaks text in
 * its logical order and converts each finished line to its drawn form afterwards.
 */
#include "engine/ui/Text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "engine/text/Arabic.h"
#include "engine/text/Utf8.h"

namespace engine::ui {
namespace {

// Owns every font it opened, so callers of Text::Font must not close theirs. Failures are stored
// as well, as an empty path or a null font, which keeps a missing font from being searched for
// again on each frame.
struct FontStore {
  bool ttfReady = false;
  std::map<std::pair<std::string, int>, std::string> files;  // (family, weight) -> path
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;    // (path, px)
  std::map<std::tuple<std::string, int, char32_t>, std::string> fallbacks;  // (family, weight, char) -> path
  std::unordered_map<std::string, float> widths;  // shaping every label every frame is costly
  FontStore() { ttfReady = TTF_WasInit() || TTF_Init() == 0; }
  ~FontStore() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit. Null
    // entries are files that failed to open.
    for (auto& [key, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (ttfReady) TTF_Quit();
    if (fcReady) FcFini();
  }
  bool fcReady = false;
};

FontStore& Store() {
  static FontStore store;
  return store;
}

// Sizes below 4 pixels are raised to 4 before the key is made, so requests for 1 and 3 pixels
// share one entry.
TTF_Font* OpenSized(const std::string& file, int pixelSize) {
  FontStore& store = Store();
  int px = pixelSize < 4 ? 4 : pixelSize;
  auto key = std::make_pair(file, px);
  if (auto it = store.fonts.find(key); it != store.fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(file.c_str(), px);
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  store.fonts[key] = font;
  return font;
}

// The file of fontconfig's best TrueType match for a pattern that `describe` fills ("" when
// none, or when the match lacks `mustHave`).
template <class Describe>
std::string MatchFile(FontWeight weight, Describe describe, std::optional<char32_t> mustHave = std::nullopt) {
  if (!FcInit()) return {};
  Store().fcReady = true;
  std::string result;
  FcPattern* pattern = FcPatternCreate();
  describe(pattern);
  FcPatternAddInteger(pattern, FC_WEIGHT, weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  // Both substitutions must run before FcFontMatch: they apply the configured aliases and fill in
  // the properties the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult res = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &res)) {
    FcChar8* file = nullptr;
    FcCharSet* has = nullptr;
    // FcFontMatch returns the nearest font even when it lacks the wanted character, so coverage is
    // checked on the match itself.
    const bool covers = !mustHave || (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                                      FcCharSetHasChar(has, *mustHave));
    // The file string belongs to the match and is copied into result before the match is
    // destroyed.
    if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      result = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

}  // namespace

// An uninstalled family usually still yields a path, because fontconfig substitutes the closest
// font. An empty result is cached like a found one.
std::string Text::FindFontFile(const std::string& family, FontWeight weight) {
  auto key = std::make_pair(family, static_cast<int>(weight));
  auto& files = Store().files;
  if (auto it = files.find(key); it != files.end()) return it->second;
  return files[key] = MatchFile(weight, [&](FcPattern* pattern) {
           FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
         });
}

TTF_Font* Text::Font(const FontSpec& spec) {
  FontStore& store = Store();
  if (!store.ttfReady) return nullptr;
  std::string file = FindFontFile(spec.family, spec.weight);
  if (file.empty()) return nullptr;
  return OpenSized(file, spec.pixelSize);
}

// Without a font the height is estimated as 1.2 times the pixel size, so 30 pixels give 36 and
// layouts keep their shape.
float Text::LineHeight(const FontSpec& spec) {
  TTF_Font* font = Font(spec);
  return font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(spec.pixelSize) * 1.2f;
}

namespace {

// The font file fontconfig picks for a character that `family` lacks ("" when none).
std::string FallbackFile(const std::string& family, FontWeight weight, char32_t cp) {
  auto& cache = Store().fallbacks;
  auto key = std::make_tuple(family, static_cast<int>(weight), cp);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  FcCharSet* chars = FcCharSetCreate();
  FcCharSetAddChar(chars, cp);
  // The character goes in twice: in the pattern, to steer the match, and as mustHave, to reject a
  // match that still lacks it.
  std::string file = MatchFile(weight, [&](FcPattern* pattern) { FcPatternAddCharSet(pattern, FC_CHARSET, chars); }, cp);
  FcCharSetDestroy(chars);
  return cache[key] = file;
}

// The spec's font when it has every letter of `run`, else a font fontconfig finds for
// the first letter it lacks.
TTF_Font* FontFor(const FontSpec& spec, const std::string& run) {
  TTF_Font* font = Text::Font(spec);
  if (!font) return nullptr;
  for (char32_t cp : utf8::Decode(run)) {
    // Spaces and control characters need no glyph and must not trigger a fallback search.
    if (cp <= 0x20 || TTF_GlyphIsProvided32(font, cp)) continue;
    std::string file = FallbackFile(spec.family, spec.weight, cp);
    if (TTF_Font* fallback = file.empty() ? nullptr : OpenSized(file, spec.pixelSize)) return fallback;
    // Only the first missing letter is tried. When no font for it can be found or opened, the run
    // stays in the spec's own font.
    break;
  }
  return font;
}

// The ISO 15924 tag of the run's first letter of a script HarfBuzz shapes differently.
const char* ScriptOf(const std::string& run, bool rtl) {
  // Characters outside these ranges, such as digits and Latin letters, are passed over, so "12"
  // followed by Cyrillic letters still gives "Cyrl".
  for (char32_t cp : utf8::Decode(run)) {
    if (cp >= 0x0600 && cp <= 0x06FF) return "Arab";
    if (cp >= 0x0590 && cp <= 0x05FF) return "Hebr";
    if (cp >= 0x0900 && cp <= 0x097F) return "Deva";
    if (cp >= 0x0400 && cp <= 0x04FF) return "Cyrl";
    if (cp >= 0x0370 && cp <= 0x03FF) return "Grek";
  }
  return rtl ? "Arab" : "Latn";
}

// Sets the direction and script HarfBuzz shapes a run with, for one call.
struct Shaping {
  Shaping(TTF_Font* f, const Arabic::Run& run) : font(f) {
    TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, ScriptOf(run.text, run.rightToLeft));
  }
  // Fonts are shared through the store, so the left-to-right Latin state is put back; otherwise
  // the next user of the same font would inherit this run's direction and script.
  ~Shaping() {
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, "Latn");
  }
  TTF_Font* font;
};

int RunWidth(const FontSpec& spec, const Arabic::Run& run) {
  TTF_Font* font = FontFor(spec, run.text);
  if (!font) return 0;
  Shaping shaping(font, run);
  int w = 0, h = 0;
  TTF_SizeUTF8(font, run.text.c_str(), &w, &h);
  return w;
}

}  // namespace

float Text::Width(const FontSpec& spec, std::string_view utf8) {
  TTF_Font* font = Font(spec);
  if (utf8.empty()) return 0;
  // With no font the width is guessed at 0.55 of the pixel size per byte: 10 bytes at 30 pixels
  // give 165. The guess is not cached.
  if (!font) return static_cast<float>(utf8.size()) * static_cast<float>(spec.pixelSize) * 0.55f;
  auto& widths = Store().widths;
  // The separator keeps neighbouring fields apart. Without it, size 3 with text "0a" and size 30
  // with text "a" would make the same key.
  std::string key = spec.family + '\x1f' + std::to_string(static_cast<int>(spec.weight)) + '\x1f' +
                    std::to_string(spec.pixelSize) + '\x1f' + std::string(utf8);
  if (auto it = widths.find(key); it != widths.end()) return it->second;
  if (widths.size() > 8192) widths.clear();  // texts come and go (chat, names): keep it bounded
  int w = 0;
  // Runs are measured one by one because each may need its own font, direction and script.
  for (const Arabic::Run& run : Arabic::Runs(utf8)) w += RunWidth(spec, run);
  return widths[key] = static_cast<float>(w);
}

namespace {

std::string Shown(std::string_view line) {
  return Arabic::ContainsArabic(line) ? Arabic::Fix(line) : std::string(line);
}

// Joined Arabic letters are narrower than the isolated ones: breaks are decided on the
// width the line will be drawn at.
float ShownWidth(const FontSpec& spec, std::string_view line) { return Text::Width(spec, Shown(line)); }

}  // namespace

// Empty input gives one empty line, and a trailing newline gives an empty last line: "a\n" becomes
// "a" and "".
std::vector<TextLine> Text::Layout(const FontSpec& spec, std::string_view utf8, float maxWidth) {
  std::vector<std::string> logical;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = utf8.find('\n', start);
    std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (maxWidth <= 0 || ShownWidth(spec, para) <= maxWidth) {
      logical.emplace_back(para);
    } else {
      std::string line;
      std::size_t pos = 0;
      // The bound includes the end of the paragraph, so a trailing space yields a last empty word
      // and is not lost from the line.
      while (pos <= para.size()) {
        std::size_t sp = para.find(' ', pos);
        std::string_view word = para.substr(pos, sp == std::string_view::npos ? std::string_view::npos : sp - pos);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // Greedy filling: with words 40 wide, spaces 10 and a limit of 100, "aa bb" takes 90 and
        // stays, while adding "cc" would take 140 and starts a new line. The empty check lets an
        // overlong word stand alone without pushing an empty line before it.
        if (!line.empty() && ShownWidth(spec, candidate) > maxWidth) {
          logical.push_back(line);
          line = std::string(word);
        } else {
          line = candidate;
        }
        if (sp == std::string_view::npos) break;
        pos = sp + 1;
      }
      logical.push_back(line);
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  std::vector<TextLine> lines;
  for (std::string& l : logical) {
    std::string shown = Shown(l);
    float w = Width(spec, shown);
    lines.push_back({std::move(shown), w});
  }
  return lines;
}

// Expects the line in drawn form, as Layout returns it, since Arabic::Fix is not applied here.
// Gives null for an empty line or when the spec has no font.
std::shared_ptr<Texture> Text::LineTexture(Renderer& renderer, const FontSpec& spec, const std::string& line) {
  if (line.empty()) return nullptr;
  TTF_Font* font = Font(spec);
  if (!font) return nullptr;
  // Colour is not part of the key: the glyphs are white, so one texture serves every tint.
  std::string key = "text\x1f" + spec.family + "\x1f" + std::to_string(static_cast<int>(spec.weight)) + "\x1f" +
                    std::to_string(spec.pixelSize) + "\x1f" + line;
  return renderer.CachedTexture(key, [&]() -> SDL_Surface* {
    // Each run shaped on its own, then laid side by side in screen order.
    std::vector<SDL_Surface*> parts;
    int width = 0, height = 0;
    for (const Arabic::Run& run : Arabic::Runs(line)) {
      TTF_Font* runFont = FontFor(spec, run.text);
      if (!runFont) continue;
      Shaping shaping(runFont, run);
      if (SDL_Surface* part = TTF_RenderUTF8_Blended(runFont, run.text.c_str(), SDL_Color{255, 255, 255, 255})) {
        parts.push_back(part);
        width += part->w;
        height = std::max(height, part->h);
      }
    }
    // A single run needs no joining and its surface is returned as it is.
    if (parts.size() == 1) return parts[0];
    SDL_Surface* out = parts.empty() ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    int x = 0;
    for (SDL_Surface* part : parts) {
      if (out) {
        // Pixels are copied with their alpha. Blending onto the empty target would darken the soft
        // edges of the letters.
        SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
        SDL_Rect at{x, 0, part->w, part->h};
        SDL_BlitSurface(part, nullptr, out, &at);
      }
      // Position and freeing do not depend on out, so the parts are released even if the joined
      // surface could not be created.
      x += part->w;
      SDL_FreeSurface(part);
    }
    return out;
  });
}

}  // namespace engine::ui
