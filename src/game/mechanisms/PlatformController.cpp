#include "game/mechanisms/PlatformController.h"

#include "engine/core/Serialization.h"

VW_REGISTER(PlatformController) {
  t.Method("StartAction", &PlatformController::StartAction)
      .Method("StopAction", &PlatformController::StopAction);
}

void PlatformController::StartAction() {}

void PlatformController::StopAction() {}
