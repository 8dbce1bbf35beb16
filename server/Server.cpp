/*
 * Accepts TCP connections, with TLS when configured, answers HTTP on them and turns upgrade
 * requests into WebSockets that feed the channel protocol. A connection passes from Accept through
 * Admit to an HttpSession, which may hand its stream and its place under the caps to a WsSession.
 * Sessions live through the shared pointers in their pending handlers and share the Impl, whose
 * live set, token index and counters they update as they come and go. None of that state is
 * locked, so the handlers must not run in parallel.
 */
#include "server/Server.h"

#include "server/Log.h"
#include "server/OutQueue.h"
#include "server/PhoenixSocket.h"
#include "server/Token.h"
#include "server/Url.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <cassert>
#include <utility>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace server {

namespace net       = boost::asio;
namespace beast     = boost::beast;
namespace http      = beast::http;
namespace websocket = beast::websocket;
namespace ssl       = net::ssl;
using tcp           = net::ip::tcp;

namespace {
constexpr std::size_t kHeaderLimit = 8 * 1024;
constexpr const char* kServerName  = "vesk-server";

// Something Stop() can close.
struct Closable {
  virtual ~Closable()  = default;
  virtual void Close() = 0;
};

// A WebSocket, which looks its token up again when the token may have moved or gone.
struct TokenHolder : Closable {
  virtual void RecheckToken() = 0;
};

// The one place asynchronous errors end: every step that fails says so here. Peers that
// go away are routine, so those lines stay at debug level.
void Fail(const beast::error_code& ec, std::string_view step) {
  // These are the errors of a peer that leaves, times out or cuts the stream short, and of
  // operations cancelled by our own closing.
  bool routine = ec == net::error::eof || ec == net::error::operation_aborted || ec == net::error::connection_reset ||
                 ec == net::error::broken_pipe || ec == beast::error::timeout || ec == websocket::error::closed ||
                 ec == http::error::end_of_stream || ec == http::error::partial_message || ec == ssl::error::stream_truncated;
  Log(routine ? LogLevel::Debug : LogLevel::Warn, std::string(step) + " failed: " + ec.message());
}

void Fail(const std::exception& e, std::string_view step) {
  Log(LogLevel::Error, std::string(step) + " failed: " + e.what());
}
}  // namespace

namespace {
struct Admitted;
}

struct Server::Impl : std::enable_shared_from_this<Server::Impl> {
  // The services parameter is moved from in the list below, so the references are bound through
  // the member. They point into Services, which this object keeps alive.
  Impl(net::io_context& ioc, std::shared_ptr<Services> services)
      : ioc(ioc),
        services(std::move(services)),
        settings(this->services->settings),
        registry(this->services->registry),
        accounts(this->services->accounts),
        http(this->services->http),
        acceptor(ioc) {
    // A device that signed in to another account starts its sockets again as that account:
    // its token is looked up again at once instead of at the next periodic check.
    tokenSubscription = accounts.SubscribeTokens([this](const std::string& tokenHash) {
      // Rechecking can close sockets and so change byToken, so the matches are copied first. The
      // live lookup then skips a socket that has gone in the meantime, without touching its
      // memory.
      std::vector<TokenHolder*> open;
      for (auto [it, end] = byToken.equal_range(tokenHash); it != end; ++it) open.push_back(it->second);
      for (TokenHolder* c : open)
        if (live.count(c)) c->RecheckToken();
    });
  }
  // The subscription's callback holds a plain pointer to this object, so it must be gone before
  // the members are.
  ~Impl() { accounts.UnsubscribeTokens(tokenSubscription); }

  void Accept();
  void Admit(tcp::socket socket);
  template <class Stream>
  void StartHttp(Stream stream, Admitted slot);

  net::io_context&                       ioc;
  std::shared_ptr<Services>              services;
  const ServerSettings&                  settings;
  ChannelRegistry&                       registry;
  Accounts&                              accounts;
  HttpApi&                               http;
  tcp::acceptor                          acceptor;
  std::unique_ptr<ssl::context>          tls;
  // Sessions add themselves on construction and leave on destruction, so a pointer found here is
  // still valid.
  std::unordered_set<Closable*>          live;
  std::unordered_multimap<std::string, TokenHolder*> byToken;  // sockets by their token's hash
  int                                    tokenSubscription = 0;
  // Places taken under the caps: "ip:<address>" and "account:<id>" keys, and all accepted connections.
  std::unordered_map<std::string, std::size_t> held;
  std::size_t                            accepted = 0;
  net::steady_timer                      acceptPause{ioc};
  Millis                                 acceptBackoff{0};
  bool                                   stopped = false;
};

namespace {

// One connection's place under a cap: taken when admitted, given back when the connection ends.
struct Slot {
  Slot() = default;
  // Indexing creates a missing count at 0 before it is raised. The member key is used because the
  // parameter has just been moved from.
  Slot(Server::Impl* server, std::string key) : server(server), key(std::move(key)) { ++server->held[this->key]; }
  // The source loses its server pointer, so the place is given back once however often the slot is
  // moved.
  Slot(Slot&& o) noexcept : server(std::exchange(o.server, nullptr)), key(std::move(o.key)) {}
  Slot& operator=(Slot&& o) noexcept {
    Release();
    server = std::exchange(o.server, nullptr);
    key    = std::move(o.key);
    return *this;
  }
  ~Slot() { Release(); }
  void Release() {
    if (!server) return;
    auto it = server->held.find(key);
    assert(it != server->held.end() && it->second > 0);
    // Counts that reach zero are erased, so the map holds only keys in use and does not grow with
    // each address ever seen.
    if (--it->second == 0) server->held.erase(it);
    server = nullptr;
  }
  // Looks the count up without indexing, which would leave an empty entry behind for each key
  // asked about.
  static std::size_t Held(const Server::Impl& server, const std::string& key) {
    auto it = server.held.find(key);
    return it == server.held.end() ? 0 : it->second;
  }

  Server::Impl* server = nullptr;
  std::string   key;
};

// Counts every accepted connection, whether it is still in its handshake or not.
struct Admitted {
  explicit Admitted(Server::Impl* s, std::string address) : address(s, "ip:" + address), server(s) { ++s->accepted; }
  // The moved-from object has no server and therefore lowers no count. This lets one connection be
  // handed from the handshake to HTTP and on to a WebSocket while it is counted once.
  Admitted(Admitted&& o) noexcept : address(std::move(o.address)), server(std::exchange(o.server, nullptr)) {}
  Admitted& operator=(Admitted&&) = delete;
  ~Admitted() {
    if (server) --server->accepted;
  }
  Slot          address;
  Server::Impl* server;
};


constexpr auto kPolicy = websocket::close_code::policy_error;

template <class Stream>
class WsSession final : public std::enable_shared_from_this<WsSession<Stream>>, public TokenHolder {
 public:
  // The socket is registered under its token before the handshake starts, so a sign-in that moves
  // the token meanwhile still reaches RecheckToken.
  WsSession(std::shared_ptr<Server::Impl> server, Stream stream, Admitted admitted, Slot account, AccountId id,
            std::string tokenHash)
      : server_(std::move(server)), admitted_(std::move(admitted)), account_(std::move(account)), id_(id),
        tokenHash_(std::move(tokenHash)), ws_(std::move(stream)),
        socket_(server_->registry, SocketIdentity{id}, SocketLimits{server_->settings.maxChannelsPerSocket},
                [this](std::string text, Delivery delivery) { Queue(std::move(text), delivery); }),
        queue_(server_->settings.maxQueuedBytes, server_->settings.maxQueuedFrames),
        watch_(ws_.get_executor()) {
    server_->live.insert(this);
    server_->byToken.emplace(tokenHash_, this);
  }
  ~WsSession() override {
    server_->live.erase(this);
    // Found again by key: a rehash moves entries and invalidates kept iterators.
    for (auto [it, end] = server_->byToken.equal_range(tokenHash_); it != end; ++it)
      if (it->second == this) {
        server_->byToken.erase(it);
        break;
      }
  }

  // The options must be set before async_accept: the decorator shapes the handshake's response,
  // and the timeouts cover the handshake itself.
  void Run(http::request<http::string_body> request) {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, kServerName); }));
    ws_.read_message_max(server_->settings.maxFrameBytes);
    ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return self->Fail(ec, "websocket accept");
      // The three clocks start when the handshake ends, so its duration does not count against the
      // join and idle limits.
      self->opened_ = self->lastHeard_ = self->tokenChecked_ = std::chrono::steady_clock::now();
      self->accepted_ = true;
      // The token moved while the handshake ran: no closing until it is done.
      if (self->recheckWhenOpen_) self->RecheckToken();
      if (self->closing_) return;
      self->Watch();
      self->Read();
    });
  }

  void Close() override { CloseWith(websocket::close_reason(websocket::close_code::going_away)); }

  // A token that no longer names this socket's account was revoked (from the command line,
  // by another process) or moved to another account by a sign-in: the socket is closed and
  // the client connects again as whoever the token names now.
  void RecheckToken() override {
    if (closing_) return;
    if (!accepted_) {
      recheckWhenOpen_ = true;
      return;
    }
    // Stamped before the lookup, so a failing store is asked again only after a full interval and
    // not on each wake-up of Watch.
    tokenChecked_ = Clock::now();
    std::optional<AccountId> owner;
    try {
      owner = server_->accounts.AccountOfTokenHash(tokenHash_);
    } catch (const std::exception& e) {
      return server::Fail(e, "websocket token recheck");  // the store is down: the player plays on
    }
    // An empty owner never equals id_, so a revoked token falls through to the close just like one
    // that names another account.
    if (owner == id_) return;
    CloseWith(websocket::close_reason(kPolicy, owner ? "signed in to another account" : "token revoked"));
  }

 private:
  using Clock = std::chrono::steady_clock;

  // A socket that never joins, or falls silent (a client heartbeats every 30 s), holds a
  // descriptor and memory for nothing: both are closed. Its token is looked up again now
  // and then, for revocations this process is not told about.
  void Watch() {
    // One timer serves three deadlines. With limits of 10 s to join, 60 s of silence and 300 s
    // between token checks, a new socket wakes at 10 s; if it has joined by then, the next wake-up
    // is 60 s after it was last heard. Reads only move lastHeard_ and leave the timer alone, so a
    // wake-up may find nothing due and simply sets the next one.
    const auto& s        = server_->settings;
    auto        joinBy   = opened_ + std::chrono::seconds(s.socketJoinS);
    auto        silentBy = lastHeard_ + std::chrono::seconds(s.socketIdleS);
    auto        recheck  = tokenChecked_ + std::chrono::seconds(s.tokenRecheckS);
    auto        now      = Clock::now();
    // Once set, this stays set, so a socket seen with a channel is not closed for leaving it
    // later.
    if (!joined_ && socket_.channelCount() > 0) joined_ = true;
    if (!joined_ && now >= joinBy) return CloseWith(websocket::close_reason(kPolicy, "no topic joined"));
    if (now >= silentBy) return CloseWith(websocket::close_reason(kPolicy, "idle"));
    if (now >= recheck) {
      RecheckToken();
      if (closing_) return;
      // RecheckToken has moved tokenChecked_. With the old deadline, already past, the timer would
      // fire again at once and Watch would spin.
      recheck = tokenChecked_ + std::chrono::seconds(s.tokenRecheckS);
    }
    watch_.expires_at(std::min({joined_ ? silentBy : std::min(joinBy, silentBy), recheck}));
    watch_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
      if (ec || self->closing_) return;
      self->Watch();
    });
  }

  // closing_ is set before anything else, so that whatever HandleClosed sets off can neither queue
  // another frame nor start a second close. The read loop goes on until the stream reports an
  // error, but its frames are no longer handled.
  void CloseWith(websocket::close_reason reason) {
    if (closing_) return;
    closing_ = true;
    watch_.cancel();
    socket_.HandleClosed();
    ws_.async_close(reason, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) server::Fail(ec, "websocket close");
    });
  }

  void Read() {
    // The handler's shared pointer keeps the session alive. The next read starts only from the
    // handler, since a WebSocket stream allows one read at a time.
    ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Fail(ec, "websocket read");
      // Any complete message counts as a sign of life, binary ones included.
      self->lastHeard_ = Clock::now();
      if (self->ws_.got_text() && !self->closing_) {
        try {
          self->socket_.HandleText(beast::buffers_to_string(self->buffer_.data()));
        } catch (const std::exception& e) {
          // A channel that throws is dropped inside; this is a fault past that (the store, say).
          server::Fail(e, "websocket frame");
        }
      }
      // Binary frames carry nothing we speak; they are dropped.
      self->buffer_.consume(self->buffer_.size());
      self->Read();
    });
  }

  void Queue(std::string text, Delivery delivery) {
    if (closing_ || overflowed_) return;
    // Asked before the push, because a frame stays in the queue until its write completes. An
    // empty queue therefore means no write is running; otherwise the running write picks the new
    // frame up when it finishes, and a second concurrent write is avoided.
    bool idle = queue_.empty();
    switch (queue_.Push(std::move(text), delivery)) {
      case OutQueue::Outcome::Queued:
        if (idle) Write();
        return;
      case OutQueue::Outcome::Dropped:
        // The counter equals 1 only at the first drop, which keeps a slow socket from filling the
        // log.
        if (queue_.dropped() == 1) Log(LogLevel::Info, "socket reads slowly: chat and lists are dropped for it");
        return;
      case OutQueue::Outcome::Overflow:
        Log(LogLevel::Warn, "socket dropped: it does not read its own game's frames");
        // Queue runs inside the protocol code; closing there would pull channels from under it.
        overflowed_ = true;
        net::post(ws_.get_executor(), [self = this->shared_from_this()] {
          self->CloseWith(websocket::close_reason(kPolicy, "reads too slowly"));
        });
        return;
    }
  }

  void Write() {
    ws_.text(true);
    // The write refers to the front frame's own memory, so the frame is popped only once the write
    // has completed.
    ws_.async_write(net::buffer(queue_.front()), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Fail(ec, "websocket write");
      self->queue_.Pop();
      if (!self->queue_.empty() && !self->closing_) self->Write();
    });
  }

  // Ends the session after a stream error without a closing handshake, as the stream has already
  // failed. No new operation is started here, so the session is destroyed when its last handler
  // lets go.
  void Fail(beast::error_code ec, std::string_view step) {
    server::Fail(ec, step);
    closing_ = true;
    watch_.cancel();
    socket_.HandleClosed();
    queue_.Clear();
  }

  std::shared_ptr<Server::Impl> server_;
  Admitted                      admitted_;
  Slot                          account_;
  AccountId                     id_;
  std::string                   tokenHash_;  // looked up again to notice a revocation or a sign-in
  websocket::stream<Stream>     ws_;
  beast::flat_buffer            buffer_;
  PhoenixSocket                 socket_;
  OutQueue                      queue_;
  net::steady_timer             watch_;
  Clock::time_point             opened_, lastHeard_, tokenChecked_;
  bool                          joined_     = false;
  bool                          accepted_   = false;  // the handshake is done
  bool                          recheckWhenOpen_ = false;
  bool                          closing_    = false;
  bool                          overflowed_ = false;
};

// Builds the 429 answer with a Retry-After header in seconds.
HttpResponse TooMany(std::string_view what, int retryAfterS) {
  HttpResponse r = HttpApi::JsonResponse(429, {{"error", std::string("too many ") + std::string(what)}});
  r.headers.emplace_back("Retry-After", std::to_string(retryAfterS));
  return r;
}

template <class Stream>
class HttpSession final : public std::enable_shared_from_this<HttpSession<Stream>>, public Closable {
 public:
  HttpSession(std::shared_ptr<Server::Impl> server, Stream stream, Admitted admitted)
      : server_(std::move(server)), admitted_(std::move(admitted)), stream_(std::move(stream)) {
    server_->live.insert(this);
    beast::error_code ec;
    // Asked once, while the connection is fresh. If the peer has already gone, the address stays
    // empty and the request still runs.
    auto              remote = beast::get_lowest_layer(stream_).socket().remote_endpoint(ec);
    if (!ec) peer_ = remote.address().to_string();
  }
  ~HttpSession() override { server_->live.erase(this); }

  void Run() { Read(); }

  // Closing the stream makes the pending read or write finish with an error. Its handler then
  // releases the last reference to the session.
  void Close() override {
    beast::error_code ec;
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(stream_).close();
  }

 private:
  void Read() {
    // A parser handles a single message, so each request on a kept-alive connection needs a new
    // one. buffer_ is kept, since it may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(server_->settings.maxHttpBodyBytes);
    // This deadline also covers writing the answer, as Respond sets none of its own. Each further
    // request starts it afresh, including the wait for its first byte.
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(server_->settings.httpTimeoutS));
    http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      self->OnRead(ec);
    });
  }

  void OnRead(beast::error_code ec) {
    // The size limits are answered before the general error branch. The connection is closed
    // afterwards, since the unread rest of the request would be taken for the next one.
    if (ec == http::error::body_limit) return Respond(HttpApi::JsonResponse(413, {{"error", "request too large"}}), false);
    if (ec == http::error::header_limit) return Respond(HttpApi::JsonResponse(431, {{"error", "headers too large"}}), false);
    // The peer closed between two requests, which is the normal end of a kept-alive connection.
    if (ec == http::error::end_of_stream) return Shutdown();
    if (ec) {
      Fail(ec, "http read");
      // A request that does not parse gets a 400 when the connection is still usable.
      if (ec.category() == http::make_error_code(http::error::bad_target).category())
        return Respond(HttpApi::JsonResponse(400, {{"error", "bad request"}}), false);
      return;
    }
    // Only chunked is spoken; a body framed by any other coding cannot be told apart from
    // the next request, so it is refused rather than guessed at.
    if (parser_->get().count(http::field::transfer_encoding) && !parser_->chunked())
      return Respond(HttpApi::JsonResponse(400, {{"error", "unsupported transfer coding"}}), false);
    auto request = parser_->release();
    if (websocket::is_upgrade(request)) return Upgrade(std::move(request));

    HttpRequest in;
    in.method         = std::string(request.method_string());
    in.target         = std::string(request.target());
    in.body           = std::move(request.body());
    in.cookie         = std::string(request[http::field::cookie]);
    in.acceptLanguage = std::string(request[http::field::accept_language]);
    in.peer           = peer_;
    bool keepAlive = request.keep_alive();
    // The callback holds the session, so the answer may come later. The next request is read only
    // after this answer is written, which keeps answers in the order of their requests.
    server_->http.Handle(in, [self = this->shared_from_this(), keepAlive](HttpResponse out) {
      self->Respond(std::move(out), keepAlive);
    });
  }

  // Path, protocol version, token and account cap are checked while this is still plain HTTP, so
  // each refusal is an ordinary response with a status the client can read. A missing vsn is
  // accepted; a different one is not.
  void Upgrade(http::request<http::string_body> request) {
    Target target = SplitTarget(std::string_view(request.target().data(), request.target().size()));
    if (target.path != Server::kSocketPath) return Respond(HttpApi::JsonResponse(404, {{"error", "not found"}}), false);
    Params params = ParseParams(target.query);
    auto   vsn    = Param(params, "vsn");
    if (vsn && *vsn != "2.0.0") return Respond(HttpApi::JsonResponse(400, {{"error", "unsupported vsn"}}), false);
    auto                     token = Param(params, "token");
    std::optional<AccountId> account;
    try {
      if (token) account = server_->accounts.Authenticate(*token);
    } catch (const std::exception& e) {
      server::Fail(e, "websocket token lookup");
      return Respond(HttpApi::JsonResponse(503, {{"error", "storage unavailable"}}), false);
    }
    if (!account) return Respond(HttpApi::JsonResponse(403, {{"error", "unknown token"}}), false);
    std::string key = "account:" + std::to_string(*account);
    // With a cap of 4 and 4 sockets held, the fifth is refused. The suggested wait is the idle
    // limit, after which a silent socket is closed and gives its place back.
    if (Slot::Held(*server_, key) >= server_->settings.maxSocketsPerAccount)
      return Respond(TooMany("sockets for this account", server_->settings.socketIdleS), false);

    // The WebSocket layer keeps its own timeouts. The HTTP deadline left on the TCP stream would
    // otherwise cut the socket off.
    beast::get_lowest_layer(stream_).expires_never();
    // The stream and the connection's place move to the new session, while the account's place is
    // taken here. This HttpSession starts nothing more and ends with its handler.
    std::make_shared<WsSession<Stream>>(server_, std::move(stream_), std::move(admitted_), Slot(server_.get(), key), *account,
                                        HashToken(*token))
        ->Run(std::move(request));
  }

  void Respond(HttpResponse out, bool keepAlive) {
    // async_write refers to the message until it completes, so the handler shares ownership of it.
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(out.status), 11);
    res->set(http::field::server, kServerName);
    if (!out.contentType.empty()) res->set(http::field::content_type, out.contentType);
    for (auto& [name, value] : out.headers) res->set(name, value);
    res->body() = std::move(out.body);
    res->keep_alive(keepAlive);
    // Sets Content-Length from the body, so it has to come after the body is filled in.
    res->prepare_payload();
    http::async_write(stream_, *res, [self = this->shared_from_this(), res](beast::error_code ec, std::size_t) {
      if (ec) return Fail(ec, "http write");
      if (!res->keep_alive()) return self->Shutdown();
      self->Read();
    });
  }

  void Shutdown();

  std::shared_ptr<Server::Impl>                           server_;
  Admitted                                                admitted_;
  Stream                                                  stream_;
  std::string                                             peer_;
  beast::flat_buffer                                      buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

template <>
void HttpSession<beast::tcp_stream>::Shutdown() {
  beast::error_code ec;
  // Only the sending side is closed: the peer can still read the end of the answer and then sees
  // the end of the stream. The socket itself closes with the session.
  stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
}

template <>
void HttpSession<beast::ssl_stream<beast::tcp_stream>>::Shutdown() {
  stream_.async_shutdown([self = shared_from_this()](beast::error_code ec) {
    if (ec) Fail(ec, "tls shutdown");
  });
}

}  // namespace

template <class Stream>
void Server::Impl::StartHttp(Stream stream, Admitted slot) {
  std::make_shared<HttpSession<Stream>>(shared_from_this(), std::move(stream), std::move(slot))->Run();
}

void Server::Impl::Accept() {
  // Each connection gets its own strand, so its handlers do not overlap.
  acceptor.async_accept(net::make_strand(ioc), [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
    if (self->stopped) return;
    if (ec) {
      // Out of descriptors every accept fails at once: pause instead of spinning, longer each time.
      Fail(ec, "accept");
      // The first failure gives 0 * 2, raised to 10 ms; then come 20, 40 and so on up to 640, and
      // 1280 is cut to 1000. A successful accept resets it to 0.
      self->acceptBackoff = std::clamp(self->acceptBackoff * 2, Millis(10), Millis(1000));
      self->acceptPause.expires_after(self->acceptBackoff);
      self->acceptPause.async_wait([self](beast::error_code wec) {
        if (!wec && !self->stopped) self->Accept();
      });
      return;
    }
    self->acceptBackoff = Millis(0);
    self->Admit(std::move(socket));
    self->Accept();
  });
}

void Server::Impl::Admit(tcp::socket socket) {
  beast::error_code ec;
  auto              remote = socket.remote_endpoint(ec);
  if (ec) return Fail(ec, "accept peer address");
  std::string address = remote.address().to_string();
  // Both caps are tested before this connection is counted, so exactly maxConnections can be open.
  // One over the cap is closed without an answer, before TLS work is spent on it.
  if (accepted >= settings.maxConnections || Slot::Held(*this, "ip:" + address) >= settings.maxConnectionsPerAddress) {
    socket.close(ec);
    return;
  }
  // Moves are small frames that must not wait for the peer's delayed ACK.
  socket.set_option(tcp::no_delay(true), ec);
  // The places are taken from here on. Each early return below or failed handshake gives them back
  // through the destructor.
  Admitted admitted(this, address);
  if (!tls) return StartHttp(beast::tcp_stream(std::move(socket)), std::move(admitted));

  // The handshake holds its place under the caps like any connection.
  auto stream = std::make_shared<beast::ssl_stream<beast::tcp_stream>>(std::move(socket), *tls);
  auto held   = std::make_shared<Admitted>(std::move(admitted));
  // Bounds the handshake, so a peer that connects and says nothing cannot keep its place.
  beast::get_lowest_layer(*stream).expires_after(std::chrono::seconds(settings.httpTimeoutS));
  stream->async_handshake(ssl::stream_base::server, [self = shared_from_this(), stream, held](beast::error_code hec) {
    if (hec) return Fail(hec, "tls handshake");
    // A connection in its handshake is not in live yet, so Stop cannot close it; it is dropped
    // here instead.
    if (!self->stopped) self->StartHttp(std::move(*stream), std::move(*held));
  });
}

Server::Server(net::io_context& ioc, std::shared_ptr<Services> services)
    : impl_(std::make_shared<Impl>(ioc, std::move(services))) {}

// Pending handlers may keep the Impl alive beyond this object, so the sockets are told to close
// rather than left to the destructor.
Server::~Server() { Stop(); }

// Setting either TLS path turns TLS on, so a lone certificate or key fails here instead of quietly
// serving plain text. These calls throw on failure. With port 0 the system picks a free port, and
// the returned value is the one actually bound.
std::uint16_t Server::Start() {
  if (!impl_->settings.tlsCert.empty() || !impl_->settings.tlsKey.empty()) {
    impl_->tls = std::make_unique<ssl::context>(ssl::context::tls_server);
    impl_->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                            ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    impl_->tls->use_certificate_chain_file(impl_->settings.tlsCert);
    impl_->tls->use_private_key_file(impl_->settings.tlsKey, ssl::context::pem);
  }
  tcp::endpoint endpoint(net::ip::make_address(impl_->settings.listen), impl_->settings.port);
  impl_->acceptor.open(endpoint.protocol());
  // Must be set before bind, so a restart can take the port while old connections are still
  // winding down.
  impl_->acceptor.set_option(net::socket_base::reuse_address(true));
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen(net::socket_base::max_listen_connections);
  impl_->Accept();
  return impl_->acceptor.local_endpoint().port();
}

void Server::Stop() {
  if (impl_->stopped) return;
  // Set before the acceptor is closed, so the aborted accept's handler sees it and does not start
  // the pause or another accept. It also makes a second Stop do nothing.
  impl_->stopped = true;
  beast::error_code ec;
  impl_->acceptor.close(ec);
  impl_->acceptPause.cancel();
  // Close can end sessions, which then leave live, so the loop runs over a copy and checks that
  // each pointer is still registered before using it.
  std::vector<Closable*> open(impl_->live.begin(), impl_->live.end());
  for (Closable* c : open)
    if (impl_->live.count(c)) c->Close();
}

std::size_t Server::connections() const { return impl_->accepted; }

}  // namespace server
