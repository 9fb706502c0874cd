#include "game/mechanisms/LeverController.h"

#include "engine/core/Serialization.h"

VW_REGISTER(LeverController) {
  t.Field("isDragLeverType", &LeverController::isDragLeverType)
      .State("pressed", &LeverController::pressed)
      .Method("OnPress", &LeverController::OnPress);
}

void LeverController::OnPress(vw::Vec2 /*playerPos*/) {}
