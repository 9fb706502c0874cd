#pragma once
// The fall level's death staging: the body drops flat, plays its fall, and the camera swings back.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class Level2Script : public vw::Behaviour {
  VW_COMPONENT(Level2Script, vw::Behaviour)
 public:
  AnimatorRef cameraAnimator;
  AnimatorRef saraAnimator;
  AnimatorRef Cameras;
  RigidbodyRef saraRig;

  void Awake() override;
  void Update() override;
};
