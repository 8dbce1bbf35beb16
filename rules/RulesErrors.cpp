/*
 * Builds the rules layer's exceptions: engine codes become a ZepLogicError carrying the engine's
 * message, and ZK_OK passes through ThrowIfZKError without effect.
 */
#include "rules/RulesErrors.h"

#include <utility>

ZepLogicError::ZepLogicError(ZKError code) : std::runtime_error(ZKError_message(code)), code_(code) {}

void ThrowIfZKError(ZKError code) {
  if (code != ZK_OK) throw ZepLogicError(code);
}

ArgumentOutOfRangeError::ArgumentOutOfRangeError(std::string paramName, Move actualValue, const std::string& message)
    : std::out_of_range(message), paramName_(std::move(paramName)), actualValue_(std::move(actualValue)) {}
