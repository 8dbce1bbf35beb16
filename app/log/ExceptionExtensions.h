// Exception chains as text for log lines.
#pragma once

#include <exception>
#include <string>

struct ExceptionExtensions {
  // "Message: null" without an exception; otherwise "Message: " and one entry per exception
  // of the std::nested_exception chain, outermost first, each "{n}: {what} {trace}" (n from
  // 1; our exceptions carry no stack trace, so it is empty), separated by line ends.
  static std::string Stringify(const std::exception_ptr& ex);
  static std::string Stringify(const std::exception* ex);
};
