#include "game/mechanisms/TriggerController.h"

#include "engine/core/Serialization.h"

VW_REGISTER(TriggerController) {}

void TriggerController::DoAction(vw::GameObject* /*obj*/) {}
