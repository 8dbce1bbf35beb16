// The one line layout of the process: "[{0}][{1}][{2}][%level]: %message%newline" with the
// version, device model and operating system filled in once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class LogLayout {
 public:
  static constexpr std::string_view Pattern = "[{0}][{1}][{2}][%level]: %message%newline";

  LogLayout(std::string version, std::string deviceModel, std::string operatingSystem);

  // One formatted line, ending in "\n". The message is copied as it is: a "%level" or
  // "{0}" inside it stays literal text.
  std::string Format(std::string_view levelName, std::string_view message) const;

 private:
  enum class Kind { Text, Level, Message, Newline };
  struct Piece {
    Kind kind;
    std::string text;
  };
  std::vector<Piece> pieces;
};
