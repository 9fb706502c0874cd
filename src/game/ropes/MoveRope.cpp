/*
 * Swings a rope like a pendulum by driving one rigid body at a constant turning speed. Each
 * physics step first picks the direction from the body's rotation, then sets the angular velocity.
 */
#include "game/ropes/MoveRope.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace vw;

VW_REGISTER(MoveRope) {
  t.State("rb2d", &MoveRope::rb2d)
      .Field("moveSpeed", &MoveRope::moveSpeed)
      .Field("leftAngle", &MoveRope::leftAngle)
      .Field("rightAngle", &MoveRope::rightAngle)
      .Field("movingClockwise", &MoveRope::movingClockwise);
}

namespace {
// The swing turns the first link at moveSpeed x this x the step length, in degrees per second.
constexpr float kStepsPerSecond = 50;
}  // namespace

void MoveRope::Awake() {
  rb2d = GetComponentInChildren<Rigidbody2D>();
}

void MoveRope::FixedUpdate() {
  if (!rb2d) rb2d = GetComponentInChildren<Rigidbody2D>();
  ChangeMoveDir();
  Move();
}

void MoveRope::ChangeMoveDir() {
  if (!rb2d) return;
  // Between the bounds the direction is kept. For a turn about z this is the sine of half the
  // angle, so 0.3 is about 35 degrees.
  float z = rb2d->transform->Rotation().z;
  if (z >= rightAngle)
    movingClockwise = false;
  else if (z <= leftAngle)
    movingClockwise = true;
}

void MoveRope::Move() {
  if (!rb2d) return;
  // With moveSpeed 150 and a 0.02 s step: 150 * 50 * 0.02 = 150 degrees per second.
  rb2d->SetAngularVelocity(moveSpeed * (movingClockwise ? kStepsPerSecond : -kStepsPerSecond) *
                           Time::fixedDeltaTime);
}
