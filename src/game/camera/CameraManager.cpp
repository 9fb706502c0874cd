/*
 * Switches the camera's brain off and on once at Start; a missing camera or brain is skipped.
 */
#include "game/camera/CameraManager.h"

#include "engine/camera/CameraRig.h"
#include "engine/core/Serialization.h"

VW_REGISTER(CameraManager) {
  t.Field("camera", &CameraManager::camera);
}

void CameraManager::Start() {
  vw::GameObject* cam = camera.Get();
  if (!cam) return;
  if (auto* brain = cam->GetComponent<vw::CameraBrain>()) {
    brain->SetEnabled(false);
    brain->SetEnabled(true);
  }
}
