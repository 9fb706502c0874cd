// Lets go of the images no scene in play uses once a scene change is over: at the end of the
// frame that loaded the new scene, when the old scene's objects have gone and the new ones hold
// what they share with it. Font faces close then too, and open again as texts need them. Pixels
// decoded ahead and never drawn go as soon as a load begins, before the new scene's images decode
// beside them; the new scene's own are queued again once it is built.
#include "engine/core/Engine.h"
#include "engine/core/HeapTrim.h"
#include "engine/render/Sprite.h"
#include "engine/text/Fonts.h"

namespace vw {

class AssetReleaseModule : public EngineModule {
 public:
  void OnSceneLoading() override {
    if (Sprite::DropUndrawnDecodedAhead() > 0) TrimHeap();
  }
  void OnSceneLoaded() override {
    sceneChanged_ = true;
    Sprite::DecodeHeldAhead();
  }
  void OnFrameEnd() override {
    if (!sceneChanged_) return;
    sceneChanged_ = false;
    Sprite::ReleaseUnused();
    ReleaseFontFaces();
    TrimHeap();
  }

 private:
  bool sceneChanged_ = false;
};
VW_REGISTER_MODULE(AssetReleaseModule, 850)

}  // namespace vw
