#pragma once
// The boss that a lever defeats.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class BossController : public vw::Behaviour {
  VW_COMPONENT(BossController, vw::Behaviour)
 public:
  void Action();
};
