/*
 * Runs the chase on two flags that Update reads each frame. StartGoAfterPlayer starts WaitForGo,
 * which sets goFor once the appearance is over; from then on MoveAfterSara moves the figure until
 * a catch, the end of the course or StopGoAfterPlayer clears it. A catch starts CatchPlayer, which
 * sets catched after a hold, and Update then starts goToDeath routines that draw the body towards
 * the hand.
 */
#include "game/hazards/DeathController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "game/flow/GameController.h"
#include "game/player/CharacterController2D.h"

using namespace vw;

VW_REGISTER(DeathController) {
  t.Field("player", &DeathController::player)
      .Field("Speed", &DeathController::Speed)
      .Field("timeToWait", &DeathController::timeToWait)
      .Field("distanceToCatch", &DeathController::distanceToCatch)
      .Field("distanceMax", &DeathController::distanceMax)
      .Field("distanceMin", &DeathController::distanceMin)
      .State("goFor", &DeathController::goFor)
      .Field("gameController", &DeathController::gameController)
      .Field("Hand", &DeathController::Hand)
      .Field("animator", &DeathController::animator)
      .State("catched", &DeathController::catched)
      .Field("camSawDeath", &DeathController::camSawDeath)
      .Field("camChasing", &DeathController::camChasing)
      .Method("StartGoAfterPlayer", &DeathController::StartGoAfterPlayer)
      .Method("StopGoAfterPlayer", &DeathController::StopGoAfterPlayer)
      .Method("StopAndWatch", &DeathController::StopAndWatch);
}

namespace {
void SetCameraOn(VirtualCamera* cam, bool on) {
  if (cam) cam->gameObject->SetActive(on);
}
}  // namespace

void DeathController::Trigger(const char* name) {
  if (Animator* a = animator.Get()) a->SetTrigger(name);
}

void DeathController::Update() {
  if (goFor) MoveAfterSara();
  // Deliberately one more pull routine every frame while dragging: the pull grows as they pile up.
  if (catched) {
    if (GameObject* hand = Hand.Get()) {
      // The target is fixed when the routine starts, so each one pulls to where the hand was in
      // that frame.
      Vec3 h = hand->transform->Position();
      StartCoroutine(goToDeath({h.x, h.y - DeathChaseCourse::kHandDrop}));
    }
  }
}

void DeathController::MoveAfterSara() {
  GameObject* sara = player.Get();
  if (!sara) return;
  Vec3 p = transform->Position();
  Vec3 s = sara->transform->Position();
  // Only x decides a catch: she is caught below or above it alike.
  if (std::fabs(p.x - s.x) < distanceToCatch) {
    Trigger("RunningToAtack");
    // Clearing goFor here keeps the next frame from catching her again and starting a second
    // CatchPlayer.
    goFor = false;
    if (auto* cc = sara->GetComponent<CharacterController2D>()) cc->DeadBy(gameObject);
    StartCoroutine(CatchPlayer());
  }
  // Height changes by one step per frame towards the band above her. With distanceMin 2 and
  // distanceMax 4, a height of 1.5 rises, 5 sinks and 3 stays.
  float step = Speed * Time::deltaTime;
  if (p.y - s.y < distanceMin) p.y += step;
  if (p.y - s.y > distanceMax) p.y -= step;
  p.x -= step;
  // The goFor test matters when a catch falls in this same frame: without it the idle trigger
  // would follow the attack trigger.
  if (p.x <= DeathChaseCourse::kEndX && goFor) StopAndWatch();
  transform->SetPosition(p);
}

void DeathController::StartGoAfterPlayer() {
  if (GameController* g = gameController.Get()) g->DeathGoFor = true;
  SetCameraOn(camSawDeath.Get(), true);
  StartCoroutine(WaitForGo(timeToWait));
}

void DeathController::StopGoAfterPlayer() {
  goFor = false;
}

void DeathController::StopAndWatch() {
  SetCameraOn(camChasing.Get(), false);
  SetCameraOn(camSawDeath.Get(), false);
  goFor = false;
  Trigger("RunningToIdle");
  Log::Info("the Death stops and watches");
}

Routine DeathController::WaitForGo(float time) {
  // The wait is split around the appearance: with timeToWait 4 the figure appears after 2 seconds
  // and the chase camera and the run start after 4.
  co_await Wait(time * 0.5f);
  Trigger("idleToAppear");
  co_await Wait(time * 0.5f);
  SetCameraOn(camChasing.Get(), true);
  SetCameraOn(camSawDeath.Get(), false);
  goFor = true;
}

Routine DeathController::CatchPlayer() {
  SetCameraOn(camChasing.Get(), false);
  SetCameraOn(camSawDeath.Get(), false);
  co_await Wait(DeathChaseCourse::kCatchHold);
  catched = true;
  co_await Wait(1);
}

// Each routine closes one fiftieth of the remaining way per frame until the body is within 0.1 of
// the point; several run side by side, so the pull grows with every frame of the drag.
Routine DeathController::goToDeath(Vec2 newPos) {
  for (;;) {
    GameObject* sara = player.Get();
    if (!sara) co_return;
    Vec3 s = sara->transform->Position();
    if (Vec2::Distance({s.x, s.y}, newPos) <= DeathChaseCourse::kDragArrived) co_return;
    co_await EndOfFrame();
    // Looked up again because she may have been destroyed during the wait.
    sara = player.Get();
    if (!sara) co_return;
    s = sara->transform->Position();
    // From 10 units away one step covers 0.2; a second routine in the same frame then covers 0.196
    // of the 9.8 left.
    sara->transform->SetPosition({s.x + (newPos.x - s.x) / DeathChaseCourse::kDragShare,
                                  s.y + (newPos.y - s.y) / DeathChaseCourse::kDragShare, 0});
  }
}
