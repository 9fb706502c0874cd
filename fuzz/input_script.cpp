// The runner's input script reader: any text parses or is refused with a line number, and what it
// accepts holds only finite numbers.
#include <cmath>
#include <cstdint>

#include "FuzzSupport.h"
#include "app/InputScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vw::InputScript script;
  std::string error;
  if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), error)) {
    if (error.rfind("line ", 0) != 0) fuzz::Broken();
    return 0;
  }
  for (long f : {1L, 2L, script.LastFrame()})
    for (const vw::PlatformEvent& e : script.EventsAt(f))
      if (!std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.value)) fuzz::Broken();
  return 0;
}
