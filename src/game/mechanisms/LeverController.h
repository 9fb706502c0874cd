#pragma once
// A wall lever or floor plate that drives platforms, gates and pursuers.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

class LeverController : public vw::Behaviour {
  VW_COMPONENT(LeverController, vw::Behaviour)
 public:
  bool isDragLeverType = false;
  bool pressed = false;

  void OnPress(vw::Vec2 playerPos);
};
