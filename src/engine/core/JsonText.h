#pragma once
// Parsing JSON text from files, and reading its numbers into C++ types without overflow. Every
// loader goes through these so that a hostile file is refused with a message, never a crash.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace vw {

struct JsonLimits {
  // Deepest nesting of lists and objects accepted in any file; far beyond what content needs,
  // far below what would exhaust the stack in recursive walks (dump, compare, copy).
  static constexpr int kMaxDepth = 256;
};

// Parses `text`. On failure returns false with "not valid JSON at line L, column C: reason" (also
// for numbers outside double range, NUL bytes and nesting past kMaxDepth).
bool ParseJsonText(std::string_view text, Json& out, std::string& error);

// Numbers into C++ types. Each accepts integral floats (7.0 reads as 7) and refuses a value of the
// wrong kind or one that does not fit, without converting it first.
bool JsonToInt(const Json& j, int& out);
bool JsonToInt64(const Json& j, int64_t& out);
bool JsonToUint64(const Json& j, uint64_t& out);
// Any finite number within float range.
bool JsonToFloat(const Json& j, float& out);
bool JsonToDouble(const Json& j, double& out);

}  // namespace vw
