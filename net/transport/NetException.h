// What went wrong on the wire, in the vocabulary the user-facing texts use: a socket
// error code, a web request status, or some other exception (its type name and message).
// Values and names follow the standard socket error and web exception status tables, so
// the texts shown stay the same whatever library produced the failure.
#pragma once

#include <optional>
#include <string>

namespace SocketErrorCode {
enum : int {
  SocketError = -1,
  Success = 0,
  OperationAborted = 995,
  IOPending = 997,
  Interrupted = 10004,
  AccessDenied = 10013,
  Fault = 10014,
  InvalidArgument = 10022,
  TooManyOpenSockets = 10024,
  WouldBlock = 10035,
  InProgress = 10036,
  AlreadyInProgress = 10037,
  NotSocket = 10038,
  DestinationAddressRequired = 10039,
  MessageSize = 10040,
  ProtocolType = 10041,
  ProtocolOption = 10042,
  ProtocolNotSupported = 10043,
  SocketNotSupported = 10044,
  OperationNotSupported = 10045,
  ProtocolFamilyNotSupported = 10046,
  AddressFamilyNotSupported = 10047,
  AddressAlreadyInUse = 10048,
  AddressNotAvailable = 10049,
  NetworkDown = 10050,
  NetworkUnreachable = 10051,
  NetworkReset = 10052,
  ConnectionAborted = 10053,
  ConnectionReset = 10054,
  NoBufferSpaceAvailable = 10055,
  IsConnected = 10056,
  NotConnected = 10057,
  Shutdown = 10058,
  TimedOut = 10060,
  ConnectionRefused = 10061,
  HostDown = 10064,
  HostUnreachable = 10065,
  ProcessLimit = 10067,
  SystemNotReady = 10091,
  VersionNotSupported = 10092,
  NotInitialized = 10093,
  Disconnecting = 10101,
  TypeNotFound = 10109,
  HostNotFound = 11001,
  TryAgain = 11002,
  NoRecovery = 11003,
  NoData = 11004,
};
}  // namespace SocketErrorCode

namespace WebExceptionStatus {
enum : int {
  Success = 0,
  NameResolutionFailure = 1,
  ConnectFailure = 2,
  ReceiveFailure = 3,
  SendFailure = 4,
  PipelineFailure = 5,
  RequestCanceled = 6,
  ProtocolError = 7,
  ConnectionClosed = 8,
  TrustFailure = 9,
  SecureChannelFailure = 10,
  ServerProtocolViolation = 11,
  KeepAliveFailure = 12,
  Pending = 13,
  Timeout = 14,
  ProxyNameResolutionFailure = 15,
  UnknownError = 16,
  MessageLengthLimitExceeded = 17,
  CacheEntryNotFound = 18,
  RequestProhibitedByCachePolicy = 19,
  RequestProhibitedByProxy = 20,
};
}  // namespace WebExceptionStatus

struct NetException {
  enum class Kind { Socket, Web, Other };

  Kind kind = Kind::Other;
  int code = 0;          // a SocketErrorCode or a WebExceptionStatus value
  std::string typeName;  // Other only; empty when unknown
  std::string message;   // for developers (log lines, failure messages)

  static NetException Socket(int code, std::string message);
  static NetException Web(int status, std::string message);
  static NetException Other(std::string typeName, std::string message);
  // An operating-system error number (errno) as a socket error code.
  static NetException FromErrno(int errnoValue, std::string message);

  bool operator==(const NetException&) const = default;
};

// The standard names; nothing for a value outside the tables.
std::optional<std::string> SocketErrorName(int code);
std::optional<std::string> WebExceptionStatusName(int status);
// The socket error code of an errno value (SocketError when there is none).
int SocketErrorFromErrno(int errnoValue);
