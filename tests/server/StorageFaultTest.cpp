// The disk fills under a running server. The file-size limit makes every write past the
// first byte fail with EFBIG, as a full disk fails them with ENOSPC: the store's errors are
// real SQLite errors, from a real file, with no privileges needed.
#include "OnlineFixture.h"
#include "PortalBrowser.h"

#include "net/records/GameResult.h"
#include "server/Token.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

using namespace servertest;

namespace {

class DiskFull {
 public:
  DiskFull() {
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of killing the process
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit full = saved_;
    full.rlim_cur = 1;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  }
  ~DiskFull() { Free(); }
  void Free() {
    if (freed_) return;
    freed_ = true;
    setrlimit(RLIMIT_FSIZE, &saved_);
  }

 private:
  rlimit saved_{};
  bool   freed_ = false;
};

class StorageFaultTest : public OnlineFixture {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vesk-full-" + server::RandomHex(6));
    std::filesystem::create_directories(dir_);
    auto s             = Settings();
    s.dbPath           = (dir_ / "server.db").string();
    s.rankedTimeLimitS = 0;  // only the grace period runs
    Build(s);
  }
  void TearDown() override {
    services.reset();
    std::filesystem::remove_all(dir_);
  }
  int Status(const std::string& target, const std::string& body = "{}") {
    int status = 0;
    services->http.Handle(server::HttpRequest{"POST", target, body}, [&](server::HttpResponse r) { status = r.status; });
    return status;
  }
  std::filesystem::path dir_;
};

}  // namespace

TEST_F(StorageFaultTest, ALiveGameEndsInMemoryOnAFullDiskAndIsStoredWhenItFrees) {
  Online a = Player(), b = Player();
  Table  t = Start(a, b);
  PlayOne(t);
  const int whiteCoins = Coins(*t.white);
  {
    DiskFull full;
    EXPECT_EQ(Status("/api/v1/guest/generate"), 503) << "new accounts are refused with a clear error";
    PlayOne(t);  // the game goes on
    t.black->client.reset();
    scheduler->Advance(std::chrono::seconds(services->settings.disconnectGraceS + 1));
    auto ended = PushOf(t.white->client->Take(), "game_ended");
    ASSERT_TRUE(ended) << "the grace timer's result stands";
    EXPECT_EQ(QXNetwork::FromJson<QXNetwork::GameResult>((*ended)["result"]).rawStatus, "won");
    scheduler->Advance(server::Millis(20'000));  // retries fail quietly while the disk stays full
    EXPECT_EQ(Coins(*t.white), whiteCoins);
  }
  scheduler->Advance(server::Millis(5'000));
  EXPECT_GT(Coins(*t.white), whiteCoins) << "the result reached the store once it took writes again";
  EXPECT_EQ(services->accounts.Profile(t.white->id)->onlineStats.ranked.wins, 1);
  EXPECT_EQ(Status("/api/v1/guest/generate"), 200);
}

TEST_F(StorageFaultTest, APortalRegistrationOnAFullDiskIsAskedToComeBack) {
  auto    guest = services->accounts.CreateGuest();
  Browser browser{*services};
  browser.Open(guest.token, "&lang=es");
  {
    DiskFull full;
    auto     r = browser.Register("Alice", "alice@example.org", "correct horse", "correct horse");
    EXPECT_EQ(r.status, 503);
    EXPECT_FALSE(Header(r, "Retry-After").empty());
    EXPECT_NE(r.body.find("Inténtalo más tarde"), std::string::npos) << r.body;
  }
  browser.Get("/portal");
  EXPECT_EQ(browser.Register("Alice", "alice@example.org", "correct horse", "correct horse").status, 200)
      << "the same form goes through once the disk frees";
  EXPECT_FALSE(services->accounts.Account(guest.id)->guest);
}
