#pragma once
// The level's screen fade: its animator reveals the level when the story screen closes
// ("fadeout") and darkens it when the level is won ("fadein"). Exit areas are pieces of each
// level while the fade belongs to the level screen, so no scene file can point one at the other:
// on the first frame this hands its animator to every end-of-level area that has no fade of its own.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class LevelFade : public vw::Behaviour {
  VW_COMPONENT(LevelFade, vw::Behaviour)
 public:
  void Start() override;
};
