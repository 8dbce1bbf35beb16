#include "server/Server.h"

#include "server/Log.h"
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
}  // namespace

struct Server::Impl : std::enable_shared_from_this<Server::Impl> {
  Impl(net::io_context& ioc, std::shared_ptr<Services> services)
      : ioc(ioc),
        services(std::move(services)),
        settings(this->services->settings),
        registry(this->services->registry),
        accounts(this->services->accounts),
        http(this->services->http),
        acceptor(ioc) {
    // A device that signed in to another account starts its sockets again as that account.
    tokenSubscription = accounts.SubscribeTokens([this](const std::string& tokenHash) {
      std::vector<Closable*> open;
      for (auto [it, end] = byToken.equal_range(tokenHash); it != end; ++it) open.push_back(it->second);
      for (Closable* c : open)
        if (live.count(c)) c->Close();
    });
  }
  ~Impl() { accounts.UnsubscribeTokens(tokenSubscription); }

  void Accept();
  template <class Stream>
  void StartHttp(Stream stream);

  net::io_context&                       ioc;
  std::shared_ptr<Services>              services;
  const ServerSettings&                  settings;
  ChannelRegistry&                       registry;
  Accounts&                              accounts;
  HttpApi&                               http;
  tcp::acceptor                          acceptor;
  std::unique_ptr<ssl::context>          tls;
  std::unordered_set<Closable*>          live;
  std::unordered_multimap<std::string, Closable*> byToken;  // sockets by their token's hash
  int                                    tokenSubscription = 0;
  bool                                   stopped = false;
};

namespace {

template <class Stream>
class WsSession final : public std::enable_shared_from_this<WsSession<Stream>>, public Closable {
 public:
  WsSession(std::shared_ptr<Server::Impl> server, Stream stream, AccountId account, std::string tokenHash)
      : server_(std::move(server)), ws_(std::move(stream)),
        socket_(server_->registry, SocketIdentity{account}, SocketLimits{server_->settings.maxChannelsPerSocket},
                [this](std::string text) { Queue(std::move(text)); }) {
    server_->live.insert(this);
    server_->byToken.emplace(tokenHash_ = std::move(tokenHash), this);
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

  void Run(http::request<http::string_body> request) {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, kServerName); }));
    ws_.read_message_max(server_->settings.maxFrameBytes);
    ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return self->Fail();
      self->Read();
    });
  }

  void Close() override {
    if (closing_) return;
    closing_ = true;
    socket_.HandleClosed();
    ws_.async_close(websocket::close_code::going_away, [self = this->shared_from_this()](beast::error_code) {});
  }

 private:
  void Read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Fail();
      if (self->ws_.got_text() && !self->closing_)
        self->socket_.HandleText(beast::buffers_to_string(self->buffer_.data()));
      // Binary frames carry nothing we speak; they are dropped.
      self->buffer_.consume(self->buffer_.size());
      self->Read();
    });
  }

  void Queue(std::string text) {
    if (closing_ || overflowed_) return;
    if (queue_.size() >= server_->settings.maxQueuedFrames) {
      Log(LogLevel::Warn, "socket dropped: it does not read its frames");
      // Queue runs inside the protocol code; closing there would pull channels from under it.
      overflowed_ = true;
      net::post(ws_.get_executor(), [self = this->shared_from_this()] { self->Close(); });
      return;
    }
    queue_.push_back(std::move(text));
    if (queue_.size() == 1) Write();
  }

  void Write() {
    ws_.text(true);
    ws_.async_write(net::buffer(queue_.front()), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Fail();
      self->queue_.pop_front();
      if (!self->queue_.empty() && !self->closing_) self->Write();
    });
  }

  void Fail() {
    closing_ = true;
    socket_.HandleClosed();
    queue_.clear();
  }

  std::shared_ptr<Server::Impl> server_;
  websocket::stream<Stream>     ws_;
  beast::flat_buffer            buffer_;
  PhoenixSocket                 socket_;
  std::deque<std::string>       queue_;
  std::string                   tokenHash_;
  bool                          closing_    = false;
  bool                          overflowed_ = false;
};

template <class Stream>
class HttpSession final : public std::enable_shared_from_this<HttpSession<Stream>>, public Closable {
 public:
  HttpSession(std::shared_ptr<Server::Impl> server, Stream stream)
      : server_(std::move(server)), stream_(std::move(stream)) {
    server_->live.insert(this);
  }
  ~HttpSession() override { server_->live.erase(this); }

  void Run() { Read(); }

  void Close() override {
    beast::error_code ec;
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(stream_).close();
  }

 private:
  void Read() {
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(server_->settings.maxHttpBodyBytes);
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(server_->settings.httpTimeoutS));
    http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      self->OnRead(ec);
    });
  }

  void OnRead(beast::error_code ec) {
    if (ec == http::error::body_limit) return Respond(HttpApi::JsonResponse(413, {{"error", "request too large"}}), false);
    if (ec == http::error::header_limit) return Respond(HttpApi::JsonResponse(431, {{"error", "headers too large"}}), false);
    if (ec == http::error::end_of_stream) return Shutdown();
    if (ec) {
      // A request that does not parse gets a 400 when the connection is still usable.
      if (ec.category() == http::make_error_code(http::error::bad_target).category())
        return Respond(HttpApi::JsonResponse(400, {{"error", "bad request"}}), false);
      return;
    }
    auto request = parser_->release();
    if (websocket::is_upgrade(request)) return Upgrade(std::move(request));

    HttpRequest in;
    in.method         = std::string(request.method_string());
    in.target         = std::string(request.target());
    in.body           = std::move(request.body());
    in.cookie         = std::string(request[http::field::cookie]);
    in.acceptLanguage = std::string(request[http::field::accept_language]);
    beast::error_code peerError;
    auto              peer = beast::get_lowest_layer(stream_).socket().remote_endpoint(peerError);
    if (!peerError) in.peer = peer.address().to_string();
    bool keepAlive = request.keep_alive();
    server_->http.Handle(in, [self = this->shared_from_this(), keepAlive](HttpResponse out) {
      self->Respond(std::move(out), keepAlive);
    });
  }

  void Upgrade(http::request<http::string_body> request) {
    Target target = SplitTarget(std::string_view(request.target().data(), request.target().size()));
    if (target.path != Server::kSocketPath) return Respond(HttpApi::JsonResponse(404, {{"error", "not found"}}), false);
    Params params = ParseParams(target.query);
    auto   vsn    = Param(params, "vsn");
    if (vsn && *vsn != "2.0.0") return Respond(HttpApi::JsonResponse(400, {{"error", "unsupported vsn"}}), false);
    auto token   = Param(params, "token");
    auto account = token ? server_->accounts.Authenticate(*token) : std::nullopt;
    if (!account) return Respond(HttpApi::JsonResponse(403, {{"error", "unknown token"}}), false);

    beast::get_lowest_layer(stream_).expires_never();
    std::make_shared<WsSession<Stream>>(server_, std::move(stream_), *account, HashToken(*token))
        ->Run(std::move(request));
  }

  void Respond(HttpResponse out, bool keepAlive) {
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(out.status), 11);
    res->set(http::field::server, kServerName);
    if (!out.contentType.empty()) res->set(http::field::content_type, out.contentType);
    for (auto& [name, value] : out.headers) res->set(name, value);
    res->body() = std::move(out.body);
    res->keep_alive(keepAlive);
    res->prepare_payload();
    http::async_write(stream_, *res, [self = this->shared_from_this(), res](beast::error_code ec, std::size_t) {
      if (ec) return;
      if (!res->keep_alive()) return self->Shutdown();
      self->Read();
    });
  }

  void Shutdown();

  std::shared_ptr<Server::Impl>                           server_;
  Stream                                                  stream_;
  beast::flat_buffer                                      buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

template <>
void HttpSession<beast::tcp_stream>::Shutdown() {
  beast::error_code ec;
  stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
}

template <>
void HttpSession<beast::ssl_stream<beast::tcp_stream>>::Shutdown() {
  stream_.async_shutdown([self = shared_from_this()](beast::error_code) {});
}

}  // namespace

template <class Stream>
void Server::Impl::StartHttp(Stream stream) {
  std::make_shared<HttpSession<Stream>>(shared_from_this(), std::move(stream))->Run();
}

void Server::Impl::Accept() {
  acceptor.async_accept(net::make_strand(ioc), [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
    if (self->stopped) return;
    if (!ec) {
      // Moves are small frames that must not wait for the peer's delayed ACK.
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
    }
    if (ec) {
      Log(LogLevel::Warn, "accept failed: " + ec.message());
    } else if (self->live.size() >= self->settings.maxConnections) {
      beast::error_code ignored;
      socket.close(ignored);
    } else if (self->tls) {
      auto stream = std::make_shared<beast::ssl_stream<beast::tcp_stream>>(std::move(socket), *self->tls);
      beast::get_lowest_layer(*stream).expires_after(std::chrono::seconds(self->settings.httpTimeoutS));
      stream->async_handshake(ssl::stream_base::server, [self, stream](beast::error_code hec) {
        if (!hec && !self->stopped) self->StartHttp(std::move(*stream));
      });
    } else {
      self->StartHttp(beast::tcp_stream(std::move(socket)));
    }
    self->Accept();
  });
}

Server::Server(net::io_context& ioc, std::shared_ptr<Services> services)
    : impl_(std::make_shared<Impl>(ioc, std::move(services))) {}

Server::~Server() { Stop(); }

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
  impl_->acceptor.set_option(net::socket_base::reuse_address(true));
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen(net::socket_base::max_listen_connections);
  impl_->Accept();
  return impl_->acceptor.local_endpoint().port();
}

void Server::Stop() {
  if (impl_->stopped) return;
  impl_->stopped = true;
  beast::error_code ec;
  impl_->acceptor.close(ec);
  std::vector<Closable*> open(impl_->live.begin(), impl_->live.end());
  for (Closable* c : open)
    if (impl_->live.count(c)) c->Close();
}

std::size_t Server::connections() const { return impl_->live.size(); }

}  // namespace server
