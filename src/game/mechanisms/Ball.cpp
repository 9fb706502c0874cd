/*
 * Trigger contacts rewrite the ball's tag, "Losing" at a "BallDeadStart" area and "Pushable" at a
 * "BallDeadEnd" one, and an object named "endBall" destroys it.
 */
#include "game/mechanisms/Ball.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(Ball) {}

void Ball::OnTriggerEnter2D(vw::Collider2D& other) {
  vw::GameObject* area = other.gameObject;
  if (area->CompareTag("BallDeadStart")) gameObject->tag = "Losing";
  if (area->CompareTag("BallDeadEnd")) gameObject->tag = "Pushable";
  if (area->name == "endBall") vw::Destroy(gameObject);
}
