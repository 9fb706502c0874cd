/*
 * Switches three virtual cameras between two configured sets of distances as the object tagged
 * "Player" enters and leaves a trigger zone. Entering applies the new values and leaving applies
 * the old ones, both through Apply, while staying sets the jump camera alone.
 */
#include "game/camera/CameraDepth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(CameraDepth) {
  t.Field("IdleCamera", &CameraDepth::IdleCamera)
      .Field("RunningCamera", &CameraDepth::RunningCamera)
      .Field("JumpCamera", &CameraDepth::JumpCamera)
      .Field("oldIdleCameraValue", &CameraDepth::oldIdleCameraValue)
      .Field("newIdleCameraValue", &CameraDepth::newIdleCameraValue)
      .Field("oldRunningCameraValue", &CameraDepth::oldRunningCameraValue)
      .Field("newRunningCameraValue", &CameraDepth::newRunningCameraValue)
      .Field("oldJumpingCameraValue", &CameraDepth::oldJumpingCameraValue)
      .Field("newJumpingCameraValue", &CameraDepth::newJumpingCameraValue);
}

// Each camera is checked separately, so an unset reference does not keep the others from moving.
void CameraDepth::Apply(float idle, float running, float jumping) {
  if (vw::VirtualCamera* c = IdleCamera.Get()) c->SetCameraDistance(idle);
  if (vw::VirtualCamera* c = RunningCamera.Get()) c->SetCameraDistance(running);
  if (vw::VirtualCamera* c = JumpCamera.Get()) c->SetCameraDistance(jumping);
}

void CameraDepth::OnTriggerEnter2D(vw::Collider2D& other) {
  if (!other.gameObject->CompareTag("Player")) return;
  Apply(static_cast<float>(newIdleCameraValue), static_cast<float>(newRunningCameraValue),
        static_cast<float>(newJumpingCameraValue));
}

// Any collider at all keeps the jump distance pinned, a box at rest included.
void CameraDepth::OnTriggerStay2D(vw::Collider2D& /*other*/) {
  if (vw::VirtualCamera* c = JumpCamera.Get())
    c->SetCameraDistance(static_cast<float>(newJumpingCameraValue));
}

// Goes back to the configured old values, not to the distances found on entering, so those fields
// must match the cameras' normal framing.
void CameraDepth::OnTriggerExit2D(vw::Collider2D& other) {
  if (!other.gameObject->CompareTag("Player")) return;
  Apply(oldIdleCameraValue, oldRunningCameraValue, oldJumpingCameraValue);
}
