// Hostile clients against a real server on loopback: each attack comes from one address (or
// one account), and a healthy client from another address keeps being served. Loopback
// answers for all of 127.0.0.0/8, so each client binds its own source address.
#include "server/Server.h"
#include "server/Services.h"
#include "server/SqliteStore.h"
#include "server/Token.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <thread>

namespace {

namespace net       = boost::asio;
namespace beast     = boost::beast;
namespace http      = beast::http;
namespace websocket = beast::websocket;
using tcp           = net::ip::tcp;
using namespace std::chrono_literals;
using server::Json;

// The server on its own thread, as in production: one io_context.
class LiveServer {
 public:
  // Everything is built and started before the thread begins to run the io_context, so the set-up
  // cannot race with handlers. From then on the server is only reached by posting to that context.
  explicit LiveServer(server::ServerSettings s)
      : dir_(std::filesystem::temp_directory_path() / ("vesk-hostile-" + server::RandomHex(6))) {
    std::filesystem::create_directories(dir_);
    s.listen   = "127.0.0.1";
    // Port 0 lets the system pick a free port, so parallel runs do not clash; Start() returns the
    // one chosen.
    s.port     = 0;
    s.dbPath   = (dir_ / "server.db").string();
    services_  = std::make_shared<server::Services>(s, std::shared_ptr<server::Scheduler>(server::MakeAsioScheduler(ioc_)),
                                                   nullptr);
    server_    = std::make_unique<server::Server>(ioc_, services_);
    port       = server_->Start();
    thread_    = std::thread([this] { ioc_.run(); });
  }
  // Shutdown goes in steps: stop the server on its own thread, give open connections about two
  // seconds to close, end the loop and join the thread, and only then destroy the objects its
  // handlers use.
  ~LiveServer() {
    std::promise<void> stopped;
    net::post(ioc_, [&] {
      server_->Stop();
      stopped.set_value();
    });
    // The posted handler refers to the local promise, so the destructor must not go on until it
    // has run.
    stopped.get_future().wait();
    // Closing handshakes finish; whatever is left after that is cut.
    for (int i = 0; i < 200 && Connections() > 0; ++i) std::this_thread::sleep_for(10ms);
    guard_.reset();
    ioc_.stop();
    thread_.join();
    server_.reset();
    services_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Asks on the server's thread and blocks for the answer. It needs the loop to be running, and
  // calling it from that thread would wait forever.
  std::size_t Connections() {
    std::promise<std::size_t> n;
    net::post(ioc_, [&] { n.set_value(server_->connections()); });
    return n.get_future().get();
  }

  // Lets a test open the same database through a second store while the server runs.
  std::string Db() const { return (dir_ / "server.db").string(); }

  std::uint16_t port = 0;

 private:
  std::filesystem::path                                    dir_;
  net::io_context                                          ioc_{1};
  // Keeps run() from returning when the server has no work pending for a moment.
  net::executor_work_guard<net::io_context::executor_type> guard_{ioc_.get_executor()};
  std::shared_ptr<server::Services>                        services_;
  std::unique_ptr<server::Server>                          server_;
  std::thread                                              thread_;
};

// Clients run their asynchronous steps here, each with a deadline, so no test can hang.
class Clients {
 public:
  // Runs one asynchronous step to its end; timed_out when nothing happened for a long while.
  template <class Start>
  beast::error_code Await(Start start, std::chrono::seconds limit = 20s) {
    std::optional<beast::error_code> out;
    // The handler ignores what follows the error code, so the same function serves writes and
    // reads, which also pass a byte count, and timers and handshakes, which do not.
    start([&](beast::error_code ec, auto&&...) { out = ec; });
    // An io_context that ran out of work counts as stopped, and running it again would return at
    // once without this.
    io.restart();
    auto until = std::chrono::steady_clock::now() + limit;
    while (!out && std::chrono::steady_clock::now() < until) io.run_one_for(100ms);
    return out.value_or(net::error::timed_out);
  }

  // Binding before connecting fixes the source address the server sees, which is how one test
  // process plays several clients. Port 0 leaves the source port to the system.
  beast::tcp_stream Connect(const char* from, std::uint16_t port) {
    tcp::socket s(io);
    s.open(tcp::v4());
    s.bind(tcp::endpoint(net::ip::make_address(from), 0));
    s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    return beast::tcp_stream(std::move(s));
  }

  http::response<http::string_body> Request(const char* from, std::uint16_t port, const std::string& raw) {
    auto stream = Connect(from, port);
    // One deadline of 20 seconds covers both the write and the read below.
    stream.expires_after(20s);
    http::response<http::string_body> res;
    if (Await([&](auto h) { net::async_write(stream, net::buffer(raw), h); })) return res;
    beast::flat_buffer buffer;
    // A failed read gives status 0, which matches none of the statuses the tests expect.
    if (Await([&](auto h) { http::async_read(stream, buffer, res, h); })) res.result(0);
    return res;
  }

  // Asks the server to close the connection after its answer, so finished requests do not count
  // long against an address's share of connections.
  http::response<http::string_body> Post(const char* from, std::uint16_t port, const std::string& target,
                                         const std::string& body = "{}") {
    return Request(from, port,
                   "POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  }

  // Creates an account over HTTP and returns its token. Each call uses up some of the address's
  // guest allowance, which is why tests spread their calls over several addresses.
  std::string Guest(const char* from, std::uint16_t port) {
    auto res = Post(from, port, "/api/v1/guest/generate");
    EXPECT_EQ(res.result_int(), 200) << res.body();
    return Json::parse(res.body(), nullptr, false).value("device_token", "");
  }

  using Ws = websocket::stream<beast::tcp_stream>;
  // Opens a socket; on a refused upgrade returns null and the status the server gave.
  std::unique_ptr<Ws> Open(const char* from, std::uint16_t port, const std::string& token, int* refusedWith = nullptr) {
    auto ws = std::make_unique<Ws>(Connect(from, port));
    websocket::response_type res;
    auto ec = Await([&](auto h) {
      ws->async_handshake(res, "127.0.0.1", "/socket/websocket?vsn=2.0.0&token=" + token, h);
    });
    // When the upgrade is refused, res holds the server's ordinary HTTP answer, whose status is
    // passed on; 0 stands for success.
    if (refusedWith) *refusedWith = ec ? res.result_int() : 0;
    return ec ? nullptr : std::move(ws);
  }

  beast::error_code Send(Ws& ws, const Json& frame) {
    std::string text = frame.dump();
    return Await([&](auto h) { ws.async_write(net::buffer(text), h); });
  }
  // The next frame, or the error that ended the socket.
  beast::error_code Read(Ws& ws, Json* frame = nullptr, std::chrono::seconds limit = 20s) {
    beast::flat_buffer buffer;
    auto               ec = Await([&](auto h) { ws.async_read(buffer, h); }, limit);
    if (!ec && frame) *frame = Json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
    return ec;
  }
  // Reads until the reply to `ref` arrives.
  Json Reply(Ws& ws, const std::string& ref) {
    // A frame is [join ref, ref, topic, event, payload]. Pushes and replies to other refs are
    // dropped on the way. If the socket ends first, the null result has no "status", so the
    // caller's comparison with "ok" fails.
    Json frame;
    while (!Read(ws, &frame))
      if (frame.is_array() && frame.size() == 5 && frame[1] == ref && frame[3] == "phx_reply") return frame[4];
    return Json();
  }

  net::io_context io;
};

// Bots answer without a pause. The other settings keep their defaults, and each test then tightens
// the limit it is about.
server::ServerSettings Quiet() {
  server::ServerSettings s;
  s.botThinkMinMs = s.botThinkMaxMs = 0;
  return s;
}

}  // namespace

TEST(HostileClients, SlowHttpConnectionsFromOneAddressLeaveOtherAddressesServed) {
  auto s                     = Quiet();
  s.maxConnectionsPerAddress = 4;
  LiveServer server(s);
  Clients    c;
  // Each sends half a request and then nothing, holding its connection open.
  std::vector<beast::tcp_stream> slow;
  // The requests lack the blank line that ends the headers, so the server goes on waiting for the
  // rest.
  for (int i = 0; i < 12; ++i) {
    slow.push_back(c.Connect("127.0.0.1", server.port));
    const std::string half = "POST /api/v1/guest/generate HTTP/1.1\r\nHost: x\r\n";
    ASSERT_FALSE(c.Await([&](auto h) { net::async_write(slow.back(), net::buffer(half), h); }));
  }
  // Those past the address's share are closed at once; the first four are kept waiting.
  std::atomic<int> closed{0}, pending{12};
  // Twelve reads are pending at once, so each needs a buffer of its own that lives until the loop
  // below is done.
  std::vector<std::array<char, 16>> buffers(slow.size());
  for (std::size_t i = 0; i < slow.size(); ++i) {
    slow[i].expires_after(3s);
    slow[i].async_read_some(net::buffer(buffers[i]), [&](beast::error_code ec, std::size_t) {
      // A timeout means the server kept the connection open for the full three seconds; any other
      // result means it ended it.
      closed += ec != beast::error::timeout;
      --pending;
    });
  }
  c.io.restart();
  while (pending > 0) c.io.run_one_for(100ms);
  // Twelve connections less the four allowed leaves eight closed.
  EXPECT_EQ(closed, 8);

  // The four slow connections are still open at this point, so these requests are served while the
  // first address holds its full share.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c.Post("127.0.0.2", server.port, "/api/v1/guest/generate").result_int(), 200) << i;
}

TEST(HostileClients, GuestAccountsAreLimitedPerAddress) {
  auto s                    = Quiet();
  s.guestsPerAddressPerHour = 12;  // two at once, then one each five minutes
  LiveServer server(s);
  Clients    c;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(c.Post("127.0.0.4", server.port, "/api/v1/guest/generate").result_int(), 200) << i;
  auto refused = c.Post("127.0.0.4", server.port, "/api/v1/guest/generate");
  EXPECT_EQ(refused.result_int(), 429);
  // Twelve guests an hour is one every 3600 / 12 = 300 seconds, the wait the header announces once
  // the first two are spent.
  EXPECT_EQ(refused[http::field::retry_after], "300");
  EXPECT_EQ(c.Post("127.0.0.5", server.port, "/api/v1/guest/generate").result_int(), 200) << "another address is not held back";
}

TEST(HostileClients, SocketsPerAccountAreCapped) {
  auto s                 = Quiet();
  s.maxSocketsPerAccount = 2;
  LiveServer server(s);
  Clients    c;
  std::string hoarder = c.Guest("127.0.0.6", server.port);
  auto        first   = c.Open("127.0.0.6", server.port, hoarder);
  // Both sockets use the same token from different addresses, so a limit per address could not
  // explain the refusal that follows.
  auto        second  = c.Open("127.0.0.7", server.port, hoarder);
  ASSERT_TRUE(first && second);
  int  status = 0;
  auto third  = c.Open("127.0.0.8", server.port, hoarder, &status);
  EXPECT_FALSE(third);
  EXPECT_EQ(status, 429) << "the account's share is taken, whatever the address";
  EXPECT_TRUE(c.Open("127.0.0.6", server.port, c.Guest("127.0.0.9", server.port))) << "another account still gets in";
  first.reset();  // a closed socket gives its place back, once the server has seen it go
  bool back = false;
  // The server notices the dropped connection in its own time, so the test tries up to 100 times
  // with 50 ms between attempts instead of trusting a single fixed wait.
  for (int i = 0; i < 100 && !back; ++i) {
    back = c.Open("127.0.0.6", server.port, hoarder) != nullptr;
    net::steady_timer pause(c.io, 50ms);
    if (!back) c.Await([&](auto h) { pause.async_wait(h); });
  }
  EXPECT_TRUE(back);
}

TEST(HostileClients, SocketsThatNeverJoinOrFallSilentAreClosedWhileHeartbeatingOnesStay) {
  auto s        = Quiet();
  // The two limits differ so that each can be seen alone: one second to join a topic, two seconds
  // without a frame.
  s.socketJoinS = 1;
  s.socketIdleS = 2;
  LiveServer server(s);
  Clients    c;
  auto never   = c.Open("127.0.0.10", server.port, c.Guest("127.0.0.10", server.port));
  auto silent  = c.Open("127.0.0.11", server.port, c.Guest("127.0.0.11", server.port));
  auto healthy = c.Open("127.0.0.12", server.port, c.Guest("127.0.0.12", server.port));
  ASSERT_TRUE(never && silent && healthy);
  // Both sockets join a topic, so the join limit no longer concerns them and only silence can
  // close them.
  for (auto* ws : {silent.get(), healthy.get()}) {
    ASSERT_FALSE(c.Send(*ws, Json::array({"1", "1", "matchmaking:lobby", "phx_join", Json::object()})));
    ASSERT_EQ(c.Reply(*ws, "1")["status"], "ok");
  }
  // This error means a proper close frame arrived, so the code and reason checked next come from
  // the server and not from a broken connection.
  EXPECT_EQ(c.Read(*never), websocket::error::closed);
  EXPECT_EQ(never->reason().code, websocket::close_code::policy_error);
  EXPECT_EQ(never->reason().reason, "no topic joined");

  // The healthy client heartbeats through the silent one's time-out and stays.
  auto until = std::chrono::steady_clock::now() + 3s;
  // Three seconds of heartbeats, one about every half second, outlast the two-second idle limit.
  // Refs start at 2 because the join used 1.
  for (int ref = 2; std::chrono::steady_clock::now() < until; ++ref) {
    ASSERT_FALSE(c.Send(*healthy, Json::array({nullptr, std::to_string(ref), "phoenix", "heartbeat", Json::object()})));
    ASSERT_EQ(c.Reply(*healthy, std::to_string(ref))["status"], "ok");
    net::steady_timer pause(c.io, 500ms);
    c.Await([&](auto h) { pause.async_wait(h); });
  }
  // The silent socket was not read during the loop, so the close frame sent meanwhile is only
  // picked up here.
  EXPECT_EQ(c.Read(*silent), websocket::error::closed);
  EXPECT_EQ(silent->reason().reason, "idle");
}

TEST(HostileClients, BodiesFramedByUnknownTransferCodingsAreRefused) {
  LiveServer server(Quiet());
  Clients    c;
  struct Case {
    const char* framing;
    const char* body;
    int         status;
  };
  // The refused cases carry a correct Content-Length and body, so the unknown coding alone must
  // cause the 400. In the chunked case, "2" is the size of the chunk "{}" and "0" ends the body.
  const Case cases[] = {
      {"Transfer-Encoding: xchunked\r\nContent-Length: 2\r\n", "{}", 400},
      {"Transfer-Encoding: gzip\r\nContent-Length: 2\r\n", "{}", 400},
      {"Transfer-Encoding: chunked\r\n", "2\r\n{}\r\n0\r\n\r\n", 200},
      {"Content-Length: 2\r\n", "{}", 200},
  };
  int n = 0;
  for (const Case& k : cases) {
    // A separate address for each case keeps the guest limit per address from affecting the
    // status.
    std::string from = "127.0.1." + std::to_string(++n);
    auto res = c.Request(from.c_str(), server.port,
                         std::string("POST /api/v1/guest/generate HTTP/1.1\r\nHost: x\r\nConnection: close\r\n") + k.framing +
                             "\r\n" + k.body);
    EXPECT_EQ(res.result_int(), k.status) << k.framing;
  }
}

TEST(HostileClients, ARevokedTokensOpenSocketIsClosed) {
  auto s          = Quiet();
  // Open sockets have their token checked again every second, so the test does not have to wait
  // long for the revocation to show.
  s.tokenRecheckS = 1;
  LiveServer  server(s);
  Clients     c;
  std::string token = c.Guest("127.0.2.1", server.port);
  auto        ws    = c.Open("127.0.2.1", server.port, token);
  auto        other = c.Open("127.0.2.2", server.port, c.Guest("127.0.2.2", server.port));
  ASSERT_TRUE(ws && other);
  // Joining a topic keeps both sockets clear of the limit on sockets that never join.
  for (auto* w : {ws.get(), other.get()}) {
    ASSERT_FALSE(c.Send(*w, Json::array({"1", "1", "matchmaking:lobby", "phx_join", Json::object()})));
    ASSERT_EQ(c.Reply(*w, "1")["status"], "ok");
  }
  {
    // As the administrator does, from another process: through the file.
    server::SqliteStore admin(server.Db());
    // The database holds only the token's hash, so the account is looked up by that.
    auto                id = admin.FindByTokenHash(server::HashToken(token));
    ASSERT_TRUE(id);
    // The result is the number of tokens revoked, and this guest has exactly one.
    ASSERT_EQ(admin.RevokeTokensOf(admin.LoadAccount(*id)->username.value()), 1);
  }
  // The running server was told nothing directly and must find the change in the database; the
  // read allows 20 seconds for it.
  EXPECT_EQ(c.Read(*ws), websocket::error::closed);
  EXPECT_EQ(ws->reason().reason, "token revoked");
  ASSERT_FALSE(c.Send(*other, Json::array({nullptr, "2", "phoenix", "heartbeat", Json::object()})));
  EXPECT_EQ(c.Reply(*other, "2")["status"], "ok") << "other players' sockets stay";
}
