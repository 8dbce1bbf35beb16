// Reading what a script's `dump` commands wrote: one object a line, nested two blanks a
// level, "NAME [STATE] (disabled)" with a label's state as text="...".
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/Harness.h"

namespace e2e {

// The line the script runner writes after each dump.
inline const std::string kDumpEnd = "(end of dump)\n";

// Each whole dump of the output, in order, without its closing line; a dump still being
// written is not one yet.
inline std::vector<std::string> Screens(const std::string& output) {
  std::vector<std::string> screens;
  for (std::size_t from = 0, at; (at = output.find(kDumpEnd, from)) != std::string::npos; from = at + kDumpEnd.size())
    screens.push_back(output.substr(from, at - from));
  return screens;
}

inline std::vector<std::string> Screens(const ClientInstance& client) { return Screens(client.Stdout()); }

// Whether the client has written at least `count` whole dumps.
inline bool HasScreens(const ClientInstance& client, std::size_t count) { return Screens(client).size() >= count; }

// The lines of a dump, without their line ends.
inline std::vector<std::string> LinesOf(const std::string& screen) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < screen.size();) {
    std::size_t end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    lines.push_back(screen.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// How deep a dump line is, in blanks (npos for a blank line).
inline std::size_t IndentOf(const std::string& line) { return line.find_first_not_of(' '); }

// The name of the object a dump line shows.
inline std::string NameOn(const std::string& line) {
  const std::size_t at = IndentOf(line);
  return at == std::string::npos ? "" : line.substr(at, line.find(' ', at) - at);
}

// The text a dump line shows ("" without one).
inline std::string TextOn(const std::string& line) {
  const std::string mark = "[text=\"";
  const std::size_t at = line.find(mark);
  if (at == std::string::npos) return "";
  const std::size_t from = at + mark.size();
  return line.substr(from, line.find('"', from) - from);
}

// Whether a dump line shows a text at all.
inline bool HasText(const std::string& line) { return line.find("[text=\"") != std::string::npos; }

// Every object whose name passes `match`, each as its own line and those of everything
// under it, in screen order.
template <class Match>
std::vector<std::string> SubtreesWhere(const std::string& screen, Match match) {
  const std::vector<std::string> lines = LinesOf(screen);
  std::vector<std::string> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t depth = IndentOf(lines[i]);
    if (depth == std::string::npos || !match(NameOn(lines[i]))) continue;
    std::string tree = lines[i] + "\n";
    for (std::size_t j = i + 1; j < lines.size() && IndentOf(lines[j]) != std::string::npos && IndentOf(lines[j]) > depth;
         ++j)
      tree += lines[j] + "\n";
    found.push_back(std::move(tree));
  }
  return found;
}

// Every object called `name` with everything under it.
inline std::vector<std::string> Subtrees(const std::string& screen, const std::string& name) {
  return SubtreesWhere(screen, [&](const std::string& n) { return n == name; });
}

// The first object called `name` with everything under it, "" when there is none.
inline std::string Subtree(const std::string& screen, const std::string& name) {
  std::vector<std::string> all = Subtrees(screen, name);
  return all.empty() ? "" : all.front();
}

// The first object whose name starts with `prefix` ("Room_", "Game_") and what is under it.
inline std::string FirstSubtreeStartingWith(const std::string& screen, const std::string& prefix) {
  std::vector<std::string> all = SubtreesWhere(screen, [&](const std::string& n) { return n.starts_with(prefix); });
  return all.empty() ? "" : all.front();
}

// Whether an object of that name is in the dump. A dump holds the active objects, also
// those faded out (a panel under another one): what is seen is the scripts' to check.
inline bool Lists(const std::string& screen, const std::string& name) {
  for (const std::string& line : LinesOf(screen))
    if (NameOn(line) == name) return true;
  return false;
}

// The text of the first object called `name` that shows one ("" when there is none).
inline std::string TextOf(const std::string& screen, const std::string& name) {
  for (const std::string& line : LinesOf(screen))
    if (NameOn(line) == name && HasText(line)) return TextOn(line);
  return "";
}

// The title of the end panel ("Victory", "White wins!", ...), "" when there is none.
inline std::string ResultTitle(const std::string& screen) {
  return TextOf(Subtree(screen, "GameEndedPanel"), "ResultLabel");
}

// The parts of every object called `rowName`, in screen order: each part under the row by
// name with its text ("" for a part without one); a hidden part is not in a dump.
inline std::vector<std::map<std::string, std::string>> RowsOf(const std::string& screen, const std::string& rowName) {
  std::vector<std::map<std::string, std::string>> rows;
  for (const std::string& tree : Subtrees(screen, rowName)) {
    std::vector<std::string> lines = LinesOf(tree);
    std::map<std::string, std::string> row;
    for (std::size_t i = 1; i < lines.size(); ++i) row[NameOn(lines[i])] = TextOn(lines[i]);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace e2e
