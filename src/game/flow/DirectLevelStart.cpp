// A level started straight from the command line (--level N) is played as level N, as if the level
// list had opened it: the level number drives its rules (level 1's fast death, the next level won).
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "game/menus/LevelSelectorView.h"

namespace {

class DirectLevelStart : public vw::EngineModule {
 public:
  void OnEngineStart() override {
    int level = vw::AppHooks::Current().level;
    if (level >= 0) LevelSelectorView::thePlayingLevel = level;
  }
};

}  // namespace

VW_REGISTER_MODULE(DirectLevelStart, 5)
