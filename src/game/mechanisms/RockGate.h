#pragma once
// The rock gate's area: the stone grinds when the character walks in.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class RockGate : public vw::Behaviour {
  VW_COMPONENT(RockGate, vw::Behaviour)
 public:
  void OnTriggerEnter2D(vw::Collider2D& other) override;
};
