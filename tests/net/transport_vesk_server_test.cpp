// The client's whole network path against the real vesk-server on loopback: a guest token
// over HTTP, the socket with that token, the global channel of the player's profile.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "net/channel/QXChannel.h"
#include "net/http/AuthOperation.h"
#include "net/transport/IoLoop.h"
#include "net/transport/SocketTransport.h"
#include "phoenix_fakes.h"

namespace {

using namespace std::chrono_literals;
using Json = QXNetwork::Json;

// The condition is tested before the deadline and before polling, so one that already holds
// returns true at once. On a timeout the result is false, and callers assert on it.
bool PollUntil(const std::function<bool()>& done, std::chrono::seconds deadline = 15s) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    IoLoop::Poll();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// vesk-server on a free port with a database of its own, stopped by its pid.
class ServerProcess {
 public:
  // Asks for port 0, so the system picks a free one, and learns the number from the first line the
  // child prints. If fork fails, no child holds the write end, the read meets end of file and the
  // result is false as well.
  bool Start(const std::string& binary) {
    // The process id in the name keeps test processes that run in parallel from sharing one
    // database.
    dir_ = std::filesystem::temp_directory_path() / ("vesk-p1-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    const std::string db = (dir_ / "store.db").string();
    int out[2];
    if (::pipe(out) != 0) return false;
    pid_ = ::fork();
    // The child makes the pipe its standard output and drops both original descriptors. If exec
    // fails, _exit ends it without running the exit handlers or flushing the stdio buffers copied
    // from the test process.
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(binary.c_str(), binary.c_str(), "--port", "0", "--db", db.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its write end, so a child that dies before printing gives end of file
    // here and not an endless wait. The stream takes over the descriptor, and fclose closes it.
    FILE* stream = ::fdopen(out[0], "r");
    char line[256] = {};
    const bool got = std::fgets(line, sizeof line, stream) != nullptr;
    std::fclose(stream);
    if (!got) return false;
    // "listening on ADDR:PORT"
    const std::string text(line);
    const auto colon = text.rfind(':');
    if (text.rfind("listening on ", 0) != 0 || colon == std::string::npos) return false;
    port = std::stoi(text.substr(colon + 1));
    return port > 0;
  }
  // Also runs when a failed ASSERT leaves the test early. The pid check matters because kill with
  // -1 would signal every process it may reach. Waiting reaps the child and makes sure it has
  // ended before its database directory is deleted.
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    // The path is empty if Start was never called. The error_code overload keeps a failed removal
    // from throwing out of the destructor.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  int port = 0;

 private:
  pid_t pid_ = -1;
  std::filesystem::path dir_;
};

class Global final : public QXChannel {
 public:
  Global(const std::shared_ptr<phoenix::Socket>& socket, const std::string& profileId, Delegate* d)
      : QXChannel(socket, "global:" + profileId, Json{{"version", 4}}, d) {
    // Subscribed in the constructor, before anyone can call Join, so data pushed right after the
    // join is not missed. The handlers capture `this`, so the object has to stay where it was
    // built.
    Subscribe("on_account_data", [this](const Json& p) { account = p; });
    Subscribe("on_profile_data", [this](const Json& p) { profile = p; });
  }
  std::optional<Json> account, profile;
};

// Keeps the outcome of a join for the polling conditions to look at. Both fields stay empty until
// the server has answered.
struct Results final : QXChannel::Delegate {
  std::optional<Json> joined;
  std::optional<ChannelError> refused;
  void OnJoin(QXChannel&, const Json& r) override { joined = r; }
  void OnJoinError(QXChannel&, const ChannelError& e) override { refused = e; }
  void OnError(QXChannel&) override {}
  void OnClose(QXChannel&) override {}
};

// Real network transport combined with a manual executor for delayed work. No handle to the
// executor is kept, so these tests never advance it.
std::shared_ptr<phoenix::Socket> MakeSocket(int port, const std::string& token) {
  phoenix::Socket::Options options;
  options.endpoint = "ws://127.0.0.1:" + std::to_string(port) + "/socket";
  options.params = {{"token", token}};
  options.delayedExecutor = std::make_shared<phoenixtest::ManualExecutor>();
  options.transportFactory = std::make_shared<SocketTransportFactory>();
  return phoenix::Socket::Make(std::move(options));
}

TEST(VeskServerTest, GuestTokenSocketAndGlobalChannelOfTheProfile) {
  const std::string binary = std::string(VESK_BINARY_DIR) + "/server/vesk-server";
  if (!std::filesystem::exists(binary)) GTEST_SKIP() << "vesk-server is not built";
  ServerProcess server;
  ASSERT_TRUE(server.Start(binary));

  APIManager api("http://127.0.0.1:" + std::to_string(server.port) + "/api/v1");
  std::optional<std::string> token;
  AuthOperation auth([&](const std::string& t) { token = t; },
                     [&](const APIError& e) { ADD_FAILURE() << e.message; }, &api);
  auth.RegisterAsGuest();
  ASSERT_TRUE(PollUntil([&] { return token.has_value(); }));
  ASSERT_FALSE(token->empty());

  auto socket = MakeSocket(server.port, *token);
  bool opened = false;
  socket->OnOpen([&] { opened = true; });
  socket->Connect();
  ASSERT_TRUE(PollUntil([&] { return opened; }));

  // A fresh client does not know its profile id yet: the server names it.
  Results first;
  // The delegate is declared before its channel and so destroyed after it, which keeps the raw
  // pointer valid for the channel's whole life.
  Global unknown(socket, "unknown", &first);
  unknown.Join();
  ASSERT_TRUE(PollUntil([&] { return first.refused || first.joined; }));
  // The refusal is the expected outcome: its info carries the profile id that the second join
  // needs.
  ASSERT_TRUE(first.refused);
  EXPECT_EQ(first.refused->code, ChannelError::Code::Global_TopicMismatch);
  ASSERT_TRUE(first.refused->info && first.refused->info->contains("profile_uid"));
  const std::string uid = (*first.refused->info)["profile_uid"].get<std::string>();
  ASSERT_FALSE(uid.empty());

  Results second;
  Global mine(socket, uid, &second);
  mine.Join();
  // Waits for the join result and both data messages together, so their order does not matter. A
  // refusal without the data runs into the deadline and fails here.
  ASSERT_TRUE(PollUntil([&] { return (second.joined || second.refused) && mine.profile && mine.account; }));
  EXPECT_FALSE(second.refused);
  EXPECT_TRUE(mine.IsJoined());
  EXPECT_EQ((*mine.profile)["profile"]["uid"], uid);
  mine.Leave();
  socket->Disconnect();
}

TEST(VeskServerTest, UnknownTokenIsRefusedWithStatus403) {
  const std::string binary = std::string(VESK_BINARY_DIR) + "/server/vesk-server";
  if (!std::filesystem::exists(binary)) GTEST_SKIP() << "vesk-server is not built";
  ServerProcess server;
  ASSERT_TRUE(server.Start(binary));
  auto socket = MakeSocket(server.port, "no-such-token");
  // The refusal comes during the upgrade, so it shows up as a transport error with an HTTP status
  // and not as a channel join error.
  std::optional<phoenix::TransportError> error;
  socket->OnError([&](const phoenix::TransportError& e) { error = e; });
  socket->Connect();
  ASSERT_TRUE(PollUntil([&] { return error.has_value(); }));
  EXPECT_EQ(error->httpStatus, 403);
}

}  // namespace
