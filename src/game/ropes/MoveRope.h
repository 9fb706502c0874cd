#pragma once
// On a rope object: swings the rope back and forth by itself while enabled.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class MoveRope : public vw::Behaviour {
  VW_COMPONENT(MoveRope, vw::Behaviour)
 public:
  RigidbodyRef rb2d;
  float moveSpeed = 150;    // swing speed factor: degrees per second per 50 steps a second
  float leftAngle = -0.3f;  // bounds of the first link's rotation, as the z of its quaternion
  float rightAngle = 0.3f;
  bool movingClockwise = true;

  void Awake() override;
  void FixedUpdate() override;

  void ChangeMoveDir();
  void Move();
};
