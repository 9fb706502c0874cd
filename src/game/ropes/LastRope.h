#pragma once
// The last link of a rope chain: the final swing and leaving the rope.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class LastRope : public vw::Behaviour {
  VW_COMPONENT(LastRope, vw::Behaviour)
 public:
  bool canConnect = false;
  int positionNumber = 0;

  void DismountRope();
};
