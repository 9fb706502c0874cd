// The settings reader, through its file: any content reads without a fault, and a bad file is
// moved aside rather than overwritten.
#include <cstdint>

#include "FuzzSupport.h"

namespace {
std::string dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dir = fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string file = dir + "/settings.json";
  if (!vw::Files::WriteTextAtomic(file, text)) return 0;
  vw::Settings::Reload();
  for (const char* key : {"showMobileInput", "fullscreen", "a", ""}) {
    (void)vw::Settings::GetInt(key, 3);
    (void)vw::Settings::GetFloat(key, 3);
    (void)vw::Settings::GetString(key, "x");
  }
  vw::Settings::SetInt("showMobileInput", 1);
  std::string kept;
  bool movedAside = vw::Files::Exists(file + ".corrupt-1");
  if (movedAside) {
    if (!vw::Files::ReadText(file + ".corrupt-1", kept) || kept != text) fuzz::Broken();
    vw::Files::Remove(file + ".corrupt-1");
  }
  vw::Files::Remove(file);
  return 0;
}
