/*
 * Chooses the text for a failed connection by the kind of exception and its code. Codes on the two
 * lists below count as having no connection and give the no-internet message; the rest give the
 * unknown-error text with a detail after it and are logged as warnings, since they were not
 * expected. Without an exception there is no text at all.
 */
#include "net/channel/NetExceptionResolver.h"

#include <algorithm>

#include "app/G.h"
#include "app/log/Logger.h"
#include "engine/i18n/Localization.h"

namespace {

std::string TermText(const engine::Localization* localization, std::string_view key) {
  return localization ? localization->Get(key) : std::string(key);
}

std::string Format(std::string_view pattern, const std::vector<std::string>& args) {
  return engine::Localization::FormatText(pattern, args);
}

}  // namespace

// Listing a code changes the log as well as the text, because Resolve returns for listed codes
// before it reaches its warning.
bool NetExceptionResolver::IsNoConnectionSocketError(int code) {
  using namespace SocketErrorCode;
  static constexpr int kCodes[] = {SocketError,       OperationAborted,   Interrupted,  Fault,
                                   InvalidArgument,   AddressNotAvailable, NetworkDown,  NetworkUnreachable,
                                   NetworkReset,      ConnectionAborted,  ConnectionReset, NotConnected,
                                   Shutdown,          TimedOut,           HostDown,     HostUnreachable,
                                   Disconnecting,     HostNotFound,       NoData};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

bool NetExceptionResolver::IsNoConnectionWebStatus(int status) {
  using namespace WebExceptionStatus;
  // Timeout and UnknownError are listed too, so neither of them ends in the unknown-error text.
  static constexpr int kStatuses[] = {ConnectFailure, ReceiveFailure,   SendFailure, PipelineFailure,
                                      RequestCanceled, ConnectionClosed, Timeout,     UnknownError};
  return std::find(std::begin(kStatuses), std::end(kStatuses), status) != std::end(kStatuses);
}

std::optional<std::string> NetExceptionResolver::Resolve(const std::optional<NetException>& exception,
                                                         const engine::Localization* localization) {
  if (!exception) return std::nullopt;
  const std::string unknown = TermText(localization, engine::Term("generic_message_unknown_error"));
  // The kind decides which table the code is read in; a number from one list means nothing in the
  // other.
  switch (exception->kind) {
    case NetException::Kind::Socket: {
      // A code without a name is shown as its number, so an unnamed 12345 gives "12345" as the
      // detail.
      const std::string name = SocketErrorName(exception->code).value_or(std::to_string(exception->code));
      if (IsNoConnectionSocketError(exception->code))
        return Format("{0}\n({1})", {TermText(localization, engine::Term("dialog_message_no_internet")), name});
      G::Log().Warn(Format("Unexpected Socket error: {0}", {name}));
      return Format("{0}: {1}", {unknown, name});
    }
    case NetException::Kind::Web: {
      const std::string name = WebExceptionStatusName(exception->code).value_or(std::to_string(exception->code));
      if (IsNoConnectionWebStatus(exception->code))
        return TermText(localization, engine::Term("dialog_message_no_internet"));
      G::Log().Warn(Format("Unexpected HTTP error: {0}", {name}));
      return Format("{0}: {1}", {unknown, name});
    }
    case NetException::Kind::Other:
      break;
  }
  G::Log().Warn("unresolved exception type: " + (exception->typeName.empty() ? std::string("(?\?\?)") : exception->typeName));
  return Format("{0}: {1}", {unknown, exception->message});
}
