/*
 * Wraps JSON access so that parsing code can read values in a straight line, without checking for
 * errors after each call. Each check that fails goes through Fail, which throws AnimationFileError
 * for the caller to catch at the top. Callers pass a place string along and extend it with Join
 * and Index as they go deeper.
 */
#pragma once
// Strict reading of controller and clip files: every problem becomes one message that names the
// file and the place inside it, and unknown keys are errors so that typos do not pass silently.
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "engine/core/JsonText.h"
#include "engine/core/Reflection.h"

namespace vw::animation_detail {

// A type of its own lets a parser catch bad input without swallowing unrelated exceptions.
struct AnimationFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FileReader {
 public:
  explicit FileReader(std::string file) : file_(std::move(file)) {}
  const std::string& File() const { return file_; }

  // Throws in every case, so code after a call can rely on the tested condition. The place is left
  // out when empty.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw AnimationFileError(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  void RequireObject(const Json& j, const std::string& where, const char* what) const {
    if (!j.is_object()) Fail(where, std::string("expected ") + what + ", got " + DescribeJson(j));
  }

  // Expects an object, so RequireObject should come first. Reports the first unknown key, along
  // with the full list of accepted ones.
  void AllowKeys(const Json& j, const std::string& where, std::initializer_list<const char*> keys) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (known) continue;
      std::string list;
      for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + "\"" + k + "\"";
      Fail(where, "unknown key \"" + it.key() + "\" (known: " + list + ")");
    }
  }

  // The fallback applies only to an absent key; a present value of the wrong type is an error.
  float Number(const Json& j, const char* key, const std::string& where, float fallback) const {
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    float f = 0;
    if (!JsonToFloat(v, f))
      Fail(Join(where, key), "expected a number within float range, got " + DescribeJson(v));
    return f;
  }

  bool Bool(const Json& j, const char* key, const std::string& where, bool fallback) const {
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    if (!v.is_boolean()) Fail(Join(where, key), "expected true or false, got " + DescribeJson(v));
    return v.get<bool>();
  }

  // A missing required key is reported at the enclosing place, a wrong type at the key itself.
  std::string String(const Json& j, const char* key, const std::string& where, bool required,
                     const std::string& fallback = {}) const {
    if (!j.contains(key)) {
      if (required) Fail(where, std::string("missing \"") + key + "\"");
      return fallback;
    }
    const Json& v = j[key];
    if (!v.is_string()) Fail(Join(where, key), "expected a string, got " + DescribeJson(v));
    return v.get<std::string>();
  }

  // With Index this builds places such as "tracks[2].keys[0]"; at the root the key stands alone,
  // without a leading dot.
  static std::string Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }
  static std::string Index(const std::string& where, size_t i) {
    return where + "[" + std::to_string(i) + "]";
  }

 private:
  std::string file_;
};

}  // namespace vw::animation_detail
