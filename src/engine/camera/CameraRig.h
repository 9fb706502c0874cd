#pragma once
// The virtual-camera rig. Virtual cameras are placed each frame by their framing body (follow a
// target so it sits at a screen position, at a camera distance, with damping and a dead zone);
// the brain on the main camera shows the live one: the active virtual camera of highest priority,
// the most recently activated on ties. When the live camera changes the brain blends to it.
// The rig runs after every LateUpdate of the frame (step 7).
#include <cstdint>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace vw {

class CameraConfiner;
enum class CameraBlend { Cut, EaseInOut, Linear };

class VirtualCamera : public Behaviour {
  VW_COMPONENT(VirtualCamera, Behaviour)
 public:
  int priority = 10;
  Ref<GameObject> follow;  // none: the virtual camera stays where its object is
  // Framing: where the target sits on screen (0..1; x from the left edge, y from the top edge),
  // how far in front of the camera it stands, and how quickly the camera catches up.
  float screenX = 0.5f;
  float screenY = 0.5f;
  float cameraDistance = 10;
  float xDamping = 1;  // seconds to close nearly all of a gap; 0 follows at once
  float yDamping = 1;
  float zDamping = 1;
  float deadZoneWidth = 0;  // fractions of the screen around the screen position
  float deadZoneHeight = 0;
  float fieldOfView = 0;  // degrees; 0 keeps the main camera's own

  int Priority() const { return priority; }
  void SetPriority(int p) { priority = p; }
  float CameraDistance() const { return cameraDistance; }
  void SetCameraDistance(float d) { cameraDistance = d; }
  void SetFollow(GameObject* target) { follow = target; }

  // Whether the brain may show it: enabled, and its object active in the hierarchy.
  bool IsLive() const { return IsActiveAndEnabled(); }
  uint64_t ActivationOrder() const { return activation_; }
  // The next update places the camera on its framing at once, without damping.
  void Snap() { placed_ = false; }
  // Places this virtual camera's own transform; aspect is the screen's, fov the lens in use.
  void UpdateCamera(float deltaTime, float aspect, float fov);
  // Where the framing wants the camera now, before damping.
  Vec3 DesiredPosition(float aspect, float fov) const;
  // The same framing run on the target's drawn pose (see Transform::RenderPosition): where this
  // camera stands when the frame is drawn. Equals the transform's position when nothing is shifted.
  Vec3 RenderPosition() const { return rendered_ ? renderPosition_ : transform->Position(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec3 Framing(Vec3 current, Vec3 target, float aspect, float fov) const;
  uint64_t activation_ = 0;
  bool placed_ = false;
  bool rendered_ = false;
  Vec3 renderPosition_;
  Vec3 lastPlaced_;  // the transform's position as the rig left it
};

class CameraBrain : public Behaviour {
  VW_COMPONENT(CameraBrain, Behaviour)
 public:
  float defaultBlend = 2;  // seconds
  CameraBlend blendStyle = CameraBlend::EaseInOut;
  bool ignoreTimeScale = false;

  VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
  bool IsBlending() const { return blending_; }
  // 0..1 through the running blend (1 when not blending).
  float BlendProgress() const;
  // The rig's work for one frame (the camera module calls it).
  void ManualUpdate(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  VirtualCamera* Choose() const;
  Vec3 FromPosition() const;
  Vec3 Confine(Vec3 position, const Camera* camera) const;
  Ref<VirtualCamera> live_;
  Ref<VirtualCamera> from_;
  Vec3 fromSnapshot_;
  Vec3 fromDrawn_;  // the drawn counterpart of fromSnapshot_
  float fromFov_ = 60;
  float blendDuration_ = 0;
  float blendElapsed_ = 0;
  bool blending_ = false;
};

// Keeps the rig's lists and runs it after LateUpdate.
class CameraModule : public EngineModule {
 public:
  static CameraModule* Get();
  void OnEngineStart() override;
  void OnLateUpdate() override;
  void OnEngineStop() override;

  const std::vector<VirtualCamera*>& VirtualCameras() const { return vcams_; }
  // Places every virtual camera and runs every brain for one frame.
  void UpdateRig(float deltaTime, float unscaledDeltaTime);

 private:
  friend class VirtualCamera;
  friend class CameraBrain;
  friend class CameraConfiner;
  std::vector<VirtualCamera*> vcams_;
  std::vector<CameraConfiner*> confiners_;
  std::vector<CameraBrain*> brains_;
  std::vector<VirtualCamera*> vcamsScratch_;
  std::vector<CameraBrain*> brainsScratch_;
  uint64_t nextActivation_ = 1;
  int debugSource_ = 0;
};

}  // namespace vw

VW_ENUM_NAMES(vw::CameraBlend, "Cut", "EaseInOut", "Linear")
