/*
 * Splits the pattern into pieces once, in the constructor, so that formatting a line is a plain
 * walk over them. Text and facts are merged into literal pieces, while level, message and line end
 * stay placeholders for Format to fill.
 */
#include "app/log/LogLayout.h"

#include <utility>

LogLayout::LogLayout(std::string version, std::string deviceModel, std::string operatingSystem) {
  const std::string facts[] = {std::move(version), std::move(deviceModel), std::move(operatingSystem)};
  // Split the pattern once; the facts become literal text so that a '%' in a device
  // name can never turn into a conversion.
  struct Token {
    std::string_view name;
    Kind kind;
    int fact;
  };
  static constexpr Token tokens[] = {{"{0}", Kind::Text, 0},        {"{1}", Kind::Text, 1},
                                     {"{2}", Kind::Text, 2},        {"%level", Kind::Level, -1},
                                     {"%message", Kind::Message, -1}, {"%newline", Kind::Newline, -1}};
  std::string text;
  std::string_view rest = Pattern;
  while (!rest.empty()) {
    const Token* found = nullptr;
    // No token is a prefix of another, so at most one matches and the order of the table does not
    // matter.
    for (const Token& token : tokens)
      if (rest.starts_with(token.name)) found = &token;
    if (found == nullptr) {
      text += rest.front();
      rest.remove_prefix(1);
      continue;
    }
    rest.remove_prefix(found->name.size());
    if (found->fact >= 0) {
      text += facts[found->fact];
      continue;
    }
    // Pending text goes in before the placeholder to keep the pattern's order. Facts "1.2",
    // "Phone" and "OS 5" give the pieces "[1.2][Phone][OS 5][", Level, "]: ", Message, Newline.
    if (!text.empty()) pieces.push_back({Kind::Text, std::exchange(text, {})});
    pieces.push_back({found->kind, {}});
  }
  if (!text.empty()) pieces.push_back({Kind::Text, std::move(text)});
}

std::string LogLayout::Format(std::string_view levelName, std::string_view message) const {
  std::string line;
  line.reserve(message.size() + 96);
  for (const Piece& piece : pieces) {
    switch (piece.kind) {
      case Kind::Text: line += piece.text; break;
      case Kind::Level: line += levelName; break;
      case Kind::Message: line += message; break;
      case Kind::Newline: line += '\n'; break;
    }
  }
  return line;
}
