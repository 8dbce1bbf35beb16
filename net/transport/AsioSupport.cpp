/*
 * Provides what the transports share: one event loop, one TLS client context and a translation
 * from Boost error codes to NetException. The loop and the TLS context are created on first use
 * and live until the program exits. No thread is started here; IoLoop::Poll runs the handlers that
 * are due on the thread that calls it.
 */
#include "net/transport/AsioSupport.h"

#include <boost/asio/error.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>

#include <openssl/x509_vfy.h>

#include "net/transport/IoLoop.h"

namespace asio = boost::asio;
namespace beast = boost::beast;

namespace {

struct Loop {
  asio::io_context context;
  // The guard counts as outstanding work, so the context does not stop when it runs out of
  // handlers. It is declared after the context because it is built from it and must be destroyed
  // first.
  asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(context);
};

Loop& TheLoop() {
  static Loop loop;
  return loop;
}

}  // namespace

std::size_t IoLoop::Poll() {
  asio::io_context& context = TheLoop().context;
  // A stopped context would return from poll without running anything until it is restarted. The
  // poll itself does not wait for work; it returns the number of handlers run.
  if (context.stopped()) context.restart();
  return context.poll();
}

asio::io_context& IoLoop::Context() { return TheLoop().context; }

namespace transport {

asio::ssl::context& ClientTlsContext() {
  static asio::ssl::context context = [] {
    asio::ssl::context c(asio::ssl::context::tls_client);
    c.set_default_verify_paths();
    // The handshake fails unless the server's certificate chains to one in the default trust
    // paths. Matching the host name is a separate setting of each stream.
    c.set_verify_mode(asio::ssl::verify_peer);
    return c;
  }();
  return context;
}

// Tests run from whole categories to single codes and back to categories, and the first match
// wins, so their order matters. The step goes in front of the text, as in "connect: Connection
// refused".
NetException ToNetException(const boost::system::error_code& ec, const std::string& step) {
  std::string message = step + ": " + ec.message();
  const auto& category = ec.category();
  if (category == boost::system::system_category() || category == boost::system::generic_category())
    return NetException::FromErrno(ec.value(), std::move(message));
  if (category == asio::error::get_netdb_category()) {
    switch (ec.value()) {
      case asio::error::host_not_found: return NetException::Socket(SocketErrorCode::HostNotFound, std::move(message));
      case asio::error::host_not_found_try_again: return NetException::Socket(SocketErrorCode::TryAgain, std::move(message));
      case asio::error::no_recovery: return NetException::Socket(SocketErrorCode::NoRecovery, std::move(message));
      case asio::error::no_data: return NetException::Socket(SocketErrorCode::NoData, std::move(message));
      default: return NetException::Socket(SocketErrorCode::SocketError, std::move(message));
    }
  }
  // Whatever the address lookup reports in this category is treated as an unknown host.
  if (category == asio::error::get_addrinfo_category())
    return NetException::Socket(SocketErrorCode::HostNotFound, std::move(message));
  if (category == asio::error::get_misc_category()) {
    // Asio reports the peer's orderly close as eof, in the same category as unrelated errors, so
    // it is picked out first.
    if (ec == asio::error::eof) return NetException::Web(WebExceptionStatus::ConnectionClosed, std::move(message));
    return NetException::Socket(SocketErrorCode::SocketError, std::move(message));
  }
  if (ec == beast::error::timeout) return NetException::Socket(SocketErrorCode::TimedOut, std::move(message));
  // These codes must come before the category test below: closed and end_of_stream belong to the
  // categories it matches and would turn into ServerProtocolViolation. The same holds for
  // upgrade_declined.
  if (ec == beast::websocket::error::closed || ec == beast::http::error::end_of_stream ||
      ec == asio::ssl::error::stream_truncated)
    return NetException::Web(WebExceptionStatus::ConnectionClosed, std::move(message));
  if (ec == beast::websocket::error::upgrade_declined)
    return NetException::Web(WebExceptionStatus::ProtocolError, std::move(message));
  // The two codes only serve to reach their categories; any other HTTP or WebSocket error matches
  // here as well.
  if (category == beast::http::make_error_code(beast::http::error::bad_target).category() ||
      category == beast::websocket::make_error_code(beast::websocket::error::closed).category())
    return NetException::Web(WebExceptionStatus::ServerProtocolViolation, std::move(message));
  if (category == asio::error::get_ssl_category()) {
    // OpenSSL packs the library and the reason into one number, so the reason is extracted before
    // comparing. A rejected certificate is thus told apart from other TLS failures.
    if (ERR_GET_REASON(static_cast<unsigned long>(ec.value())) == SSL_R_CERTIFICATE_VERIFY_FAILED)
      return NetException::Web(WebExceptionStatus::TrustFailure, std::move(message));
    return NetException::Web(WebExceptionStatus::SecureChannelFailure, std::move(message));
  }
  return NetException::Other("boost::system::system_error", std::move(message));
}

// Only builds the exception; checking for a loopback address and throwing are up to the caller.
NetException InsecureHostRefused(const std::string& host) {
  return NetException::Other("InsecureConnectionRefused",
                             "an unencrypted connection is allowed only to a loopback address, not to " + host);
}

}  // namespace transport
