#pragma once
// Checks of the engine's own promises (a caller's mistake, not bad data): on in debug and
// sanitizer builds, where a broken promise stops the run at its cause; free in release builds.
#include <cstdio>
#include <cstdlib>

#if !defined(NDEBUG) || defined(VW_CHECKED)
#define VW_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::vw::AssertionFailed(#condition, message, __FILE__, __LINE__))
#else
#define VW_ASSERT(condition, message) static_cast<void>(0)
#endif

namespace vw {

[[noreturn]] inline void AssertionFailed(const char* condition, const char* message, const char* file,
                                         int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
  std::abort();
}

}  // namespace vw
