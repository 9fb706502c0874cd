#pragma once
// The character's input-driven movement and jumps.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class PlayerMovement : public vw::Behaviour {
  VW_COMPONENT(PlayerMovement, vw::Behaviour)
 public:
  AnimatorRef animator;
  float horizontalMove = 0;
  int hangingCNT = 0;
  float reflect = 0;
  bool stopMoving = false;

  void OnLanding(bool withSound);
  void ropeJump();
};
