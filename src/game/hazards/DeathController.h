#pragma once
// The Death figure that chases the character and drags it away.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class DeathController : public vw::Behaviour {
  VW_COMPONENT(DeathController, vw::Behaviour)
 public:
  AnimatorRef animator;

  void StartGoAfterPlayer();
};
