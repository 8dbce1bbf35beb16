// APIManager and AuthOperation against a small HTTP server on 127.0.0.1 in this process
// (raw sockets on its own thread); the client is polled from the test thread.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "net/http/APIManager.h"
#include "net/http/AuthOperation.h"
#include "net/transport/IoLoop.h"
#include "phoenix_fakes.h"

namespace {

using namespace std::chrono_literals;
using phoenixtest::LogCapture;
using Json = QXNetwork::Json;

// Sends real requests through the client and checks what arrives, what comes back and what is
// logged. PollUntil drives the client by polling IoLoop on the test thread until a condition holds
// or the deadline passes. Meanwhile HttpStub takes one connection at a time, records the request
// and sends the next queued response; a mutex guards the queue and the records, which both threads
// use. A response has to be queued before its request is answered, since an empty queue ends the
// connection without one. AuthTest gathers tokens and failures in an Outcome, and its Any tells a
// waiting test that a callback ran.
bool PollUntil(const std::function<bool()>& done, std::chrono::seconds deadline = 10s) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    IoLoop::Poll();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Answers each request with the next scripted response; records what it was sent.
class HttpStub {
 public:
  struct Seen {
    std::string head;  // request line and headers
    std::string body;
    // Set after the answer has been sent, when the client's end of stream is seen, so a test has
    // to poll for it.
    bool closedByClient = false;
  };

  HttpStub() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port stays 0 and the system picks a free one; getsockname then reads it back.
    // Runs side by side thus don't fight over a fixed port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 8);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    // Started in the body, because thread_ is declared before the flag, the mutex and the queues
    // that Serve uses. By now all of them are constructed, and the socket is listening.
    thread_ = std::thread([this] { Serve(); });
  }
  // The flag is set before Release, so a handler waiting in a hold wakes up and the loop then
  // ends. The listening socket is closed after the join, since the thread polls it until then.
  ~HttpStub() {
    stop_ = true;
    Release();
    thread_.join();
    ::close(fd_);
  }

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/api/v1"; }
  void Respond(std::string raw) {
    std::lock_guard lock(mutex_);
    responses_.push_back(std::move(raw));
  }
  // The length is counted in bytes of the body, so the client knows where the answer ends, and the
  // header announces that the connection is not reused.
  static std::string Response(int status, const std::string& message, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + message + "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }
  // The next answer waits until Release().
  void Hold() { held_ = true; }
  void Release() {
    // Changed under the lock that the waiting handler uses for its condition, so the wake-up can't
    // fall between its check and its sleep.
    std::lock_guard lock(mutex_);
    held_ = false;
    wake_.notify_all();
  }
  // Returns a copy made under the lock, as the server thread may add to the list at the same time.
  std::vector<Seen> Requests() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  std::size_t Count() { return Requests().size(); }

  unsigned short port = 0;

 private:
  void Serve() {
    while (!stop_) {
      pollfd ready{fd_, POLLIN, 0};
      // Waits at most 20 ms at a time, so an idle server notices stop_ soon after the destructor
      // sets it. Timeouts and errors simply go round again.
      if (::poll(&ready, 1, 20) <= 0) continue;
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      Handle(client);
      ::close(client);
    }
  }

  void Handle(int client) {
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    // A request may arrive in several pieces, so reading goes on until the blank line that ends
    // the headers is in the buffer. A client that disconnects earlier is not recorded.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    Seen seen;
    seen.head = data.substr(0, headEnd);
    std::size_t length = 0;
    // The 16 skips "Content-Length: " itself, and stoul stops at the line end. Without the header
    // the length stays 0, as for a GET, and no body is awaited.
    if (auto at = seen.head.find("Content-Length: "); at != std::string::npos) length = std::stoul(seen.head.substr(at + 16));
    // The 4 is the blank line's "\r\n\r\n". A body of "{}" is complete once headEnd + 6 bytes are
    // there, part of which may have come with the headers.
    while (data.size() < headEnd + 4 + length) {
      ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    seen.body = data.substr(headEnd + 4, length);
    {
      std::lock_guard lock(mutex_);
      // Recorded before the wait below, so a test can hold the answer and still see through Count
      // that the request has arrived.
      seen_.push_back(seen);
    }
    std::string raw;
    {
      std::unique_lock lock(mutex_);
      // The wait gives up the mutex while it sleeps, so the test thread can call Requests and
      // Release. Stopping also ends it.
      wake_.wait(lock, [&] { return !held_ || stop_; });
      // Nothing was scripted: the connection is closed without an answer.
      if (responses_.empty()) return;
      raw = responses_.front();
      responses_.pop_front();
    }
    ::send(client, raw.data(), raw.size(), MSG_NOSIGNAL);
    // The client keeps no idle connection: it closes after reading the answer.
    pollfd closed{client, POLLIN, 0};
    // A recv of 0 bytes means that the client closed its side. The two-second limit keeps a client
    // that stays connected from blocking the server thread for good.
    if (::poll(&closed, 1, 2000) > 0 && ::recv(client, buffer, sizeof buffer, 0) == 0) {
      std::lock_guard lock(mutex_);
      // The last record is this request's own, because connections are handled one after another.
      seen_.back().closedByClient = true;
    }
  }

  int fd_ = -1;
  std::thread thread_;
  // Atomic because the destructor sets it and Serve reads it without taking the mutex.
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool held_ = false;
  std::deque<std::string> responses_;
  std::vector<Seen> seen_;
};

struct Outcome {
  std::vector<std::string> tokens;
  std::vector<APIError> failures;
  // Counts callbacks, not contents: an empty token is still an element of the vector, so tests
  // with an empty token don't wait in vain.
  bool Any() const { return !tokens.empty() || !failures.empty(); }
};

class AuthTest : public ::testing::Test {
 protected:
  // Declared before api, whose initializer needs the port the stub has already been given, and
  // therefore also destroyed after it.
  HttpStub server;
  APIManager api{server.Base()};
  Outcome outcome;
  LogCapture log;

  // The callbacks write into the fixture and not into the operation, so a callback that comes
  // after the operation is cancelled or destroyed would still show in outcome.
  std::unique_ptr<AuthOperation> Operation() {
    return std::make_unique<AuthOperation>([this](const std::string& t) { outcome.tokens.push_back(t); },
                                           [this](const APIError& e) { outcome.failures.push_back(e); }, &api);
  }
};

TEST_F(AuthTest, GuestRegistrationPostsAnEmptyObjectAndPassesTheToken) {
  server.Respond(HttpStub::Response(200, "OK", R"({"device_token":"tk-1"})"));
  auto op = Operation();
  op->RegisterAsGuest();
  ASSERT_TRUE(PollUntil([&] { return outcome.Any(); }));
  EXPECT_EQ(outcome.tokens, std::vector<std::string>{"tk-1"});
  const auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  // The path of the base address is kept in front of the endpoint: "/api/v1" and "/guest/generate"
  // are joined.
  EXPECT_EQ(seen[0].head.substr(0, seen[0].head.find("\r\n")), "POST /api/v1/guest/generate HTTP/1.1");
  EXPECT_NE(seen[0].head.find("Content-Type: application/json"), std::string::npos);
  EXPECT_EQ(seen[0].body, "{}");
  // The line for the start shows the full address, the one for the end just the path.
  EXPECT_TRUE(log.Has(spdlog::level::info, "[HTTP]: Request. " + server.Base() + "/guest/generate"));
  EXPECT_TRUE(log.Has(spdlog::level::debug, "[HTTP]: Done. /api/v1/guest/generate"));
  // The token can be delivered before the server thread has noticed the close, so the flag is
  // awaited instead of read once.
  EXPECT_TRUE(PollUntil([&] { return server.Requests()[0].closedByClient; }));
}

TEST_F(AuthTest, EmptyOrMissingTokenIsLoggedAndStillPassedOn) {
  for (const char* body : {R"({"device_token":""})", R"({"device_token":null})", R"({})"}) {
    SCOPED_TRACE(body);
    // Emptied on each pass, as Any would otherwise be true from the previous body and end the wait
    // at once.
    outcome = {};
    server.Respond(HttpStub::Response(200, "OK", body));
    auto op = Operation();
    op->RegisterAsGuest();
    ASSERT_TRUE(PollUntil([&] { return outcome.Any(); }));
    // An empty string, null and a missing key all arrive as one empty token, through the success
    // callback and not as a failure.
    EXPECT_EQ(outcome.tokens, std::vector<std::string>{""});
    EXPECT_TRUE(log.Has(spdlog::level::err, "Received empty token from backend"));
  }
}

TEST_F(AuthTest, VerificationSendsTheTokenInTheBodyAndNeverLogsIt) {
  server.Respond(HttpStub::Response(200, "OK", R"({"device_token":"renewed-9"})"));
  auto op = Operation();
  op->VerifyToken("sekrit-token-42");
  ASSERT_TRUE(PollUntil([&] { return outcome.Any(); }));
  EXPECT_EQ(outcome.tokens, std::vector<std::string>{"renewed-9"});
  EXPECT_EQ(server.Requests()[0].body, R"({"token":"sekrit-token-42"})");
  // Looks through the captured log for part of the token sent and then for the one received, so
  // neither direction may print it.
  EXPECT_FALSE(log.Contains("sekrit"));
  EXPECT_FALSE(log.Contains("renewed-9"));
}

TEST_F(AuthTest, StatusOfThreeHundredOrMoreFailsWithTheReasonText) {
  server.Respond(HttpStub::Response(500, "Internal Server Error", R"({"error":"boom"})"));
  auto op = Operation();
  op->VerifyToken("t");
  ASSERT_TRUE(PollUntil([&] { return outcome.Any(); }));
  ASSERT_EQ(outcome.failures.size(), 1u);
  // Built from the status line. The "boom" in the body is not used.
  EXPECT_EQ(outcome.failures[0].message, "500 - Internal Server Error");
  EXPECT_EQ(outcome.failures[0].status, 500);
  EXPECT_TRUE(log.Has(spdlog::level::info, "[HTTP]: Error /api/v1/guest/verify. reason? 500 - Internal Server Error"));
  EXPECT_TRUE(outcome.tokens.empty());
}

TEST_F(AuthTest, AnswerThatIsNotAJsonObjectFails) {
  // The first body is no JSON at all; the second parses, but is an array. Both count as failures
  // in spite of status 200.
  for (const char* body : {"not json", "[1,2]"}) {
    SCOPED_TRACE(body);
    outcome = {};
    server.Respond(HttpStub::Response(200, "OK", body));
    auto op = Operation();
    op->RegisterAsGuest();
    ASSERT_TRUE(PollUntil([&] { return outcome.Any(); }));
    EXPECT_EQ(outcome.failures.size(), 1u);
    EXPECT_TRUE(outcome.tokens.empty());
  }
}

TEST_F(AuthTest, CancelWhileQueuedSendsNothingAndCallsNothing) {
  server.Respond(HttpStub::Response(200, "OK", R"({"device_token":"x"})"));
  auto op = Operation();
  op->RegisterAsGuest();
  // Nothing has polled the loop yet, so the request has not started, and cancelling can finish it
  // on the spot.
  ASSERT_EQ(op->activeTask->GetState(), HttpRequest::State::Queued);
  op->Cancel();
  EXPECT_EQ(op->activeTask->GetState(), HttpRequest::State::Finished);
  // Polls for at least 200 ms, so a request or callback that should not happen has time to show
  // itself. PollUntil does not fit, as there is no event to wait for.
  for (int i = 0; i < 200; ++i) {
    IoLoop::Poll();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(outcome.Any());
  EXPECT_EQ(server.Count(), 0u);
}

TEST_F(AuthTest, AbortWhileProcessingSuppressesBothCallbacks) {
  server.Hold();
  server.Respond(HttpStub::Response(200, "OK", R"({"device_token":"x"})"));
  auto op = Operation();
  op->RegisterAsGuest();
  // The stub records the request before it waits, so a count of 1 means that it has been sent and
  // its answer is still held.
  ASSERT_TRUE(PollUntil([&] { return server.Count() == 1; }));
  EXPECT_EQ(op->activeTask->GetState(), HttpRequest::State::Processing);
  op->Cancel();
  // Released after the cancel, so the server is free to answer a request that has already been
  // given up. Without this, silence would prove nothing but the hold.
  server.Release();
  for (int i = 0; i < 200; ++i) {
    IoLoop::Poll();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(outcome.Any());
}

TEST_F(AuthTest, DestroyingAnOperationCancelsItsRequest) {
  server.Hold();
  server.Respond(HttpStub::Response(200, "OK", R"({"device_token":"x"})"));
  auto op = Operation();
  op->RegisterAsGuest();
  ASSERT_TRUE(PollUntil([&] { return server.Count() == 1; }));
  // Destruction alone has to stop the request; Cancel is not called here.
  op.reset();
  server.Release();
  for (int i = 0; i < 200; ++i) {
    IoLoop::Poll();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(outcome.Any());
}

TEST_F(AuthTest, FinishedOperationIgnoresCancel) {
  server.Respond(HttpStub::Response(200, "OK", R"({"device_token":"x"})"));
  auto op = Operation();
  op->RegisterAsGuest();
  ASSERT_TRUE(PollUntil([&] { return outcome.Any(); }));
  // The task is kept after it has finished, so the call reaches a real request and must leave its
  // state alone instead of marking it aborted.
  op->Cancel();
  EXPECT_FALSE(op->activeTask->IsAborted());
}

TEST(APIManagerTest, RequestWithoutPayloadIsAGetWithOnlyTheContentType) {
  HttpStub server;
  server.Respond(HttpStub::Response(200, "OK", R"({"a":1})"));
  APIManager api(server.Base());
  RequestMeta meta("/ping");
  EXPECT_EQ(meta.method(), "GET");
  // Compares the whole map, so an extra default header would fail here.
  EXPECT_EQ(meta.headers, (std::map<std::string, std::string>{{"Content-Type", "application/json"}}));
  std::optional<Json> got;
  // The failure callback is null: a caller may leave out the one it does not need.
  api.Perform(meta, [&](const Json& j) { got = j; }, nullptr);
  ASSERT_TRUE(PollUntil([&] { return got.has_value(); }));
  EXPECT_EQ(*got, (Json{{"a", 1}}));
  const auto head = server.Requests()[0].head;
  EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET /api/v1/ping HTTP/1.1");
  EXPECT_EQ(server.Requests()[0].body, "");
}

TEST(APIManagerTest, PayloadIsCompactJson) {
  RequestMeta meta("/x");
  // Setting a payload is also what turns the request into a POST. The expected text has no space
  // between its parts; the one in "d e" belongs to the value.
  meta.SetPayload(Json{{"a", 1}, {"b", Json::array({1, 2})}, {"c", "d e"}});
  EXPECT_EQ(meta.method(), "POST");
  EXPECT_EQ(meta.payload, R"({"a":1,"b":[1,2],"c":"d e"})");
}

TEST(APIManagerTest, NoResponseFailsWithTheTransportError) {
  // Borrows a port from a stub that is destroyed at the end of the block, which leaves a number
  // that was free a moment ago and has no listener.
  unsigned short port = 0;
  {
    HttpStub probe;
    port = probe.port;
  }  // nobody listens there now
  LogCapture log;
  APIManager api("http://127.0.0.1:" + std::to_string(port) + "/api/v1");
  std::optional<APIError> failure;
  api.Perform(RequestMeta("/guest/generate").SetPayload(Json::object()), nullptr, [&](const APIError& e) { failure = e; });
  ASSERT_TRUE(PollUntil([&] { return failure.has_value(); }));
  ASSERT_TRUE(failure->exception);
  // The transport's own error travels in the exception, where a caller can look up its code. The
  // log line below carries a fixed reason instead.
  EXPECT_EQ(failure->exception->code, SocketErrorCode::ConnectionRefused);
  EXPECT_FALSE(failure->message.empty());
  EXPECT_TRUE(log.Has(spdlog::level::info, "[HTTP]: Error /api/v1/guest/generate. reason? Response is null"));
}

TEST(APIManagerTest, PlainHttpToAHostThatIsNotLoopbackIsRefused) {
  APIManager api("http://example.com/api/v1");
  std::optional<APIError> failure;
  api.Perform(RequestMeta("/guest/generate"), nullptr, [&](const APIError& e) { failure = e; });
  ASSERT_TRUE(PollUntil([&] { return failure.has_value(); }));
  ASSERT_TRUE(failure->exception);
  // Kind Other, not Socket: the refusal comes from the client's own rule and not from a failed
  // connection. The resolver has a case of its own for such exceptions.
  EXPECT_EQ(failure->exception->kind, NetException::Kind::Other);
}

TEST(APIManagerTest, LoggedUrlsLeaveTheQueryOut) {
  HttpStub server;
  // A 404 makes the client write its error line as well, so both the start and the failure of the
  // request are checked for the query.
  server.Respond(HttpStub::Response(404, "Not Found", "{}"));
  LogCapture log;
  APIManager api(server.Base());
  bool failed = false;
  api.Perform(RequestMeta("/portal?token=hidden-value"), nullptr, [&](const APIError&) { failed = true; });
  ASSERT_TRUE(PollUntil([&] { return failed; }));
  EXPECT_FALSE(log.Contains("hidden-value"));
  // The path is cut at the question mark, so "/portal?token=hidden-value" is logged as
  // "/api/v1/portal".
  EXPECT_TRUE(log.Has(spdlog::level::info, "[HTTP]: Error /api/v1/portal. reason? 404 - Not Found"));
}

}  // namespace
