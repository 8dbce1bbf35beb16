/*
 * Turns an exception and those nested in it into numbered text by rethrowing each one and catching
 * it by type. For "a" wrapping "b" the result is "Message: 1: a ", a line end, then "2: b ".
 */
#include "app/log/ExceptionExtensions.h"

#include <string_view>

namespace {

void Append(std::string& text, int position, std::string_view message) {
  if (position > 1) text += '\n';
  text += std::to_string(position);
  text += ": ";
  text += message;
  text += ' ';  // the stack trace would follow here
}

// Walks the chain below `ex`; a nested_exception that holds nothing ends it.
void AppendChain(std::string& text, int position, const std::exception_ptr& ex) {
  for (std::exception_ptr current = ex; current; ++position) {
    std::exception_ptr next;
    try {
      // An exception_ptr cannot be inspected directly, so rethrowing is how its type and text are
      // reached. The catch (...) below keeps foreign types from escaping into the logging caller.
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      Append(text, position, e.what());
      if (const auto* nested = dynamic_cast<const std::nested_exception*>(&e)) next = nested->nested_ptr();
    } catch (const std::nested_exception& nested) {
      Append(text, position, "unknown exception");
      next = nested.nested_ptr();
    } catch (...) {
      Append(text, position, "unknown exception");
    }
    current = next;
  }
}

}  // namespace

std::string ExceptionExtensions::Stringify(const std::exception_ptr& ex) {
  if (!ex) return "Message: null";
  std::string text = "Message: ";
  AppendChain(text, 1, ex);
  return text;
}

std::string ExceptionExtensions::Stringify(const std::exception* ex) {
  if (ex == nullptr) return "Message: null";
  std::string text = "Message: ";
  Append(text, 1, ex->what());
  // The outermost exception was already written as entry 1, so the chain continues at 2.
  if (const auto* nested = dynamic_cast<const std::nested_exception*>(ex)) AppendChain(text, 2, nested->nested_ptr());
  return text;
}
