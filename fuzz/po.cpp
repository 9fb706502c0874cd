// The .po reader: any text parses or is refused, and all text it gives out is UTF-8.
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/core/Reflection.h"
#include "engine/localization/PoFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vw::PoParseResult r = vw::ParsePo(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.ok) return 0;
  vw::StringTable table;
  table.Add(r.entries);
  for (const vw::PoEntry& e : r.entries) {
    // The dump writes translations as JSON, which throws on text that is not UTF-8.
    vw::Json j = {e.context, e.id, e.idPlural, e.strings};
    try {
      (void)j.dump();
    } catch (const vw::Json::exception&) {
      fuzz::Broken();
    }
    (void)table.Find(e.id, e.context);
    (void)table.FindPlural(e.id, 7, e.context);
  }
  return 0;
}
