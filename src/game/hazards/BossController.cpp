#include "game/hazards/BossController.h"

#include "engine/core/Serialization.h"

VW_REGISTER(BossController) {
  t.Method("Action", &BossController::Action);
}

void BossController::Action() {}
