// WebSocketClient on Boost.Beast. One session object per connection; every pending
// asynchronous step holds it alive.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <type_traits>

#include "net/transport/AsioSupport.h"
#include "net/transport/FailureLog.h"
#include "net/transport/IoLoop.h"
#include "net/transport/Url.h"
#include "net/transport/WebSocketClient.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// One connection, run as a chain of handlers: Connect resolves the host, then OnResolve,
// OnConnect, OnTls (Secure only) and Upgrade lead to OnUpgrade, which opens the session and starts
// the read loop that runs beside the write queue. Handlers and callers share state_, which decides
// whether a call is accepted and whether a failure is reported. Secure picks at compile time
// whether a TLS layer sits between WebSocket and TCP. Instances must be owned by a shared_ptr,
// because the steps call shared_from_this.
template <bool Secure>
class Session final : public WebSocketClient, public std::enable_shared_from_this<Session<Secure>> {
  using Next = std::conditional_t<Secure, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

 public:
  Session(ParsedURL url, Callbacks callbacks)
      : url_(std::move(url)),
        callbacks_(std::move(callbacks)),
        resolver_(IoLoop::Context()),
        timer_(IoLoop::Context()),
        ws_(MakeStream()) {}

  void SetConnectTimeout(std::chrono::milliseconds timeout) override { connectTimeout_ = timeout; }
  std::chrono::milliseconds ConnectTimeout() const override { return connectTimeout_; }
  State GetState() const override { return state_; }

  void Connect() override {
    if (state_ != State::Idle) return;
    state_ = State::Connecting;
    auto self = this->shared_from_this();
    // One deadline covers resolving, connecting, TLS and the upgrade together, since on success
    // the timer is cancelled only in OnUpgrade. The timeout is read here, so a later
    // SetConnectTimeout does not move a running attempt.
    timer_.expires_after(connectTimeout_);
    timer_.async_wait([self](beast::error_code ec) {
      // A wait that has already expired can no longer be cancelled and arrives without an error,
      // so the state is checked as well.
      if (ec || self->state_ != State::Connecting) return;
      // Set before the cancels: the cancelled step ends with an abort error, and this flag lets
      // Fail report it as TimedOut instead.
      self->timedOut_ = true;
      self->resolver_.cancel();
      beast::get_lowest_layer(self->ws_).cancel();
    });
    resolver_.async_resolve(url_.host, url_.port, [self](beast::error_code ec, tcp::resolver::results_type results) {
      self->OnResolve(ec, std::move(results));
    });
  }

  void Send(const std::string& text) override {
    if (state_ != State::Open) return;
    queue_.push_back(text);
    // Beast allows one write at a time, so only the message that finds the queue empty starts one.
    // After three Sends in a row the sizes are 1, 2 and 3: the first calls Write, and OnWrite
    // sends the other two in turn.
    if (queue_.size() == 1) Write();
  }

  void Close(std::optional<int> code, const std::string& reason) override {
    if (state_ == State::Idle) {
      // Nothing has started, so there is nothing to cancel or report; a later Connect returns at
      // once because the state is no longer Idle.
      state_ = State::Closed;
      return;
    }
    if (state_ == State::Connecting) {
      // Set before the cancels, because the step they interrupt ends in Fail, which looks at the
      // state.
      state_ = State::Closed;
      timer_.cancel();
      resolver_.cancel();
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).socket().close(ignored);
      return;
    }
    if (state_ != State::Open) return;
    state_ = State::Closing;
    // Kept in a member because the close frame may go out much later, once the queue has drained.
    // Without a code the frame carries the normal one, 1000.
    closeReason_ = websocket::close_reason(
        static_cast<websocket::close_code>(code.value_or(static_cast<int>(websocket::close_code::normal))),
        reason);
    if (queue_.empty()) DoClose();  // else after the write in flight
  }

  void Detach() override { callbacks_ = Callbacks{}; }

 private:
  static Next MakeNext() {
    if constexpr (Secure) return Next(IoLoop::Context(), transport::ClientTlsContext());
    else return Next(IoLoop::Context());
  }
  // websocket::stream passes its constructor arguments to the layer below, so the TLS stream gets
  // its context here and the plain one only the io_context. Static, since it runs in the
  // initializer list while ws_ does not exist yet.
  static websocket::stream<Next> MakeStream() {
    if constexpr (Secure) return websocket::stream<Next>(IoLoop::Context(), transport::ClientTlsContext());
    else return websocket::stream<Next>(IoLoop::Context());
  }

  void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
    if (ec) return Fail(ec, "resolve");
    if constexpr (!Secure) {
      for (const auto& entry : results)
        if (!entry.endpoint().address().is_loopback()) return Refuse();
    }
    auto self = this->shared_from_this();
    beast::get_lowest_layer(ws_).async_connect(
        results, [self](beast::error_code ec, const tcp::endpoint&) { self->OnConnect(ec); });
  }

  void OnConnect(beast::error_code ec) {
    if (ec) return Fail(ec, "connect");
    auto self = this->shared_from_this();
    if constexpr (Secure) {
      // The server name travels in the first handshake message, so it must be set before
      // async_handshake; a server with several hosts picks its certificate by it.
      if (!SSL_set_tlsext_host_name(ws_.next_layer().native_handle(), url_.host.c_str()))
        return Fail(beast::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()), "tls");
      // Ties the certificate to this host. Without it, a valid certificate issued for some other
      // name would pass too.
      ws_.next_layer().set_verify_callback(asio::ssl::host_name_verification(url_.host));
      ws_.next_layer().async_handshake(asio::ssl::stream_base::client,
                                       [self](beast::error_code ec) { self->OnTls(ec); });
    } else {
      Upgrade();
    }
  }

  void OnTls(beast::error_code ec) {
    if (ec) return Fail(ec, "tls");
    Upgrade();
  }

  void Upgrade() {
    auto self = this->shared_from_this();
    const bool defaultPort = url_.port == (Secure ? "443" : "80");
    // The Host header needs brackets around an IPv6 address, which the parsed host lacks, and
    // names the port only when it is not the scheme's default: ::1 with port 8080 becomes
    // [::1]:8080, while example.com with 443 over TLS stays example.com.
    std::string host = url_.host.find(':') != std::string::npos ? "[" + url_.host + "]" : url_.host;
    if (!defaultPort) host += ":" + url_.port;
    ws_.async_handshake(response_, host, url_.target, [self](beast::error_code ec) { self->OnUpgrade(ec); });
  }

  void OnUpgrade(beast::error_code ec) {
    if (ec) {
      // Only a declined upgrade comes with an HTTP answer worth reporting; after other errors
      // response_ may hold no real status.
      if (ec == websocket::error::upgrade_declined) status_ = response_.result_int();
      return Fail(ec, "upgrade");
    }
    timer_.cancel();
    // Beast wants the TCP layer's timeout off before the WebSocket layer's own timeouts are used.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    // Open before onOpen fires, so that a Send made inside the callback is accepted.
    state_ = State::Open;
    Fire(&Callbacks::onOpen);
    Read();
  }

  void Read() {
    auto self = this->shared_from_this();
    ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    if (ec == websocket::error::closed) {
      // When we began the close, the end of the stream is its expected result and onClose stays
      // silent; only a close begun by the peer is reported.
      const bool ours = state_ == State::Closing || state_ == State::Closed;
      state_ = State::Closed;
      if (!ours) Fire(&Callbacks::onClose, static_cast<int>(ws_.reason().code), std::string(ws_.reason().reason.data(), ws_.reason().reason.size()));
      return;
    }
    if (ec) return Fail(ec, "read");
    std::string text = beast::buffers_to_string(buffer_.data());
    // async_read appends to the buffer, so without this the next message would begin with the text
    // of this one. It is emptied before the callback, which works on its own copy.
    buffer_.consume(buffer_.size());
    Fire(&Callbacks::onMessage, text);
    // The callback may have closed the session, so the state is read afterwards. Reading goes on
    // while Closing, because queued messages may still be going out and the peer's frames still
    // need handling.
    if (state_ == State::Open || state_ == State::Closing) Read();
  }

  void Write() {
    auto self = this->shared_from_this();
    ws_.text(true);
    // The buffer only points at the string, which must stay at the front until OnWrite pops it.
    // Sends made meanwhile are harmless to it: push_back on a deque does not move existing
    // elements.
    ws_.async_write(asio::buffer(queue_.front()), [self](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
  }

  void OnWrite(beast::error_code ec) {
    if (!queue_.empty()) queue_.pop_front();
    if (ec) {
      queue_.clear();
      return Fail(ec, "write");
    }
    if (!queue_.empty()) return Write();
    // Reached only with an empty queue, so messages accepted before Close are sent ahead of the
    // close frame.
    if (state_ == State::Closing) DoClose();
  }

  void DoClose() {
    auto self = this->shared_from_this();
    ws_.async_close(closeReason_, [self](beast::error_code ec) {
      if (ec) return self->Fail(ec, "close");
      self->state_ = State::Closed;
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().close(ignored);
    });
  }

  void Refuse() {
    state_ = State::Closed;
    // Lets go of the pending wait, which would otherwise hold the session alive until the
    // deadline.
    timer_.cancel();
    phoenix::TransportError error{"plain ws refused to " + url_.host, std::nullopt,
                                  transport::InsecureHostRefused(url_.host)};
    Fire(&Callbacks::onError, error);
  }

  // Every failure of every step comes here: it is logged, and reported unless we were
  // closing the connection ourselves (then nobody waits for it).
  void Fail(beast::error_code ec, const char* step) {
    const bool ours = (state_ == State::Closed || state_ == State::Closing) && !timedOut_;
    const bool wasTimeout = timedOut_ && state_ == State::Connecting;
    transport::LogFailure("websocket " + url_.host + " " + step + ": " +
                          (wasTimeout ? std::string("connect timed out") : ec.message()) +
                          (ours ? " (after our close)" : ""));
    if (ours) {
      state_ = State::Closed;
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).socket().close(ignored);
      return;
    }
    state_ = State::Closed;
    timedOut_ = false;
    timer_.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    phoenix::TransportError error;
    if (wasTimeout) {
      // Replaces the abort error the cancelled step produced; a deadline that passes while
      // resolving gives "resolve: connect timed out".
      error.exception = NetException::Socket(SocketErrorCode::TimedOut, std::string(step) + ": connect timed out");
    } else {
      error.exception = transport::ToNetException(ec, step);
    }
    error.httpStatus = status_;
    // An HTTP status says more than Beast's error text: a 403 gives "the server refused the
    // upgrade with HTTP 403", while error.exception keeps the original text.
    error.message = status_ ? "the server refused the upgrade with HTTP " + std::to_string(*status_)
                            : error.exception.message;
    Fire(&Callbacks::onError, error);
  }

  // Args comes from the member pointer alone, as remove_cvref_t blocks deduction from the
  // arguments. They are taken by value, so a const std::string& parameter is backed by a copy that
  // lasts for the whole call.
  template <class... Args>
  void Fire(std::function<void(Args...)> Callbacks::*member, std::remove_cvref_t<Args>... args) {
    auto callback = callbacks_.*member;  // a callback may detach us
    if (callback) callback(args...);
  }

  ParsedURL url_;
  Callbacks callbacks_;
  tcp::resolver resolver_;
  asio::steady_timer timer_;
  websocket::stream<Next> ws_;
  websocket::response_type response_;
  beast::flat_buffer buffer_;
  // The front element is the write in flight; the rest wait in sending order.
  std::deque<std::string> queue_;
  websocket::close_reason closeReason_;
  std::optional<int> status_;
  std::chrono::milliseconds connectTimeout_{8000};
  State state_ = State::Idle;
  bool timedOut_ = false;
};

// A URL we will not open: fails once connected to, like any other failed attempt.
class Refused final : public WebSocketClient, public std::enable_shared_from_this<Refused> {
 public:
  Refused(phoenix::TransportError error, Callbacks callbacks) : error_(std::move(error)), callbacks_(std::move(callbacks)) {}
  void SetConnectTimeout(std::chrono::milliseconds timeout) override { timeout_ = timeout; }
  std::chrono::milliseconds ConnectTimeout() const override { return timeout_; }
  State GetState() const override { return state_; }
  void Connect() override {
    if (state_ != State::Idle) return;
    state_ = State::Connecting;
    // Posted rather than called, so onError arrives from a later poll and not inside Connect, just
    // as with a real session.
    asio::post(IoLoop::Context(), [self = shared_from_this()] {
      // A Close made between Connect and the poll drops the report.
      if (self->state_ != State::Connecting) return;
      self->state_ = State::Closed;
      auto callback = self->callbacks_.onError;
      if (callback) callback(self->error_);
    });
  }
  void Send(const std::string&) override {}
  void Close(std::optional<int>, const std::string&) override { state_ = State::Closed; }
  void Detach() override { callbacks_ = Callbacks{}; }

 private:
  phoenix::TransportError error_;
  Callbacks callbacks_;
  std::chrono::milliseconds timeout_{8000};
  State state_ = State::Idle;
};

}  // namespace

std::shared_ptr<WebSocketClient> WebSocketClient::Make(const std::string& url, Callbacks callbacks) {
  auto parsed = ParseURL(url);
  // ParseURL also accepts http and https, so the scheme is checked again here. The message leaves
  // out the query and fragment.
  if (!parsed || (parsed->scheme != "ws" && parsed->scheme != "wss")) {
    return std::make_shared<Refused>(
        phoenix::TransportError{"not a WebSocket URL: " + WithoutQuery(url), std::nullopt,
                                NetException::Other("std::invalid_argument", "not a WebSocket URL")},
        std::move(callbacks));
  }
  // Turns away plain connections by the host's text, before any lookup; OnResolve then checks the
  // addresses of those let through.
  if (!parsed->Secure() && !IsLoopbackHost(parsed->host)) {
    return std::make_shared<Refused>(
        phoenix::TransportError{"plain ws refused to " + parsed->host, std::nullopt,
                                transport::InsecureHostRefused(parsed->host)},
        std::move(callbacks));
  }
  if (parsed->Secure()) return std::make_shared<Session<true>>(std::move(*parsed), std::move(callbacks));
  return std::make_shared<Session<false>>(std::move(*parsed), std::move(callbacks));
}
