// A one-line text field: takes the system's text input while selected, with a caret,
// Backspace/Delete/Left/Right/Home/End, submit on Enter and a maximum length counted in
// characters. Shows a placeholder term while empty; `masked` shows dots (passwords).
#pragma once

#include <string>

#include "engine/Signal.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextInput : public Widget {
 public:
  TextInput() { raycastTarget = true; }
  std::string placeholderTerm;
  std::string placeholder;  // used when no term is set
  std::size_t maxLength = 0;  // characters; 0: no limit
  bool masked = false;
  float fontSize = 0;
  Signal<std::string> onValueChanged;
  Signal<std::string> onSubmit;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to maxLength) and puts the caret at its end.
  void SetText(std::string text, bool notify = true);
  std::size_t caret() const { return caret_; }  // in characters
  std::size_t Length() const;                   // in characters
  bool focused() const { return focused_; }

  bool HandlesPointer() const override { return true; }
  bool Selectable() const override { return true; }
  void OnSelect() override;
  void OnDeselect() override;
  void OnText(const std::string& utf8) override;
  void OnKey(KeyCode key) override;
  void Draw(DrawContext& ctx) override;
  std::string Describe() const override;

 private:
  std::size_t ByteOf(std::size_t character) const;
  std::string text_;
  std::size_t caret_ = 0;
  bool focused_ = false;
};

}  // namespace engine::ui
