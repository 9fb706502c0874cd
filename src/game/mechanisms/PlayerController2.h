#pragma once
// The character's rope flag holder.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class PlayerController2 : public vw::Behaviour {
  VW_COMPONENT(PlayerController2, vw::Behaviour)
 public:
  RigidbodyRef rb2d;
  bool alreadyConnected = false;  // the character hangs on a rope

  void Awake() override;
};
