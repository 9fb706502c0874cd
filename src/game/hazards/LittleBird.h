#pragma once
// A small bird on the path: once the character comes near it walks off, pauses, walks on to the
// end of its walk and flies away, then is gone. With flyNow it only pauses and flies.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/flow/StandIns.h"

class LittleBird : public vw::Behaviour {
  VW_COMPONENT(LittleBird, vw::Behaviour)
 public:
  // How close to its flight's end the bird must come before it is removed, in units.
  static constexpr float kFlightArrival = 0.2f;

  vw::Vec3 offsetWalkingPoint;  // end of the walk, from the start position
  vw::Vec3 offsetFlyingPoint;   // end of the flight, from the end of the walk
  vw::Vec3 startPoint;
  vw::Vec3 endWalkingPoint;
  vw::Vec3 flyingPoint;
  AnimatorRef animator;      // its own, taken when created
  float speed = 1;           // units per second, walking and flying
  float timeToIdle = 1;      // seconds of the first walk
  float timeToStayIdle = 1;  // seconds of the pause
  float elapsedTime = 0;     // seconds walked so far
  bool flyNow = false;       // skip walking: fly right after the pause
  bool bool1 = false;        // set when the flight begins
  bool bool2 = false;        // kept for scenes that set it; not read

  void Awake() override;
  void Start() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;

  // Every entry starts one more of these; running together they add up, step for step.
  vw::Routine co_setIdle(float seconds);

 private:
  void SetBool(const char* name, bool value);
  void StepTowards(vw::Vec3 target);
};
