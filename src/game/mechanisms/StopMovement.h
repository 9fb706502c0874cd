#pragma once
// An area that stops the character when it walks in.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class StopMovement : public vw::Behaviour {
  VW_COMPONENT(StopMovement, vw::Behaviour)
 public:
  void OnTriggerEnter2D(vw::Collider2D& other) override;
};
