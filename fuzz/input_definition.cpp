// The input action definition reader: any text builds an asset or is refused with a message.
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/input/InputActions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)vw::InputActionAsset::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const vw::InputDefinitionError&) {
  }
  return 0;
}
