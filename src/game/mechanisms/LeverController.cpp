/*
 * OnPress picks a routine from the lever's type and state. The start and push routines wait, move
 * the handle and hand over to DoAction, which works the platforms, figures, boss and camera;
 * StopAction only turns the handle and stops the platforms. pressed remembers the lever's state,
 * and waitForAgain blocks further toggles until waitForOperation clears it.
 */
#include "game/mechanisms/LeverController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "game/flow/References.h"
#include "game/hazards/BossController.h"
#include "game/hazards/BoyDeathController.h"
#include "game/mechanisms/PlatformController.h"

using vw::Routine;
using vw::Wait;

VW_REGISTER(LeverController) {
  t.State("anim", &LeverController::anim)
      .State("pressed", &LeverController::pressed)
      .State("waitForAgain", &LeverController::waitForAgain)
      .Field("canStop", &LeverController::canStop)
      .Field("platforms", &LeverController::platforms)
      .Field("boyDeaths", &LeverController::boyDeaths)
      .Field("otherAnimator", &LeverController::otherAnimator)
      .Field("boss", &LeverController::boss)
      .Field("isDragLeverType", &LeverController::isDragLeverType)
      .Field("isBackToStartType", &LeverController::isBackToStartType)
      .Field("basHad", &LeverController::basHad)
      .Field("cameraInteractive", &LeverController::cameraInteractive)
      .Field("doorCamera", &LeverController::doorCamera)
      .Field("waitingTime", &LeverController::waitingTime)
      .Method("OnPress", &LeverController::OnPress);
}

void LeverController::Awake() {
  anim = GetComponent<vw::Animator>();
}

void LeverController::Fire(const char* trigger) {
  if (vw::Animator* a = anim.Get()) a->SetTrigger(trigger);
}

void LeverController::OnPress(vw::Vec2 playerPos) {
  // Set on every press, even one that the checks below ignore.
  if (basHad) References::leverForBox2 = true;
  if (isDragLeverType) {
    // A drag lever works once: no routine here clears pressed for it.
    if (pressed) return;
    pressed = true;
    // Standing exactly at the lever counts as standing on its left: it goes right.
    if (playerPos.x < transform->Position().x)
      StartCoroutine(PushLeft());
    else
      StartCoroutine(PushRight());
    return;
  }
  if (waitForAgain) return;
  if (pressed) {
    // Without canStop the lever stays on after its first start.
    if (!canStop) return;
    StartCoroutine(StopAction());
  } else {
    StartCoroutine(StartAction());
  }
  // Set at once, while the routines are still waiting: a press at 0 s starts, one at 1 s is
  // ignored, and one at 2.5 s stops the platforms if canStop is set.
  waitForAgain = true;
  pressed = !pressed;
  StartCoroutine(waitForOperation());
}

Routine LeverController::PushLeft() {
  co_await Wait(LeverTimings::kPressDelay);
  Fire("pushLeft");
  StartCoroutine(DoAction());
}

Routine LeverController::PushRight() {
  co_await Wait(LeverTimings::kPressDelay);
  Fire("pushRight");
  StartCoroutine(DoAction());
}

Routine LeverController::StartAction() {
  co_await Wait(LeverTimings::kPressDelay);
  Fire("activate");
  // Of the routines here only this one raises the camera; DoAction lowers it when the work is
  // done.
  if (cameraInteractive)
    if (vw::VirtualCamera* cam = doorCamera.Get()) cam->SetPriority(50);
  StartCoroutine(DoAction());
}

Routine LeverController::StopAction() {
  co_await Wait(LeverTimings::kPressDelay);
  Fire("turnof");
  for (auto& p : platforms)
    if (PlatformController* pc = p.Get()) pc->StopAction();
}

Routine LeverController::waitForOperation() {
  co_await Wait(LeverTimings::kToggleGuard);
  waitForAgain = false;
}

// Starts the platforms one a second, each waking the Death figure at its index; without platforms
// the figures wake one a second instead, empty entries skipped without a pause.
Routine LeverController::DoAction() {
  // This type calls StopAction on its platforms when activated, all in one go, and leaves out the
  // figures, the boss and the other animator.
  if (isBackToStartType) {
    for (auto& p : platforms)
      if (PlatformController* pc = p.Get()) pc->StopAction();
    co_await Wait(0);
  } else {
    if (!platforms.empty()) {
      // Three platforms start about 0.5, 1.5 and 2.5 s after the press, and the boss acts at 3.5
      // s. An empty entry still takes its second, and figures past the last platform are not
      // woken.
      for (size_t i = 0; i < platforms.size(); ++i) {
        if (PlatformController* pc = platforms[i].Get()) pc->StartAction();
        if (i < boyDeaths.size())
          if (BoyDeathController* b = boyDeaths[i].Get()) b->Activate();
        co_await Wait(LeverTimings::kStepPause);
      }
    } else {
      for (auto& d : boyDeaths) {
        BoyDeathController* b = d.Get();
        if (!b) continue;
        b->Activate();
        co_await Wait(LeverTimings::kStepPause);
      }
    }
    if (BossController* bc = boss.Get()) bc->Action();
    if (vw::Animator* other = otherAnimator.Get()) other->SetEnabled(true);
    co_await Wait(0);
  }
  if (cameraInteractive) {
    // The waiting time runs from the end of the work, so the camera holds through the whole
    // sequence first.
    co_await Wait(waitingTime);
    if (vw::VirtualCamera* cam = doorCamera.Get()) cam->SetPriority(0);
  }
}
