#include "game/mechanisms/InteractableObjectsController.h"

#include "engine/core/Serialization.h"

VW_REGISTER(InteractableObjectsController) {
  t.Method("StopCarryOn", &InteractableObjectsController::StopCarryOn)
      .Method("MakeAlwaysPushable", &InteractableObjectsController::MakeAlwaysPushable);
}

void InteractableObjectsController::StartCarryOn(vw::GameObject* /*player*/) {}

void InteractableObjectsController::StopCarryOn() {}

void InteractableObjectsController::MakeAlwaysPushable(float /*fortime*/) {}
