/*
 * Checks the preference store in its in-memory and SQLite forms. One parameterised suite runs the
 * same key and value checks on both, and the SQLite tests add reopening, file permissions and an
 * unreadable database. Each fixture works in a directory of its own and removes it afterwards. The
 * last test checks how environment variables choose the default data directory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Paths.h"
#include "engine/Preferences.h"

namespace fs = std::filesystem;

namespace {

// Returns a path that does not exist yet, so the store has to create it. The tag and process id
// keep test processes running at the same time apart.
fs::path FreshDir(const std::string& tag) {
  fs::path dir = fs::temp_directory_path() / ("vesk-prefs-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir;
}

// The mask drops the file type bits and keeps the permissions. If stat fails, the failure is
// recorded and the zeroed struct gives 0.
unsigned Mode(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

// Values that would break a store that splices text into SQL.
const std::string kTrickyKeys[] = {
    "plain", "it's", "a\"b", "x'); DROP TABLE preferences; --", "tolvaran:v9:app-settings", "", "ü•🙂", std::string("nul\0byte", 8),
};

class BothStores : public ::testing::TestWithParam<const char*> {
 protected:
  fs::path dir = FreshDir(GetParam());
  std::unique_ptr<engine::Preferences> Open() {
    return std::string(GetParam()) == "sqlite" ? engine::Preferences::OpenSqlite(dir) : engine::Preferences::InMemory();
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_P(BothStores, SetGetDeleteWithTrickyKeysAndValues) {
  auto prefs = Open();
  for (const std::string& key : kTrickyKeys) {
    SCOPED_TRACE(key);
    // Checked before each write, so it also shows that no earlier key is mistaken for this one.
    EXPECT_FALSE(prefs->HasKey(key));
    EXPECT_EQ(prefs->GetString(key), std::nullopt);
    prefs->SetString(key, key + "=" + key);
    EXPECT_TRUE(prefs->HasKey(key));
    EXPECT_EQ(prefs->GetString(key), key + "=" + key);
  }
  prefs->SetString("plain", "");
  EXPECT_EQ(prefs->GetString("plain"), "");  // empty is a value, not absence
  prefs->DeleteKey("it's");
  EXPECT_FALSE(prefs->HasKey("it's"));
  // Deleting a key that was never set must do no harm.
  prefs->DeleteKey("never-there");
  prefs->Flush();
  EXPECT_EQ(prefs->GetString("x'); DROP TABLE preferences; --"),
            std::string("x'); DROP TABLE preferences; --=x'); DROP TABLE preferences; --"));
}

INSTANTIATE_TEST_SUITE_P(Stores, BothStores, ::testing::Values("memory", "sqlite"));

class SqliteStore : public ::testing::Test {
 protected:
  fs::path dir = FreshDir("sqlite");
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(SqliteStore, FlushedValuesSurviveReopen) {
  {
    auto prefs = engine::Preferences::OpenSqlite(dir);
    for (const std::string& key : kTrickyKeys) prefs->SetString(key, "v:" + key);
    prefs->SetString("gone", "soon");
    // This flush stores "gone" and the first "plain", so the second one has to delete and replace
    // saved rows, not just drop pending changes.
    prefs->Flush();
    prefs->DeleteKey("gone");
    prefs->SetString("plain", "second");
    prefs->Flush();
  }
  auto prefs = engine::Preferences::OpenSqlite(dir);
  EXPECT_EQ(prefs->GetString("plain"), "second");
  // The length of 8 counts the NUL in the middle (3 + 1 + 4). Without it the string would end
  // after "nul".
  EXPECT_EQ(prefs->GetString(std::string("nul\0byte", 8)), "v:" + std::string("nul\0byte", 8));
  EXPECT_EQ(prefs->GetString("x'); DROP TABLE preferences; --"), "v:x'); DROP TABLE preferences; --");
  EXPECT_FALSE(prefs->HasKey("gone"));
}

TEST_F(SqliteStore, FlushWritesWithoutClosing) {
  auto writer = engine::Preferences::OpenSqlite(dir);
  writer->SetString("k", "v");
  writer->Flush();
  auto reader = engine::Preferences::OpenSqlite(dir);  // a second connection sees the commit
  EXPECT_EQ(reader->GetString("k"), "v");
}

TEST_F(SqliteStore, DirectoryAndFileAreOwnerOnly) {
  fs::path nested = dir / "deeper" / "vesk";
  ::umask(022);
  // Under a umask of 022, new directories would normally get 0755 and new files 0644, so the store
  // must set the tighter modes itself, on the parent directory it creates as well.
  auto prefs = engine::Preferences::OpenSqlite(nested);
  prefs->SetString("k", "v");
  prefs->Flush();
  EXPECT_EQ(Mode(nested), 0700u);
  EXPECT_EQ(Mode(dir / "deeper"), 0700u);
  EXPECT_EQ(Mode(nested / "preferences.db"), 0600u);
}

TEST_F(SqliteStore, LoosePermissionsAreTightenedOnOpen) {
  fs::create_directories(dir);
  ::chmod(dir.c_str(), 0755);
  { std::ofstream(dir / "preferences.db"); }
  ::chmod((dir / "preferences.db").c_str(), 0644);
  // SQLite accepts an empty file as an empty database, so this open succeeds and only the modes
  // have to change.
  auto prefs = engine::Preferences::OpenSqlite(dir);
  EXPECT_EQ(Mode(dir), 0700u);
  EXPECT_EQ(Mode(dir / "preferences.db"), 0600u);
}

TEST_F(SqliteStore, UnusableFileIsAClearError) {
  fs::create_directories(dir);
  {
    std::ofstream junk(dir / "preferences.db");
    // These bytes lack the header of an SQLite database. The size check below then shows that the
    // failed open did not replace or shorten the file.
    junk << std::string(4096, 'x');
  }
  EXPECT_THROW(engine::Preferences::OpenSqlite(dir), std::runtime_error);
  // Nothing stored is thrown away.
  EXPECT_EQ(fs::file_size(dir / "preferences.db"), 4096u);
}

TEST(DataDirectory, FollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied because a later setenv may invalidate the pointer from getenv. After this, saved only
  // tells whether the variable was set.
  std::string keep = saved ? saved : "";
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(engine::Paths::DefaultDataDirectory(), fs::path("/srv/data/vesk"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", "/home/someone", 1);
  // A relative XDG_DATA_HOME is ignored, and the path falls back to .local/share under HOME.
  EXPECT_EQ(engine::Paths::DefaultDataDirectory(), fs::path("/home/someone/.local/share/vesk"));
  // Unset and empty are different states, so a variable that was absent is removed again.
  if (saved)
    ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
