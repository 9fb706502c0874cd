#pragma once
// A floating storm shard that sweeps back and forth between two points without rest, easing at
// each end; the flight levels use them as moving obstacles the bird must time its way past.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class ShardSweep : public vw::Behaviour {
  VW_COMPONENT(ShardSweep, vw::Behaviour)
 public:
  vw::Vec2 from;      // world position at phase 0
  vw::Vec2 to;        // world position at phase 0.5
  float period = 4;   // seconds of game time for a full there-and-back
  float phase = 0;    // 0..1, where in its sweep it starts
  float elapsed = 0;  // seconds swept so far
  RigidbodyRef body;

  void Start() override;
  void FixedUpdate() override;

  // Where the sweep stands after `seconds`.
  vw::Vec2 At(float seconds) const;
};
