// Lets go of the images no scene in play uses once a scene change is over: at the end of the
// frame that loaded the new scene, when the old scene's objects have gone and the new ones hold
// what they share with it. Font faces close then too, and open again as texts need them.
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/text/Fonts.h"

namespace vw {

class AssetReleaseModule : public EngineModule {
 public:
  void OnSceneLoaded() override { sceneChanged_ = true; }
  void OnFrameEnd() override {
    if (!sceneChanged_) return;
    sceneChanged_ = false;
    Sprite::ReleaseUnused();
    ReleaseFontFaces();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
  }

 private:
  bool sceneChanged_ = false;
};
VW_REGISTER_MODULE(AssetReleaseModule, 850)

}  // namespace vw
