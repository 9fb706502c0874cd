#pragma once
// A small flying pursuer.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class BoyDeathController : public vw::Behaviour {
  VW_COMPONENT(BoyDeathController, vw::Behaviour)
 public:
  void Activate();
};
