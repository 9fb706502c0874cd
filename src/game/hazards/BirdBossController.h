#pragma once
// The bird the player flies.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class BirdBossController : public vw::Behaviour {
  VW_COMPONENT(BirdBossController, vw::Behaviour)
 public:
  void Die();
};
