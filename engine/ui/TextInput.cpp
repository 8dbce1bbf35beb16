/*
 * Edits one line of UTF-8 text. The caret counts characters while text_ is indexed in bytes, so
 * ByteOf translates before each insert, erase or cut. Text enters through SetText and OnText, and
 * both pass it through Clean. Edits update text and caret first and emit onValueChanged last, so a
 * listener reads a consistent field. Draw works out afresh on each call whether to show the
 * placeholder, dots or the text.
 */
#include "engine/ui/TextInput.h"

#include <SDL.h>

#include <cmath>

#include "engine/i18n/Localization.h"
#include "engine/text/Arabic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Painter.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

// Bytes of the form 10xxxxxx continue a UTF-8 character; counting the others counts characters.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t CountChars(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += !IsContinuation(c);
  return n;
}

// Drops control characters and cuts to `room` characters, on character boundaries.
std::string Clean(std::string_view s, std::size_t room) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 1;
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    // A sequence cut off at the end of the input is dropped whole, not stored in part.
    if (i + len > s.size()) break;
    // Newlines and tabs fall out here, which keeps the field to one line. Dropped characters use
    // up no room.
    if (c >= 0x20 && c != 0x7F) {
      if (chars == room) break;
      out.append(s.substr(i, len));
      ++chars;
    }
    i += len;
  }
  return out;
}

}  // namespace

std::size_t TextInput::Length() const { return CountChars(text_); }

// In "aéb" character 2 starts at byte 3, because é takes two bytes. A position at or past the end
// gives the byte length, so the end of the text is a valid insertion point.
std::size_t TextInput::ByteOf(std::size_t character) const {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text_[i]))) continue;
    if (chars == character) return i;
    ++chars;
  }
  return text_.size();
}

// The caret moves to the end even when the text is unchanged; only the signal depends on a change.
void TextInput::SetText(std::string text, bool notify) {
  std::string cleaned = Clean(text, maxLength ? maxLength : SIZE_MAX);
  bool changed = cleaned != text_;
  text_ = std::move(cleaned);
  caret_ = Length();
  if (changed && notify) onValueChanged.Emit(text_);
}

void TextInput::OnSelect() {
  focused_ = true;
  caret_ = Length();
  // Text input needs SDL's video subsystem, so without it the field takes focus but does not start
  // it.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void TextInput::OnDeselect() { focused_ = false; }

void TextInput::OnText(const std::string& utf8) {
  // The length is compared first because it can exceed a limit lowered later, and the unsigned
  // subtraction would wrap. With a limit of 10 and 8 characters held, typing "hello" adds "he".
  std::size_t room = maxLength ? (Length() >= maxLength ? 0 : maxLength - Length()) : SIZE_MAX;
  std::string add = Clean(utf8, room);
  if (add.empty()) return;
  text_.insert(ByteOf(caret_), add);
  caret_ += CountChars(add);
  onValueChanged.Emit(text_);
}

// Deletions emit onValueChanged, while caret moves are silent. Enter emits the text and leaves it
// in place.
void TextInput::OnKey(KeyCode key) {
  switch (key) {
    case SDLK_BACKSPACE:
      if (caret_ > 0) {
        // The whole character is removed, however many bytes it has: in "aéb" with the caret at 2,
        // bytes 1 and 2 go.
        std::size_t from = ByteOf(caret_ - 1), to = ByteOf(caret_);
        text_.erase(from, to - from);
        --caret_;
        onValueChanged.Emit(text_);
      }
      break;
    case SDLK_DELETE:
      if (caret_ < Length()) {
        std::size_t from = ByteOf(caret_), to = ByteOf(caret_ + 1);
        text_.erase(from, to - from);
        onValueChanged.Emit(text_);
      }
      break;
    case SDLK_LEFT:
      if (caret_ > 0) --caret_;
      break;
    case SDLK_RIGHT:
      if (caret_ < Length()) ++caret_;
      break;
    case SDLK_HOME: caret_ = 0; break;
    case SDLK_END: caret_ = Length(); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: onSubmit.Emit(text_); break;
    default: break;
  }
}

void TextInput::Draw(DrawContext& ctx) {
  const Style& st = style();
  float k = ctx.canvas.scaleFactor() * layoutScale().y;
  RectF r = ScreenRect();
  float a = ctx.alpha;
  DrawBody(ctx, r, 12 * k, st.surfaceRaised, focused_ ? 3 * k : 2 * k, focused_ ? st.focus : st.border, 0, {}, {});
  float pad = 20 * k;
  int px = static_cast<int>(std::lround((fontSize > 0 ? fontSize : st.bodySize) * k));
  FontSpec spec{st.fontFamily, FontWeight::Regular, px};
  bool rtl = ctx.canvas.IsRightToLeft();
  std::string shown;
  Color color = st.text;
  if (text_.empty()) {
    const Localization* loc = localization();
    // The term wins over the plain placeholder, and with no localization the term itself is shown.
    shown = !placeholderTerm.empty() ? (loc ? loc->Get(placeholderTerm) : placeholderTerm) : placeholder;
    color = st.textMuted;
  } else if (masked) {
    for (std::size_t i = 0; i < Length(); ++i) shown += "\u2022";
  } else {
    shown = text_;
  }
  bool arabic = Arabic::ContainsArabic(shown);
  std::string drawn = arabic ? Arabic::Fix(shown) : shown;
  bool alignRight = rtl || arabic;
  float lineH = Text::LineHeight(spec);
  float textW = Text::Width(spec, drawn);
  float x = alignRight ? r.x + r.w - pad - textW : r.x + pad;
  float y = r.y + (r.h - lineH) / 2;
  // The clip leaves half the padding free on either side of the text, so a caret at the text's
  // edge is not cut off.
  ctx.ClipTo({r.x + pad / 2, r.y, r.w - pad, r.h});
  if (auto tex = Text::LineTexture(ctx.renderer, spec, drawn))
    ctx.renderer.DrawTexture(*tex, {std::round(x), std::round(y), static_cast<float>(tex->size().x),
                                    static_cast<float>(tex->size().y)},
                             color.Faded(a));
  // The caret shows for the first 0.6 of each second.
  if (focused_ && std::fmod(ctx.time, 1.0) < 0.6) {
    float cx;
    // An empty field puts the caret at the starting edge, whatever the width of the placeholder.
    if (text_.empty()) {
      cx = alignRight ? r.x + r.w - pad : r.x + pad;
    } else if (arabic) {
      // Shaped text runs right to left: the caret's place is measured from the right.
      std::string before = masked ? std::string() : text_.substr(0, ByteOf(caret_));
      cx = r.x + r.w - pad - Text::Width(spec, Arabic::Fix(before));
    } else {
      // A dot takes three bytes in UTF-8, so caret 2 in a masked field cuts after byte 6.
      std::string before = shown.substr(0, masked ? caret_ * 3 : ByteOf(caret_));
      cx = x + Text::Width(spec, before);
    }
    Painter::RoundedRect(ctx.renderer, {cx - 1.5f * k, y + lineH * 0.12f, 3 * k, lineH * 0.76f}, 1.5f * k,
                         st.focus.Faded(a));
  }
  ctx.RestoreClip();
}

// Masked text is given as asterisks, one per character, so the description shows its length but
// not its content.
std::string TextInput::Describe() const {
  return "input=\"" + (masked ? std::string(Length(), '*') : text_) + "\"" + (focused_ ? " focused" : "");
}

}  // namespace engine::ui
