#pragma once
// Everything that shuttles between two points: lifts, sliding gates, crushers, rotating wheels,
// and fragile platforms that fall a while after being stepped on and come back later. Riders are
// re-parented to it so they travel along.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "game/flow/StandIns.h"

// Fixed measures of the moving platforms.
struct PlatformTunables {
  static constexpr float kArrivalTolerance = 0.1f;  // units, on the sum of signed differences
  static constexpr float kCrusherBoxDepth = 14.0f;  // units a box must lie below to block a crusher
  static constexpr float kRebornDelay = 5.0f;       // seconds a fallen fragile platform stays away
};

class PlatformController : public vw::Behaviour {
  VW_COMPONENT(PlatformController, vw::Behaviour)
 public:
  vw::Vec2 StartPosition;
  vw::Vec2 EndPosition;
  bool isFragile = false;
  bool oneWay = false;
  bool StartOnAwake = false;
  float speed = 0.00001f;  // units per frame, or per second with isNeedDeltaTime
  float timeToGoDown = 3;  // seconds
  float rotateMultSpeed = 40;
  bool moveDirection = false;
  bool goToStart = false;
  bool isNeedDeltaTime = false;
  bool justThis = false;
  bool startMove = false;
  bool startGoDown = false;
  bool EnableGoToStart = false;
  bool isRotate = false;
  vw::Asset<vw::Sprite> ActivePlatformSprite;
  vw::Asset<vw::Sprite> UnActivePlatformSprite;
  bool noStopPlatform = false;
  float waitingTime = 3;  // seconds
  bool waitForMove = false;
  bool disableMovement = false;
  bool ChangeVcam = false;
  vw::Ref<vw::VirtualCamera> IdleCamera;
  vw::Ref<vw::VirtualCamera> RunningCamera;
  vw::Ref<vw::VirtualCamera> JumpCamera;
  float oldIdleCameraValue = 0;
  int32_t newIdleCameraValue = 0;
  float oldRunningCameraValue = 0;
  int32_t newRunningCameraValue = 0;
  vw::Ref<vw::AudioSource> audioSource;
  bool isCrusher = false;

  // The parent each rider had before its first ride; a null parent is the top level.
  struct RiderParent {
    vw::Ref<vw::GameObject> rider;
    vw::Ref<vw::Transform> parent;
  };
  std::vector<RiderParent> triggeredObjectsParents;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;

  void StartAction();
  void StopAction();
  void GoDown();
  void Move();
  void GoToStart();
  void Rotate();

  vw::Routine StartWaitForMove();
  vw::Routine waitAndGoDown();
  vw::Routine RebornAfterTime();

  // The platform's arrival test: the sum of the signed differences, not the distance, so end
  // points like (+3, -3) apart count as arrived at once. Levels are built around it.
  static bool Arrived(vw::Vec2 at, vw::Vec2 target);

 private:
  void ShowSprite(const vw::Asset<vw::Sprite>& sprite);
  void SetCameraDistances(float idle, float running);
  void RestoreCameras();
  void ApplyVolume();
  vw::Vec2 StepTowards(vw::Vec2 target);
  RiderParent* FindRider(const vw::GameObject* obj);
};
