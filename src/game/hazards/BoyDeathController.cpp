#include "game/hazards/BoyDeathController.h"

#include "engine/core/Serialization.h"

VW_REGISTER(BoyDeathController) {
  t.Method("Activate", &BoyDeathController::Activate);
}

void BoyDeathController::Activate() {}
