#pragma once
// Small generic behaviours for sample and test scenes.
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace vw {

// Turns its object about z at a steady rate.
class Spinner : public Behaviour {
  VW_COMPONENT(Spinner, Behaviour)
 public:
  float degreesPerSecond = 90;
  void Update() override;
};

// Moves between its start and an offset and back, with a pause at each end.
class PingPongMover : public Behaviour {
  VW_COMPONENT(PingPongMover, Behaviour)
 public:
  Vec3 offset{5, 0, 0};
  float speed = 2;
  float pause = 0.5f;
  int legs = 0;  // legs travelled so far
  void Start() override;

 private:
  Routine Run();
};

// Switches a target on and off every period.
class Blinker : public Behaviour {
  VW_COMPONENT(Blinker, Behaviour)
 public:
  Ref<GameObject> target;
  float period = 1;
  int blinks = 0;
  void Start() override;

 private:
  Routine Run();
};

}  // namespace vw

namespace vw {

// Drives a kinematic body back and forth along an offset at a steady speed, so whatever stands on
// it is carried by friction.
class KinematicPath : public Behaviour {
  VW_COMPONENT(KinematicPath, Behaviour)
 public:
  Vec3 offset{6, 0, 0};
  float speed = 2;
  void Start() override;
  void FixedUpdate() override;

 private:
  Vec3 start_;
  bool outward_ = true;
};

}  // namespace vw
