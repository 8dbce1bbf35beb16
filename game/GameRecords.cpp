/*
 * Builds records from a start position and its moves, and keeps them as text files in one folder.
 * Store picks a free name from the local time and leaves the writing to WriteTo. File trouble is
 * logged and returned as an empty or false result.
 */
#include "game/GameRecords.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/G.h"
#include "app/log/Logger.h"
#include "engine/Paths.h"

namespace GameRecords {

namespace {

std::tm Now() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

void fail(const std::string& what) { G::Log().Error("Game records: " + what); }

}  // namespace

std::filesystem::path Folder() { return engine::Paths::DataDirectory() / "games"; }

GameRecord Make(const GameState& start, std::vector<Move> moves, const std::string& event, const std::string& white,
                const std::string& black, const std::optional<std::string>& result) {
  GameRecord record(start);
  record.moves = std::move(moves);
  const std::tm tm = Now();
  char date[32];
  // Months count from 0 and years from 1900: tm_year 124, tm_mon 2 and tm_mday 7 give 2024.03.07.
  // The remainders bound each field's width, so the text fits the buffer.
  std::snprintf(date, sizeof date, "%04d.%02d.%02d", (tm.tm_year + 1900) % 10000, (tm.tm_mon + 1) % 100,
                tm.tm_mday % 100);
  record.SetTag("Event", event);
  record.SetTag("Date", date);
  record.SetTag("White", white);
  record.SetTag("Black", black);
  // Without a given result, the moves are replayed to the final position and the result is read
  // from that.
  record.result = result ? *result : Pdn::ResultOf(record.Final());
  return record;
}

bool WriteTo(const GameRecord& record, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << Pdn::Write(record);
  // Closing flushes the last bytes, so the test below also catches a write that fails only then,
  // as on a full disk.
  out.close();
  if (!out) {
    fail("cannot write " + path.string());
    return false;
  }
  return true;
}

std::optional<std::filesystem::path> Store(const GameRecord& record) {
  std::error_code ec;
  const std::filesystem::path folder = Folder();
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    fail("cannot make " + folder.string() + ": " + ec.message());
    return std::nullopt;
  }
  const std::tm tm = Now();
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d", (tm.tm_year + 1900) % 10000,
                (tm.tm_mon + 1) % 100, tm.tm_mday % 100, tm.tm_hour % 100, tm.tm_min % 100, tm.tm_sec % 100);
  // Two games ending in the same second get their own files.
  std::filesystem::path path = folder / (std::string(stamp) + ".pdn");
  // If 2024-03-07_180502.pdn exists, 2024-03-07_180502-2.pdn is tried next.
  for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
    path = folder / (std::string(stamp) + "-" + std::to_string(n) + ".pdn");
  if (!WriteTo(record, path)) return std::nullopt;
  G::Log().Info("Game record written: " + path.string());
  return path;
}

std::vector<std::filesystem::path> List() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With ec given, a folder that does not exist yet yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".pdn") files.push_back(entry.path());
  // Names are times: the newest sorts last.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.filename() > b.filename(); });
  return files;
}

std::optional<std::string> ReadText(const std::filesystem::path& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail("cannot open " + path.string());
    return std::nullopt;
  }
  // One byte beyond the limit tells a full file from an oversized one: with limit 4, a 4-byte file
  // reads 4 and passes, a longer one reads 5 and is refused.
  std::string text(limit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > limit) {
    fail(path.string() + " is larger than any game record");
    return std::nullopt;
  }
  return text;
}

}  // namespace GameRecords
