#pragma once
// A zone that moves the three framing cameras nearer or farther while the character is inside.
#include "engine/camera/CameraRig.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class CameraDepth : public vw::Behaviour {
  VW_COMPONENT(CameraDepth, vw::Behaviour)
 public:
  vw::Ref<vw::VirtualCamera> IdleCamera;
  vw::Ref<vw::VirtualCamera> RunningCamera;
  vw::Ref<vw::VirtualCamera> JumpCamera;
  // Camera distances in world units: outside the zone (restored on leaving) and inside it.
  float oldIdleCameraValue = 0;
  int newIdleCameraValue = 0;
  float oldRunningCameraValue = 0;
  int newRunningCameraValue = 0;
  float oldJumpingCameraValue = 0;
  int newJumpingCameraValue = 0;

  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerStay2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;

 private:
  void Apply(float idle, float running, float jumping);
};
