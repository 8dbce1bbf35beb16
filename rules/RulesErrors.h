// Errors raised by the rules layer: engine failures and refused moves.
#pragma once

#include <stdexcept>
#include <string>

#include "rules/Move.h"
#include "rules/zeplogic/zeplogic.h"

// A failure reported by the rules engine, with its code and the engine's own text.
class ZepLogicError : public std::runtime_error {
 public:
  explicit ZepLogicError(ZKError code);
  ZKError code() const noexcept { return code_; }

 private:
  ZKError code_;
};

// Raises ZepLogicError for any code but ZK_OK.
void ThrowIfZKError(ZKError code);

// An argument outside the values the call accepts; carries the argument's name and value.
class ArgumentOutOfRangeError : public std::out_of_range {
 public:
  ArgumentOutOfRangeError(std::string paramName, Move actualValue, const std::string& message);
  const std::string& paramName() const noexcept { return paramName_; }
  const Move& actualValue() const noexcept { return actualValue_; }

 private:
  std::string paramName_;
  Move actualValue_;
};
