/*
 * Reads the environment switch on the first call only, then keeps a set of the names already
 * printed, so a moment reached again adds no second line.
 */
#include "engine/core/StartupReport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace vw {

void ReportStartupMoment(const char* name) {
  static const bool enabled = std::getenv("VW_STARTUP_REPORT") != nullptr;
  if (!enabled) return;
  static std::set<std::string> reported;
  if (!reported.insert(name).second) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(stderr, "startup: %s %lld\n", name,
               static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

}  // namespace vw
