// The scene and prefab loader: any text is built or refused with a message, never a fault.
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Scene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  static vw::Engine engine;  // lives for the whole run
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vw::Json j;
  std::string error;
  if (!vw::ParseJsonText(text, j, error)) return 0;
  vw::SceneBuilder builder("fuzz.json");
  try {
    // A scene, or any other object read as a prefab's root.
    if (j.is_object() && j.contains("objects")) {
      builder.BuildScene(j);
    } else {
      builder.Roots().push_back(builder.BuildObject(j, "", nullptr));
      builder.ResolveAll();
    }
    (void)vw::DescribeJson(j);
  } catch (const vw::SceneFileError&) {
    // Refused with its message: what a bad file should get. BuildScene has discarded its objects.
    builder.Discard();
    return 0;
  }
  builder.Discard();
  return 0;
}
