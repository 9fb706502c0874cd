#include "game/flow/LevelFade.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "game/mechanisms/TriggerController.h"

using namespace vw;

VW_REGISTER(LevelFade) {}

void LevelFade::Start() {
  Animator* fade = GetComponent<Animator>();
  if (!fade) return;
  // Inactive areas too: some levels switch their exit on later.
  for (TriggerController* area : FindObjectsOfType<TriggerController>(true))
    if (area->endLevelTrigger && !area->fadeAnimation) area->fadeAnimation = fade;
}
