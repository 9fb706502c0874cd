#include "game/hazards/DeathController.h"

#include "engine/core/Serialization.h"

VW_REGISTER(DeathController) {
  t.Field("animator", &DeathController::animator)
      .Method("StartGoAfterPlayer", &DeathController::StartGoAfterPlayer);
}

void DeathController::StartGoAfterPlayer() {}
