#include "app/Runner.h"

#include <cstdio>

namespace vw {
int RunMain(int, char**) {
  std::puts("Veilwood: nothing to show yet.");
  return 0;
}
}  // namespace vw
