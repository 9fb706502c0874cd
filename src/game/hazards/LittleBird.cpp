/*
 * Start works out the stops of the route, and each entry by the player starts a co_setIdle routine
 * that carries the bird along it and finally destroys it. Routines running at once share
 * elapsedTime, bool1 and the transform, so each one's progress counts for the others.
 */
#include "game/hazards/LittleBird.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(LittleBird) {
  t.Field("offsetWalkingPoint", &LittleBird::offsetWalkingPoint)
      .Field("offsetFlyingPoint", &LittleBird::offsetFlyingPoint)
      .Field("startPoint", &LittleBird::startPoint)
      .Field("endWalkingPoint", &LittleBird::endWalkingPoint)
      .Field("flyingPoint", &LittleBird::flyingPoint)
      .Field("animator", &LittleBird::animator)
      .Field("speed", &LittleBird::speed)
      .Field("timeToIdle", &LittleBird::timeToIdle)
      .Field("timeToStayIdle", &LittleBird::timeToStayIdle)
      .Field("elapsedTime", &LittleBird::elapsedTime)
      .Field("flyNow", &LittleBird::flyNow)
      .Field("bool1", &LittleBird::bool1)
      .Field("bool2", &LittleBird::bool2);
}

void LittleBird::Awake() {
  animator = GetComponent<vw::Animator>();
}

// Each offset builds on the point before it: from (0, 0, 0), a walk of (3, 0, 0) and a flight of
// (5, 4, 0) end at (8, 4, 0).
void LittleBird::Start() {
  startPoint = transform->Position();
  endWalkingPoint = startPoint + offsetWalkingPoint;
  flyingPoint = endWalkingPoint + offsetFlyingPoint;
  elapsedTime = 0;
}

void LittleBird::OnTriggerEnter2D(vw::Collider2D& other) {
  if (other.gameObject->CompareTag("Player")) StartCoroutine(co_setIdle(0));
}

void LittleBird::SetBool(const char* name, bool value) {
  if (vw::Animator* a = animator.Get()) a->SetBool(name, value);
}

void LittleBird::StepTowards(vw::Vec3 target) {
  transform->SetPosition(vw::Vec3::MoveTowards(transform->Position(), target, speed * vw::Time::deltaTime));
}

vw::Routine LittleBird::co_setIdle(float /*seconds*/) {
  SetBool(flyNow ? "flying" : "walking", true);
  // Timed walk; elapsedTime is a member, so a later routine resumes the count instead of walking
  // the full time again.
  while (elapsedTime < timeToIdle && !flyNow) {
    elapsedTime += vw::Time::deltaTime;
    StepTowards(endWalkingPoint);
    co_await vw::NextFrame();
  }
  if (!flyNow && elapsedTime >= timeToIdle) {
    SetBool("walking", false);
    SetBool("idle", true);
  }
  co_await vw::Wait(timeToStayIdle);
  SetBool("walking", true);
  SetBool("idle", false);
  // Testing for exactly zero works because MoveTowards lands on the target rather than
  // overshooting. The bool1 test ends this walk once another routine has begun the flight, so the
  // two do not pull the bird towards different points.
  while (vw::Vec3::Distance(transform->Position(), endWalkingPoint) > 0 && !flyNow && !bool1) {
    StepTowards(endWalkingPoint);
    co_await vw::NextFrame();
  }
  SetBool("walking", false);
  SetBool("idle", false);
  SetBool("flying", true);
  bool1 = true;
  while (vw::Vec3::Distance(transform->Position(), flyingPoint) > kFlightArrival && bool1) {
    StepTowards(flyingPoint);
    co_await vw::NextFrame();
  }
  vw::Destroy(gameObject);
}
