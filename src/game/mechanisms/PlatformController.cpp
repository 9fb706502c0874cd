/*
 * Moves a platform between StartPosition and EndPosition and carries riders by re-parenting them.
 * Update advances it while startMove is set and waitForMove is clear; on arrival Move flips
 * moveDirection and may start a coroutine that ends the pause. StartAction clears goToStart and
 * StopAction clears startMove, so shuttle and return do not fight over the position. Fragile
 * platforms fall and come back through timed animator triggers, with startGoDown holding off
 * repeat steps. disableMovement, switched by the trigger callbacks, halts everything in Update.
 */
#include "game/mechanisms/PlatformController.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManager.h"

using vw::Routine;
using vw::Vec2;
using vw::Vec3;
using vw::Wait;

VW_REGISTER(PlatformController) {
  t.Field("StartPosition", &PlatformController::StartPosition)
      .Field("EndPosition", &PlatformController::EndPosition)
      .Field("isFragile", &PlatformController::isFragile)
      .Field("oneWay", &PlatformController::oneWay)
      .Field("StartOnAwake", &PlatformController::StartOnAwake)
      .Field("speed", &PlatformController::speed)
      .Field("timeToGoDown", &PlatformController::timeToGoDown)
      .Field("rotateMultSpeed", &PlatformController::rotateMultSpeed)
      .State("moveDirection", &PlatformController::moveDirection)
      .State("goToStart", &PlatformController::goToStart)
      .Field("isNeedDeltaTime", &PlatformController::isNeedDeltaTime)
      .Field("justThis", &PlatformController::justThis)
      .State("startMove", &PlatformController::startMove)
      .State("startGoDown", &PlatformController::startGoDown)
      .Field("EnableGoToStart", &PlatformController::EnableGoToStart)
      .Field("isRotate", &PlatformController::isRotate)
      .Field("ActivePlatformSprite", &PlatformController::ActivePlatformSprite)
      .Field("UnActivePlatformSprite", &PlatformController::UnActivePlatformSprite)
      .Field("noStopPlatform", &PlatformController::noStopPlatform)
      .Field("waitingTime", &PlatformController::waitingTime)
      .State("waitForMove", &PlatformController::waitForMove)
      .State("disableMovement", &PlatformController::disableMovement)
      .Field("ChangeVcam", &PlatformController::ChangeVcam)
      .Field("IdleCamera", &PlatformController::IdleCamera)
      .Field("RunningCamera", &PlatformController::RunningCamera)
      .Field("JumpCamera", &PlatformController::JumpCamera)
      .Field("oldIdleCameraValue", &PlatformController::oldIdleCameraValue)
      .Field("newIdleCameraValue", &PlatformController::newIdleCameraValue)
      .Field("oldRunningCameraValue", &PlatformController::oldRunningCameraValue)
      .Field("newRunningCameraValue", &PlatformController::newRunningCameraValue)
      .State("audioSource", &PlatformController::audioSource)
      .State("isCrusher", &PlatformController::isCrusher)
      .Method("StartAction", &PlatformController::StartAction)
      .Method("StopAction", &PlatformController::StopAction)
      .Method("GoDown", &PlatformController::GoDown);
}

// With at (2, 4.95) and target (2, 5) the sum is -0.05, which counts as arrived; at (2, 4.8) the
// remaining 0.2 is still over the tolerance.
bool PlatformController::Arrived(Vec2 at, Vec2 target) {
  return std::fabs((at.x - target.x) + (at.y - target.y)) < PlatformTunables::kArrivalTolerance;
}

void PlatformController::Start() {
  if (gameObject->name.find("CNS") != std::string::npos) isCrusher = true;
  waitForMove = false;
  // Ends that already pass the arrival test leave the platform idle until StartAction is called.
  if (StartOnAwake && !isFragile && !Arrived(StartPosition, EndPosition)) {
    startMove = true;
    ShowSprite(ActivePlatformSprite);
  }
  audioSource = GetComponent<vw::AudioSource>();
}

void PlatformController::Update() {
  // Rotation and volume stop along with the move. Position and direction flags stay as they are,
  // so the platform resumes from where it was held.
  if (disableMovement) return;
  if (startMove && !waitForMove) {
    // Asked every frame while moving; restarting it each frame would only ever play its start.
    if (justThis)
      if (AudioManager* am = AudioManager::instance.Get())
        if (!am->played("MetalGate")) am->Play("MetalGate");
    Move();
  }
  if (goToStart) GoToStart();
  if (isRotate) Rotate();
  ApplyVolume();
}

void PlatformController::ApplyVolume() {
  if (vw::AudioSource* a = audioSource.Get()) a->SetVolume(AudioManager::MasterFactor());
}

Vec2 PlatformController::StepTowards(Vec2 target) {
  // With isNeedDeltaTime, speed 2 at a deltaTime of 0.02 gives a step of 0.04; without it the step
  // is the full 2 per call.
  float step = isNeedDeltaTime ? speed * vw::Time::deltaTime : speed;
  Vec2 next = Vec2::MoveTowards(transform->Position().XY(), target, step);
  transform->SetPosition(Vec3(next.x, next.y, 0));
  return next;
}

void PlatformController::Move() {
  Vec2 target = EndPosition;
  bool nextDirection = true;
  // False means outbound to EndPosition, true means back to StartPosition. A one-way platform
  // halts here once its arrival at EndPosition has turned the flag to true.
  if (moveDirection) {
    if (oneWay) return;
    target = StartPosition;
    nextDirection = false;
  }
  Vec2 at = StepTowards(target);
  if (Arrived(at, target)) {
    moveDirection = nextDirection;
    // With noStopPlatform the turn takes effect on the next Move. Otherwise waitForMove keeps
    // Update from calling Move again, so one stop starts one wait.
    if (!noStopPlatform) {
      waitForMove = true;
      StartCoroutine(StartWaitForMove());
    }
  }
}

void PlatformController::GoToStart() {
  if (Arrived(StepTowards(StartPosition), StartPosition)) {
    moveDirection = false;
    goToStart = false;
  }
}

void PlatformController::Rotate() {
  Vec3 e = transform->EulerAngles();
  // Added per call without deltaTime, whatever isNeedDeltaTime says: speed 0.05 with the default
  // multiplier of 40 turns z by 2 each time.
  e.z += speed * rotateMultSpeed;
  transform->SetEulerAngles(e);
}

void PlatformController::StartAction() {
  if (isFragile) {
    StartCoroutine(waitAndGoDown());
    return;
  }
  startMove = true;
  waitForMove = false;
  goToStart = false;
  ShowSprite(ActivePlatformSprite);
}

void PlatformController::StopAction() {
  waitForMove = false;
  startMove = false;
  if (ActivePlatformSprite) ShowSprite(UnActivePlatformSprite);
  if (EnableGoToStart) {
    // GoToStart ignores this flag. It matters when StartAction interrupts the return: a two-way
    // platform then finishes the trip to StartPosition before it heads out again.
    moveDirection = true;
    goToStart = true;
    ShowSprite(ActivePlatformSprite);
  }
}

void PlatformController::GoDown() {
  StartCoroutine(waitAndGoDown());
}

void PlatformController::ShowSprite(const vw::Asset<vw::Sprite>& sprite) {
  if (!sprite) return;
  if (auto* r = GetComponentInChildren<vw::SpriteRenderer>()) r->SetSprite(sprite.asset, sprite.path);
}

Routine PlatformController::StartWaitForMove() {
  if (isCrusher)
    if (vw::AudioSource* a = audioSource.Get()) {
      ApplyVolume();
      a->Play();
    }
  co_await Wait(waitingTime);
  waitForMove = false;
}

Routine PlatformController::waitAndGoDown() {
  co_await Wait(timeToGoDown);
  if (auto* a = GetComponent<vw::Animator>()) a->SetTrigger("Fall");
  StartCoroutine(RebornAfterTime());
}

Routine PlatformController::RebornAfterTime() {
  co_await Wait(PlatformTunables::kRebornDelay);
  // From here a new step can start another fall. With the default 3 seconds plus kRebornDelay of
  // 5, that is about 8 seconds after the first step.
  startGoDown = false;
  if (auto* a = GetComponent<vw::Animator>()) a->SetTrigger("Reborn");
}

void PlatformController::SetCameraDistances(float idle, float running) {
  if (vw::VirtualCamera* c = IdleCamera.Get()) c->SetCameraDistance(idle);
  if (vw::VirtualCamera* c = RunningCamera.Get()) c->SetCameraDistance(running);
  if (vw::VirtualCamera* c = JumpCamera.Get()) c->SetCameraDistance(running);
}

void PlatformController::RestoreCameras() {
  SetCameraDistances(oldIdleCameraValue, oldRunningCameraValue);
}

// The result points into triggeredObjectsParents, so a later push_back can invalidate it; use it
// at once and do not store it.
PlatformController::RiderParent* PlatformController::FindRider(const vw::GameObject* obj) {
  for (auto& r : triggeredObjectsParents)
    if (r.rider.Get() == obj) return &r;
  return nullptr;
}

namespace {
bool IsRider(const vw::GameObject* o) {
  return o->CompareTag("Player") || o->CompareTag("Pushable") || o->CompareTag("InsidePushable");
}
}  // namespace

void PlatformController::OnTriggerEnter2D(vw::Collider2D& other) {
  vw::GameObject* obj = other.gameObject;
  // Positive when the object is lower: a platform at y 20 and a box at y 5 give 15, over the limit
  // of 14, so the box blocks it.
  float depth = transform->Position().y - obj->transform->Position().y;
  // A box lodged far below a crusher holds it where it is.
  if (obj->CompareTag("Pushable") && depth > PlatformTunables::kCrusherBoxDepth && !disableMovement)
    disableMovement = true;
  // These two are not carried as riders, but the depth test above has already run for them.
  if (obj->name == "BigRockLosing" || obj->name == "smallActivationBox") return;
  if (obj->CompareTag("Player") && ChangeVcam)
    SetCameraDistances(static_cast<float>(newIdleCameraValue), static_cast<float>(newRunningCameraValue));
  if (!IsRider(obj) || gameObject->CompareTag("Losing")) return;
  if (!isFragile) {
    // Recorded on the first ride only. On a repeat entry the object may still be a child of this
    // platform, and storing that would make the platform the parent it is released to.
    if (!FindRider(obj)) {
      vw::Transform* parent = obj->transform->Parent();
      triggeredObjectsParents.push_back({obj, parent});
    }
    obj->transform->SetParent(transform);
    return;
  }
  if (!startGoDown) {
    // Raised before the coroutine starts, so a second rider landing during the delay does not
    // start a second fall.
    startGoDown = true;
    StartCoroutine(waitAndGoDown());
  }
}

void PlatformController::OnTriggerExit2D(vw::Collider2D& other) {
  vw::GameObject* obj = other.gameObject;
  float depth = transform->Position().y - obj->transform->Position().y;
  if (obj->CompareTag("Pushable") && depth > PlatformTunables::kCrusherBoxDepth && disableMovement)
    disableMovement = false;
  if (obj->CompareTag("Player") && ChangeVcam) RestoreCameras();
  if (!IsRider(obj) || gameObject->CompareTag("Losing")) return;
  if (ChangeVcam) RestoreCameras();
  if (isFragile) return;
  // An object with no record keeps its present parent. Records are not removed on exit, so the
  // next ride reuses the same one.
  if (RiderParent* r = FindRider(obj)) obj->transform->SetParent(r->parent.Get());
}
