/*
 * Builds NetException values and translates between three vocabularies: errno values to socket
 * error codes, and socket or web codes to their names. Errno values pass through
 * SocketErrorFromErrno first, so the rest of the program sees only the socket table's numbers. The
 * lookups are pure functions over constant tables and answer unknown codes without throwing a
 * lookup error.
 */
#include "net/transport/NetException.h"

#include <cerrno>
#include <utility>

namespace {

struct Named {
  int value;
  const char* name;
};

// Searched by value, because the codes are sparse (-1, 0, 995, 997, then 10004 and up) and cannot
// serve as indexes. The order does not matter, but a code added to the enum needs a row here, or
// SocketErrorName returns nothing for it.
constexpr Named kSocketNames[] = {
    {SocketErrorCode::SocketError, "SocketError"},
    {SocketErrorCode::Success, "Success"},
    {SocketErrorCode::OperationAborted, "OperationAborted"},
    {SocketErrorCode::IOPending, "IOPending"},
    {SocketErrorCode::Interrupted, "Interrupted"},
    {SocketErrorCode::AccessDenied, "AccessDenied"},
    {SocketErrorCode::Fault, "Fault"},
    {SocketErrorCode::InvalidArgument, "InvalidArgument"},
    {SocketErrorCode::TooManyOpenSockets, "TooManyOpenSockets"},
    {SocketErrorCode::WouldBlock, "WouldBlock"},
    {SocketErrorCode::InProgress, "InProgress"},
    {SocketErrorCode::AlreadyInProgress, "AlreadyInProgress"},
    {SocketErrorCode::NotSocket, "NotSocket"},
    {SocketErrorCode::DestinationAddressRequired, "DestinationAddressRequired"},
    {SocketErrorCode::MessageSize, "MessageSize"},
    {SocketErrorCode::ProtocolType, "ProtocolType"},
    {SocketErrorCode::ProtocolOption, "ProtocolOption"},
    {SocketErrorCode::ProtocolNotSupported, "ProtocolNotSupported"},
    {SocketErrorCode::SocketNotSupported, "SocketNotSupported"},
    {SocketErrorCode::OperationNotSupported, "OperationNotSupported"},
    {SocketErrorCode::ProtocolFamilyNotSupported, "ProtocolFamilyNotSupported"},
    {SocketErrorCode::AddressFamilyNotSupported, "AddressFamilyNotSupported"},
    {SocketErrorCode::AddressAlreadyInUse, "AddressAlreadyInUse"},
    {SocketErrorCode::AddressNotAvailable, "AddressNotAvailable"},
    {SocketErrorCode::NetworkDown, "NetworkDown"},
    {SocketErrorCode::NetworkUnreachable, "NetworkUnreachable"},
    {SocketErrorCode::NetworkReset, "NetworkReset"},
    {SocketErrorCode::ConnectionAborted, "ConnectionAborted"},
    {SocketErrorCode::ConnectionReset, "ConnectionReset"},
    {SocketErrorCode::NoBufferSpaceAvailable, "NoBufferSpaceAvailable"},
    {SocketErrorCode::IsConnected, "IsConnected"},
    {SocketErrorCode::NotConnected, "NotConnected"},
    {SocketErrorCode::Shutdown, "Shutdown"},
    {SocketErrorCode::TimedOut, "TimedOut"},
    {SocketErrorCode::ConnectionRefused, "ConnectionRefused"},
    {SocketErrorCode::HostDown, "HostDown"},
    {SocketErrorCode::HostUnreachable, "HostUnreachable"},
    {SocketErrorCode::ProcessLimit, "ProcessLimit"},
    {SocketErrorCode::SystemNotReady, "SystemNotReady"},
    {SocketErrorCode::VersionNotSupported, "VersionNotSupported"},
    {SocketErrorCode::NotInitialized, "NotInitialized"},
    {SocketErrorCode::Disconnecting, "Disconnecting"},
    {SocketErrorCode::TypeNotFound, "TypeNotFound"},
    {SocketErrorCode::HostNotFound, "HostNotFound"},
    {SocketErrorCode::TryAgain, "TryAgain"},
    {SocketErrorCode::NoRecovery, "NoRecovery"},
    {SocketErrorCode::NoData, "NoData"},
};

// Indexed directly by status, so the order must match WebExceptionStatus, which runs from 0 to 20
// without gaps. Timeout is 14 and sits at index 14; a name inserted or removed in the middle would
// shift all those after it.
constexpr const char* kWebNames[] = {
    "Success",
    "NameResolutionFailure",
    "ConnectFailure",
    "ReceiveFailure",
    "SendFailure",
    "PipelineFailure",
    "RequestCanceled",
    "ProtocolError",
    "ConnectionClosed",
    "TrustFailure",
    "SecureChannelFailure",
    "ServerProtocolViolation",
    "KeepAliveFailure",
    "Pending",
    "Timeout",
    "ProxyNameResolutionFailure",
    "UnknownError",
    "MessageLengthLimitExceeded",
    "CacheEntryNotFound",
    "RequestProhibitedByCachePolicy",
    "RequestProhibitedByProxy",
};

}  // namespace

// The empty braces leave typeName blank, as it belongs to Other; the code is stored as given, even
// when no table names it.
NetException NetException::Socket(int code, std::string message) {
  return NetException{Kind::Socket, code, {}, std::move(message)};
}

NetException NetException::Web(int status, std::string message) {
  return NetException{Kind::Web, status, {}, std::move(message)};
}

// The code stays 0, which here does not mean success: it has a meaning only together with kind.
NetException NetException::Other(std::string typeName, std::string message) {
  return NetException{Kind::Other, 0, std::move(typeName), std::move(message)};
}

// The result is an ordinary Socket failure and the errno value is not kept: ECONNREFUSED becomes
// code 10061, the same as if a caller had passed ConnectionRefused.
NetException NetException::FromErrno(int errnoValue, std::string message) {
  return Socket(SocketErrorFromErrno(errnoValue), std::move(message));
}

std::optional<std::string> SocketErrorName(int code) {
  for (const Named& n : kSocketNames)
    if (n.value == code) return std::string(n.name);
  return std::nullopt;
}

std::optional<std::string> WebExceptionStatusName(int status) {
  // Taken from the array itself, so it follows the table; with the present 21 names, statuses 0 to
  // 20 pass.
  constexpr int count = static_cast<int>(sizeof kWebNames / sizeof kWebNames[0]);
  // Both ends are checked before indexing: -1 and 21 return nothing instead of reading outside the
  // array.
  if (status < 0 || status >= count) return std::nullopt;
  return std::string(kWebNames[status]);
}

// Many to one, so it cannot be reversed. Several table codes, such as HostNotFound and TryAgain,
// are not produced here at all.
int SocketErrorFromErrno(int e) {
  using namespace SocketErrorCode;
  switch (e) {
    case 0: return Success;
    case EINTR: return Interrupted;
    case EACCES: return AccessDenied;
    case EFAULT: return Fault;
    case EINVAL: return InvalidArgument;
    case EMFILE: return TooManyOpenSockets;
    // On Linux EAGAIN has this same value, so it is covered too; a separate case for it would not
    // compile there.
    case EWOULDBLOCK: return WouldBlock;
    case EINPROGRESS: return InProgress;
    case EALREADY: return AlreadyInProgress;
    case ENOTSOCK: return NotSocket;
    case EDESTADDRREQ: return DestinationAddressRequired;
    case EMSGSIZE: return MessageSize;
    case EPROTOTYPE: return ProtocolType;
    case ENOPROTOOPT: return ProtocolOption;
    case EPROTONOSUPPORT: return ProtocolNotSupported;
    case ESOCKTNOSUPPORT: return SocketNotSupported;
    case EOPNOTSUPP: return OperationNotSupported;
    case EPFNOSUPPORT: return ProtocolFamilyNotSupported;
    case EAFNOSUPPORT: return AddressFamilyNotSupported;
    case EADDRINUSE: return AddressAlreadyInUse;
    case EADDRNOTAVAIL: return AddressNotAvailable;
    case ENETDOWN: return NetworkDown;
    case ENETUNREACH: return NetworkUnreachable;
    case ENETRESET: return NetworkReset;
    case ECONNABORTED: return ConnectionAborted;
    case ECONNRESET: return ConnectionReset;
    case ENOBUFS: return NoBufferSpaceAvailable;
    case EISCONN: return IsConnected;
    case ENOTCONN: return NotConnected;
    // Writing to a connection whose other end is gone gives EPIPE, which shares the code for a
    // socket already shut down.
    case ESHUTDOWN:
    case EPIPE: return Shutdown;
    case ETIMEDOUT: return TimedOut;
    case ECONNREFUSED: return ConnectionRefused;
    case EHOSTDOWN: return HostDown;
    case EHOSTUNREACH: return HostUnreachable;
    // Asio reports cancelled operations with this value on POSIX systems, so they come out as 995.
    case ECANCELED: return OperationAborted;
    // Values without a counterpart, such as ENOENT, become -1, which still has a name in the
    // table: "SocketError".
    default: return SocketError;
  }
}
