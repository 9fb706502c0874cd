#include "game/hazards/BirdBossController.h"

#include "engine/core/Serialization.h"

VW_REGISTER(BirdBossController) {
  t.Method("Die", &BirdBossController::Die);
}

void BirdBossController::Die() {}
