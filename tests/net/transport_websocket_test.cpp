// The Beast WebSocket transport against a small WebSocket server on 127.0.0.1 in this
// process (its own thread, blocking calls), the client polled from the test thread.
#include <gtest/gtest.h>

// GCC 12 reports a false maybe-uninitialized inside Boost 1.74's HTTP request parser,
// which the in-test server instantiates.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "net/transport/FailureLog.h"
#include "net/transport/IoLoop.h"
#include "net/transport/SocketTransport.h"
#include "net/transport/WebSocketClient.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// Polls the client's loop until `done` holds; the deadline only guards against hanging.
bool PollUntil(const std::function<bool()>& done, std::chrono::seconds deadline = 10s) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    IoLoop::Poll();
    // The short sleep keeps the loop from spinning and leaves time for the server thread.
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Serves one connection and then ends its thread. It already listens when the constructor returns,
// so a client may connect before the thread reaches accept.
class TestServer {
 public:
  // Echo completes the upgrade and returns each text with a prefix, Refuse403 answers the upgrade
  // with an HTTP error, and Silent starts no thread. With Silent the system still completes the
  // TCP connection from the listen queue, but no upgrade answer follows.
  enum class Mode { Echo, Refuse403, Silent };

  explicit TestServer(Mode mode) : acceptor_(context_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    // Port 0 was bound, so the real number has to be read back, and before the thread starts using
    // the acceptor.
    port = acceptor_.local_endpoint().port();
    if (mode != Mode::Silent) thread_ = std::thread([this, mode] { Serve(mode); });
  }
  // The join waits for Serve to return, and an echo loop blocked in read returns only when its
  // connection ends. Tests therefore declare the server before the client, so that the client is
  // destroyed first.
  ~TestServer() {
    beast::error_code ignored;
    acceptor_.close(ignored);
    if (thread_.joinable()) thread_.join();
  }

  std::string URL(const std::string& target = "/socket/websocket?token=abc&vsn=2.0.0") const {
    return "ws://127.0.0.1:" + std::to_string(port) + target;
  }

  unsigned short port = 0;
  std::atomic<bool> sawTarget{false};
  std::string target;  // written before sawTarget

 private:
  void Serve(Mode mode) {
    // An exception leaving a thread function would terminate the whole test program, so a dropped
    // connection has to be caught here.
    try {
      tcp::socket socket(context_);
      acceptor_.accept(socket);
      beast::flat_buffer buffer;
      http::request<http::string_body> request;
      // The upgrade request is read as plain HTTP first, so its target can be recorded and the
      // upgrade refused. Its bytes are then gone from the socket, which is why accept below is
      // given the parsed request.
      http::read(socket, buffer, request);
      target = std::string(request.target());
      sawTarget = true;
      if (mode == Mode::Refuse403) {
        http::response<http::string_body> res(http::status::forbidden, request.version());
        res.body() = R"({"error":"unknown token"})";
        // Sets the content length from the body, so the client can tell where the response ends.
        res.prepare_payload();
        http::write(socket, res);
        return;
      }
      websocket::stream<tcp::socket> ws(std::move(socket));
      ws.accept(request);
      for (;;) {
        beast::flat_buffer in;
        ws.read(in);
        const std::string text = beast::buffers_to_string(in.data());
        if (text == "close please") {
          ws.close(websocket::close_reason(static_cast<websocket::close_code>(4000), "bye"));
          beast::flat_buffer drain;
          beast::error_code ec;
          ws.read(drain, ec);  // until the client answers the close
          return;
        }
        ws.text(true);
        // The temporary string lives until the end of this statement, and the blocking write is
        // done with it by then.
        ws.write(asio::buffer("echo:" + text));
      }
    } catch (const std::exception&) {
      // The client went away: the test decides what that means.
    }
  }

  // Members are built in this order: the acceptor needs the context, and the thread uses both.
  asio::io_context context_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

// Records the callbacks so tests can check their number, order and arguments. The lambdas capture
// `this`, so an Events object must outlive the transport and must not be moved.
struct Events {
  int opens = 0;
  std::vector<std::string> messages;
  std::vector<std::pair<int, std::string>> closes;
  std::vector<phoenix::TransportError> errors;

  phoenix::ConnectionRequest Request(const std::string& url) {
    phoenix::ConnectionRequest r;
    r.url = url;
    r.onOpen = [this](phoenix::Transport&) { ++opens; };
    r.onClose = [this](phoenix::Transport&, int code, const std::string& reason) { closes.emplace_back(code, reason); };
    r.onError = [this](phoenix::Transport&, const phoenix::TransportError& e) { errors.push_back(e); };
    r.onMessage = [this](phoenix::Transport&, const std::string& text) { messages.push_back(text); };
    return r;
  }
};

TEST(WebSocketTransportTest, ConnectsExchangesTextFramesBothWaysInOrderAndSeesTheServerClose) {
  TestServer server(TestServer::Mode::Echo);
  Events events;
  SocketTransportFactory factory;
  auto transport = factory.Build(events.Request(server.URL()));
  EXPECT_EQ(transport->State(), phoenix::TransportState::Closed);  // nothing connected yet
  transport->Connect();
  // Connect only starts the work. The state changes at once, but onOpen has to wait for the loop
  // to be polled.
  EXPECT_EQ(transport->State(), phoenix::TransportState::Connecting);
  ASSERT_TRUE(PollUntil([&] { return events.opens == 1; }));
  EXPECT_EQ(transport->State(), phoenix::TransportState::Open);
  // The server thread wrote this before it accepted the upgrade, and the client reports open only
  // after that answer, so the string is complete by now.
  EXPECT_EQ(server.target, "/socket/websocket?token=abc&vsn=2.0.0");

  // Several writes at once: one in flight, the rest queued, all delivered in order.
  for (int i = 0; i < 5; ++i) transport->Send("m" + std::to_string(i));
  ASSERT_TRUE(PollUntil([&] { return events.messages.size() == 5; }));
  EXPECT_EQ(events.messages, (std::vector<std::string>{"echo:m0", "echo:m1", "echo:m2", "echo:m3", "echo:m4"}));

  transport->Send("close please");
  ASSERT_TRUE(PollUntil([&] { return !events.closes.empty(); }));
  EXPECT_EQ(events.closes[0], (std::pair<int, std::string>{4000, "bye"}));
  // A close with a code and a reason is reported once, through onClose, and not as an error too.
  EXPECT_TRUE(events.errors.empty());
  EXPECT_EQ(transport->State(), phoenix::TransportState::Closed);
}

TEST(WebSocketTransportTest, ClientCloseEndsTheConnectionWithoutCallbacks) {
  TestServer server(TestServer::Mode::Echo);
  Events events;
  SocketTransportFactory factory;
  auto transport = factory.Build(events.Request(server.URL()));
  transport->Connect();
  ASSERT_TRUE(PollUntil([&] { return events.opens == 1; }));
  transport->Close();
  EXPECT_EQ(transport->State(), phoenix::TransportState::Closing);
  ASSERT_TRUE(PollUntil([&] { return transport->State() == phoenix::TransportState::Closed; }));
  // Dropping the transport and polling on gives late completions a chance to run. None of them may
  // reach the callbacks once the client itself has closed.
  transport.reset();
  for (int i = 0; i < 20; ++i) IoLoop::Poll();
  EXPECT_TRUE(events.closes.empty());
  EXPECT_TRUE(events.errors.empty());
}

TEST(WebSocketTransportTest, RefusedUpgradeReportsTheHttpStatus) {
  TestServer server(TestServer::Mode::Refuse403);
  Events events;
  SocketTransportFactory factory;
  auto transport = factory.Build(events.Request(server.URL()));
  transport->Connect();
  ASSERT_TRUE(PollUntil([&] { return !events.errors.empty(); }));
  EXPECT_EQ(events.errors[0].httpStatus, 403);
  // The server was reached and answered over HTTP, so the kind is Web and not Socket.
  EXPECT_EQ(events.errors[0].exception.kind, NetException::Kind::Web);
  EXPECT_EQ(events.opens, 0);
  EXPECT_EQ(transport->State(), phoenix::TransportState::Closed);
}

TEST(WebSocketTransportTest, ServerThatNeverAnswersTimesOut) {
  TestServer server(TestServer::Mode::Silent);  // listens, never accepts or answers
  Events events;
  // Uses the client class directly, because the timeout is set there and 300 ms keeps the test
  // short. onMessage and onClose stay unset.
  WebSocketClient::Callbacks callbacks;
  callbacks.onError = [&](const phoenix::TransportError& e) { events.errors.push_back(e); };
  callbacks.onOpen = [&] { ++events.opens; };
  auto client = WebSocketClient::Make(server.URL(), callbacks);
  client->SetConnectTimeout(300ms);
  client->Connect();
  ASSERT_TRUE(PollUntil([&] { return !events.errors.empty(); }));
  // The expected value borrows the message from the actual error, so the comparison fixes the kind
  // and code but leaves the wording free.
  EXPECT_EQ(events.errors[0].exception, NetException::Socket(SocketErrorCode::TimedOut, events.errors[0].exception.message));
  // No response arrived, so there is no status to report.
  EXPECT_FALSE(events.errors[0].httpStatus);
  EXPECT_EQ(events.opens, 0);
  EXPECT_EQ(client->GetState(), WebSocketClient::State::Closed);
}

TEST(WebSocketTransportTest, FactoryGivesEachConnectionTheEightSecondConnectTimeout) {
  Events events;
  SocketTransportFactory factory;
  auto transport = factory.Build(events.Request("ws://127.0.0.1:9/socket/websocket"));
  // Never connects: the test only reads the timeout the factory configured. The pointer form of
  // the cast gives null for another transport type, which the assertion catches before the access.
  auto* adapter = dynamic_cast<SocketTransportAdapter*>(transport.get());
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->ws->ConnectTimeout(), std::chrono::milliseconds(8000));
}

TEST(WebSocketTransportTest, PlainWebSocketToAHostThatIsNotLoopbackIsRefused) {
  // Covers a host name and an address that are not loopback, a scheme that is not ws although the
  // host is loopback, and text that is no URL. All four must end in the same kind of error.
  for (const char* url : {"ws://example.com/socket/websocket", "ws://192.0.2.7:4000/socket/websocket",
                          "http://127.0.0.1/socket", "not a url"}) {
    SCOPED_TRACE(url);
    Events events;
    SocketTransportFactory factory;
    auto transport = factory.Build(events.Request(url));
    transport->Connect();
    EXPECT_TRUE(events.errors.empty());  // reported from the loop, never inside Connect
    ASSERT_TRUE(PollUntil([&] { return !events.errors.empty(); }));
    EXPECT_EQ(events.errors[0].exception.kind, NetException::Kind::Other);
    EXPECT_EQ(events.opens, 0);
  }
}

TEST(WebSocketTransportTest, RefusedConnectionIsASocketError) {
  unsigned short port = 0;
  {
    // Binding to port 0 finds a free port, and leaving the scope releases it, so a connection
    // attempt is refused at once and does not time out.
    asio::io_context context;
    tcp::acceptor probe(context, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    port = probe.local_endpoint().port();
  }  // closed: nobody listens there now
  Events events;
  SocketTransportFactory factory;
  auto transport = factory.Build(events.Request("ws://127.0.0.1:" + std::to_string(port) + "/socket/websocket"));
  transport->Connect();
  ASSERT_TRUE(PollUntil([&] { return !events.errors.empty(); }));
  EXPECT_EQ(events.errors[0].exception.kind, NetException::Kind::Socket);
  EXPECT_EQ(events.errors[0].exception.code, SocketErrorCode::ConnectionRefused);
}

// Every failure is written to the client's failure log with the step that failed.
TEST(WebSocketTransportTest, EveryFailureIsLoggedWithItsStep) {
  // The log callback and the search below share `lines`, so both take the lock, whichever thread
  // writes the log.
  std::mutex lock;
  std::vector<std::string> lines;
  transport::SetFailureLog([&](const std::string& line) {
    std::lock_guard<std::mutex> hold(lock);
    lines.push_back(line);
  });
  auto logged = [&](const std::string& part) {
    // The lock is held only while the lines are searched and is released before the next poll.
    // Held across the poll, it would block a callback that logs from inside it, since the mutex is
    // not recursive.
    return PollUntil([&] {
      std::lock_guard<std::mutex> hold(lock);
      for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
      return false;
    });
  };
  {
    TestServer refusing(TestServer::Mode::Refuse403);
    Events events;
    auto client = SocketTransportFactory().Build(events.Request(refusing.URL()));
    client->Connect();
    // The expected text names the host and the step, here the upgrade. What follows the colon is
    // left open.
    EXPECT_TRUE(logged("websocket 127.0.0.1 upgrade: "));
  }
  {
    TestServer silent(TestServer::Mode::Silent);
    WebSocketClient::Callbacks callbacks;
    auto client = WebSocketClient::Make(silent.URL(), callbacks);
    client->SetConnectTimeout(200ms);
    client->Connect();
    EXPECT_TRUE(logged("connect timed out"));
  }
  // The callback refers to local variables, so it has to be removed before they go. The checks
  // above use EXPECT and not ASSERT, because an early return would skip this line.
  transport::SetFailureLog(nullptr);
}

}  // namespace
