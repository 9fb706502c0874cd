#pragma once
// Restarts the camera rig's brain once when the level begins, so it picks its live camera afresh.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

class CameraManager : public vw::Behaviour {
  VW_COMPONENT(CameraManager, vw::Behaviour)
 public:
  vw::Ref<vw::GameObject> camera;  // the real camera carrying the brain

  void Start() override;
};
