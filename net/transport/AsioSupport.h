// Shared pieces of the Beast translation units: the client TLS context and the mapping
// of Boost error codes onto our failure names. Include only from Beast code.
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>
#include <string>

#include "net/transport/NetException.h"

namespace transport {

// Peer verification against the system's trust store.
boost::asio::ssl::context& ClientTlsContext();

// `step` names what failed ("connect", "read"...); the message is "<step>: <text>".
NetException ToNetException(const boost::system::error_code& ec, const std::string& step);

// The failure for a plain connection to a host that is not a loopback address.
NetException InsecureHostRefused(const std::string& host);

}  // namespace transport
