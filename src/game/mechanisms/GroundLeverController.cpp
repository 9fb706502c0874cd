/*
 * Counts the colliders on the plate in totpressed and starts or stops the platforms when the count
 * leaves or returns to zero. With isPressed set, counting is bypassed and each entry runs
 * StartAction.
 */
#include "game/mechanisms/GroundLeverController.h"

#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "game/hazards/BoyDeathController.h"
#include "game/mechanisms/PlatformController.h"

using vw::Routine;
using vw::Wait;

VW_REGISTER(GroundLeverController) {
  t.Field("platforms", &GroundLeverController::platforms)
      .Field("boyDeaths", &GroundLeverController::boyDeaths)
      .Field("isPressed", &GroundLeverController::isPressed)
      .State("anim", &GroundLeverController::anim)
      .State("totpressed", &GroundLeverController::totpressed);
}

void GroundLeverController::Awake() {
  anim = GetComponent<vw::Animator>();
}

void GroundLeverController::OnTriggerEnter2D(vw::Collider2D& /*other*/) {
  if (isPressed) {
    StartCoroutine(StartAction());
    return;
  }
  // Two arrivals take the count from 0 to 2 and only the first starts the routine; two departures
  // take it back to 0 and only the last stops it.
  if (totpressed == 0) StartCoroutine(StartAction());
  ++totpressed;
}

void GroundLeverController::OnTriggerExit2D(vw::Collider2D& /*other*/) {
  if (isPressed) return;
  if (--totpressed == 0) StartCoroutine(StopAction());
}

Routine GroundLeverController::StartAction() {
  co_await Wait(0);
  if (vw::Animator* a = anim.Get()) a->SetTrigger("activate");
  for (auto& p : platforms)
    if (PlatformController* pc = p.Get()) pc->StartAction();
  for (auto& d : boyDeaths)
    if (BoyDeathController* b = d.Get()) b->Activate();
}

// Stops the platforms only; the figures woken through boyDeaths get no call here.
Routine GroundLeverController::StopAction() {
  co_await Wait(0);
  if (vw::Animator* a = anim.Get()) a->SetTrigger("turnof");
  for (auto& p : platforms)
    if (PlatformController* pc = p.Get()) pc->StopAction();
}
