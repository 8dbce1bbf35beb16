// HttpClient on Boost.Beast: one connection per request, closed when it is done.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <type_traits>

#include "net/http/HttpRequest.h"
#include "net/transport/AsioSupport.h"
#include "net/transport/FailureLog.h"
#include "net/transport/IoLoop.h"
#include "net/transport/Url.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// No overall limit is fixed for a request; this only keeps a silent server from holding
// a request forever.
constexpr std::chrono::seconds kExchangeTimeout{60};

// Carries one request through resolve, connect, TLS when Secure, write and read, each completion
// handler starting the next step. The handlers hold a shared pointer to the exchange, which keeps
// it alive until the last of them has run.
template <bool Secure>
class Exchange final : public std::enable_shared_from_this<Exchange<Secure>> {
  using Stream = std::conditional_t<Secure, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

 public:
  Exchange(std::shared_ptr<HttpRequest> request, ParsedURL url)
      : request_(std::move(request)), url_(std::move(url)), resolver_(IoLoop::Context()), timer_(IoLoop::Context()),
        stream_(MakeStream()) {}

  // Separate from the constructor because shared_from_this needs an owning shared_ptr to exist
  // already.
  void Start() {
    auto self = this->shared_from_this();
    request_->MarkProcessing();
    // The exchange owns the request, so a strong pointer in cancel would make the two own each
    // other until cancel is cleared.
    std::weak_ptr<Exchange> weak = self;
    request_->cancel = [weak] {
      if (auto s = weak.lock()) s->Stop();
    };
    // One deadline covers resolve, connect and the TLS handshake together: of 10000 ms, a lookup
    // taking 4 s leaves 6 s for the rest.
    timer_.expires_after(request_->connectTimeout);
    timer_.async_wait([self](beast::error_code ec) {
      // ec is set when the timer was cancelled. connected_ catches an expiry that was already
      // queued when Write cancelled the timer.
      if (ec || self->connected_) return;
      self->timedOut_ = true;
      self->Stop();
    });
    resolver_.async_resolve(url_.host, url_.port, [self](beast::error_code ec, tcp::resolver::results_type results) {
      self->OnResolve(ec, std::move(results));
    });
  }

 private:
  static Stream MakeStream() {
    if constexpr (Secure) return Stream(IoLoop::Context(), transport::ClientTlsContext());
    else return Stream(IoLoop::Context());
  }

  // Pending operations complete with an error after this, so a stopped exchange still ends through
  // Fail.
  void Stop() {
    resolver_.cancel();
    timer_.cancel();
    beast::get_lowest_layer(stream_).cancel();
  }

  void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
    if (ec) return Fail(ec, "resolve");
    // The host name was checked before the lookup; here the addresses it resolved to are checked.
    // A single non-loopback result refuses the whole request.
    if constexpr (!Secure) {
      for (const auto& entry : results)
        if (!entry.endpoint().address().is_loopback()) return Done(std::nullopt, transport::InsecureHostRefused(url_.host));
    }
    auto self = this->shared_from_this();
    beast::get_lowest_layer(stream_).async_connect(results,
                                                   [self](beast::error_code ec, const tcp::endpoint&) { self->OnConnect(ec); });
  }

  void OnConnect(beast::error_code ec) {
    if (ec) return Fail(ec, "connect");
    auto self = this->shared_from_this();
    if constexpr (Secure) {
      // The server may choose its certificate by this name, so it has to be set before the
      // handshake.
      if (!SSL_set_tlsext_host_name(stream_.native_handle(), url_.host.c_str()))
        return Fail(beast::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()), "tls");
      // Ties the certificate to the requested host; a valid certificate for another name fails the
      // handshake.
      stream_.set_verify_callback(asio::ssl::host_name_verification(url_.host));
      stream_.async_handshake(asio::ssl::stream_base::client, [self](beast::error_code ec) { self->OnTls(ec); });
    } else {
      Write();
    }
  }

  void OnTls(beast::error_code ec) {
    if (ec) return Fail(ec, "tls");
    Write();
  }

  void Write() {
    // From here on the connect timer has no effect, and the stream's own deadline takes over. It
    // is set once for write and read together: a write of 5 s leaves 55 s for the response.
    connected_ = true;
    timer_.cancel();
    beast::get_lowest_layer(stream_).expires_after(kExchangeTimeout);
    out_.method_string(request_->method);
    out_.target(url_.target);
    out_.version(11);
    // The Host field omits the scheme's default port and puts an IPv6 address in brackets: host
    // "::1" with port "8080" gives "[::1]:8080".
    const bool defaultPort = url_.port == (Secure ? "443" : "80");
    std::string host = url_.host.find(':') != std::string::npos ? "[" + url_.host + "]" : url_.host;
    out_.set(http::field::host, defaultPort ? host : host + ":" + url_.port);
    // set replaces a field of the same name, so a repeated header keeps its last value and a
    // caller's Host overrides the one above.
    for (const auto& [name, value] : request_->headers) out_.set(name, value);
    out_.keep_alive(false);
    if (request_->body) out_.body() = *request_->body;
    // Derives Content-Length from the body, so it must come after the body is assigned.
    out_.prepare_payload();
    auto self = this->shared_from_this();
    http::async_write(stream_, out_, [self](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
  }

  void OnWrite(beast::error_code ec) {
    if (ec) return Fail(ec, "write");
    auto self = this->shared_from_this();
    http::async_read(stream_, buffer_, in_, [self](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    if (ec) return Fail(ec, "read");
    HttpResponse response;
    response.status = static_cast<int>(in_.result_int());
    response.statusMessage = std::string(in_.reason());
    // A server may send no reason phrase; the standard text for the status is used then, such as
    // "Not Found" for 404.
    if (response.statusMessage.empty()) response.statusMessage = std::string(http::obsolete_reason(in_.result()));
    for (const auto& field : in_)
      response.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    response.body = std::move(in_.body());
    // The connection is closed before the finish callback runs.
    Close();
    Done(std::move(response), std::nullopt);
  }

  // Also called when nothing was ever connected, where shutdown fails; the errors are ignored
  // because the exchange is over either way.
  void Close() {
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(stream_).socket().close(ignored);
  }

  // Every failure of every step comes here, logged with its step, then reported.
  void Fail(beast::error_code ec, const char* step) {
    // A timeout shows up in ec only as a cancelled operation, so timedOut_ decides the message
    // here and the exception below.
    transport::LogFailure("http " + url_.host + " " + step + ": " + (timedOut_ ? std::string("connect timed out") : ec.message()) +
                          (request_->IsAborted() ? " (request aborted)" : ""));
    Close();
    if (timedOut_) return Done(std::nullopt, NetException::Socket(SocketErrorCode::TimedOut, std::string(step) + ": connect timed out"));
    Done(std::nullopt, transport::ToNetException(ec, step));
  }

  // Cancelling the timer matters for failures before Write: its handler would otherwise keep the
  // exchange alive until the deadline. An aborted request is already finished, so nothing is
  // reported.
  void Done(std::optional<HttpResponse> response, std::optional<NetException> error) {
    timer_.cancel();
    if (request_->IsAborted()) return;
    request_->Finish(std::move(response), std::move(error));
  }

  std::shared_ptr<HttpRequest> request_;
  ParsedURL url_;
  tcp::resolver resolver_;
  asio::steady_timer timer_;
  Stream stream_;
  // The asynchronous calls work on these objects by reference, so they are members that live as
  // long as the exchange.
  beast::flat_buffer buffer_;
  http::request<http::string_body> out_;
  http::response<http::string_body> in_;
  bool connected_ = false;
  // Set before Stop, so that Fail can tell a timeout from an abort.
  bool timedOut_ = false;
};

class BeastHttpClient final : public HttpClient {
 public:
  // The request is marked at once and the rest is posted, so even a malformed URL is reported
  // later and not from inside Send.
  void Send(const std::shared_ptr<HttpRequest>& request) override {
    request->MarkQueued();
    asio::post(IoLoop::Context(), [request] {
      // A request aborted while queued has no cancel function yet; this check is what keeps it
      // from starting.
      if (request->IsAborted()) return;
      auto url = ParseURL(request->url);
      if (!url || (url->scheme != "http" && url->scheme != "https"))
        return request->Finish(std::nullopt, NetException::Other("std::invalid_argument", "not an HTTP URL"));
      if (!url->Secure() && !IsLoopbackHost(url->host))
        return request->Finish(std::nullopt, transport::InsecureHostRefused(url->host));
      if (url->Secure()) std::make_shared<Exchange<true>>(request, std::move(*url))->Start();
      else std::make_shared<Exchange<false>>(request, std::move(*url))->Start();
    });
  }
};

}  // namespace

HttpClient& HttpClient::Default() {
  static BeastHttpClient client;
  return client;
}
