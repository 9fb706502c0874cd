#pragma once
// A single-purpose level prop.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class PlayerController2 : public vw::Behaviour {
  VW_COMPONENT(PlayerController2, vw::Behaviour)
 public:
  bool alreadyConnected = false;
};
