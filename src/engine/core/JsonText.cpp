/*
 * Parses JSON text into a document, with syntax errors that name line and column, and converts
 * JSON numbers to C++ types without silent wrapping. ParseJsonText checks the raw text for NUL
 * bytes and excess nesting before the parser runs. The number functions return false and leave
 * `out` alone when a value does not fit; JsonToInt and JsonToUint64 narrow what JsonToInt64
 * yields, and JsonToFloat narrows JsonToDouble's result.
 */
#include "engine/core/JsonText.h"

#include <cmath>
#include <limits>

namespace vw {

namespace {

// Line and column (from 1) of byte `offset` in `text`.
std::string Where(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  int line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The nesting depth check runs over the raw text before parsing, skipping strings, so a deep file
// is refused before any recursive code sees it.
size_t FirstTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // An escaped character is skipped, so an escaped quote does not end the string and brackets
      // in strings never count.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > JsonLimits::kMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool ParseJsonText(std::string_view text, Json& out, std::string& error) {
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    error = "not valid JSON at " + Where(text, nul) + ": a NUL byte";
    return false;
  }
  if (size_t deep = FirstTooDeep(text); deep != std::string_view::npos) {
    error = "not valid JSON at " + Where(text, deep) + ": nested deeper than " +
            std::to_string(JsonLimits::kMaxDepth) + " levels";
    return false;
  }
  try {
    out = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // Drops the library's own prefix, whose position would repeat the one from Where.
    auto pos = what.find("syntax error");
    if (pos != std::string::npos) what = what.substr(pos);
    // `byte` counts from 1, Where's offset from 0.
    error = "not valid JSON at " + Where(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what;
    return false;
  } catch (const Json::exception& e) {
    // Numbers past double range are reported as out_of_range, without a position.
    std::string what = e.what();
    auto pos = what.find("] ");
    error = "not valid JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2));
    return false;
  }
  return true;
}

bool JsonToInt64(const Json& j, int64_t& out) {
  // Unsigned comes first, because is_number_integer is true for unsigned values too and
  // get<int64_t> would wrap those above the signed maximum.
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (j.is_number_integer()) {
    out = j.get<int64_t>();
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // 2^63 is exact in a double; anything below it (and at or above -2^63) fits.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
      return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

bool JsonToUint64(const Json& j, uint64_t& out) {
  if (j.is_number_unsigned()) {
    out = j.get<uint64_t>();
    return true;
  }
  // Negative integers and floats come here: -1 is refused, 3.0 gives 3 and 3.5 fails.
  int64_t v = 0;
  if (!JsonToInt64(j, v) || v < 0) return false;
  out = static_cast<uint64_t>(v);
  return true;
}

bool JsonToInt(const Json& j, int& out) {
  int64_t v = 0;
  if (!JsonToInt64(j, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return false;
  out = static_cast<int>(v);
  return true;
}

bool JsonToDouble(const Json& j, double& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d)) return false;
  out = d;
  return true;
}

bool JsonToFloat(const Json& j, float& out) {
  double d = 0;
  // Checked before the cast, as a double beyond float range has no defined float value.
  if (!JsonToDouble(j, d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace vw
