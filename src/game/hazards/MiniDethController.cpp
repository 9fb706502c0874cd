#include "game/hazards/MiniDethController.h"

#include "engine/core/Serialization.h"

VW_REGISTER(MiniDethController) {}

void MiniDethController::StartSearchPlayer(vw::GameObject* /*triggerEnter*/) {}

void MiniDethController::EndSearchPlayer(vw::GameObject* /*triggerEnter*/) {}
