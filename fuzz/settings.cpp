// The settings reader, through its file: any content reads without a fault, and a bad file is
// moved aside whole rather than overwritten.
#include <cstdint>
#include <fstream>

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
  {
    // A plain write: the atomic one syncs to disk, which would slow each case a hundredfold.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return 0;
  }
  vw::Settings::Reload();
  for (const char* key : {"showMobileInput", "fullscreen", "a", ""}) {
    (void)vw::Settings::GetInt(key, 3);
    (void)vw::Settings::GetFloat(key, 3);
    (void)vw::Settings::GetString(key, "x");
  }
  std::string kept;
  bool movedAside = vw::Files::Exists(file + ".corrupt-1");
  if (movedAside) {
    if (!vw::Files::ReadText(file + ".corrupt-1", kept) || kept != text) fuzz::Broken();
    vw::Files::Remove(file + ".corrupt-1");
  }
  vw::Files::Remove(file);
  return 0;
}
