#pragma once
// A rolling ball (also a pushable box): deadly on its marked stretch of track, gone at its end.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class Ball : public vw::Behaviour {
  VW_COMPONENT(Ball, vw::Behaviour)
 public:
  void OnTriggerEnter2D(vw::Collider2D& other) override;
};
