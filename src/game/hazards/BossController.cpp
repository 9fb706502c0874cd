/*
 * Plays out the boss's defeat once Action is called: the win trigger fires, then a coroutine waits
 * 6 seconds, starts the fade, waits 3 more and starts the win. Missing animators are skipped
 * without shortening the waits.
 */
#include "game/hazards/BossController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "game/flow/GameController.h"

using namespace vw;

VW_REGISTER(BossController) {
  t.State("anim", &BossController::anim)
      .Field("gameController", &BossController::gameController)
      .Field("fadeAnimator", &BossController::fadeAnimator)
      .Method("Action", &BossController::Action);
}

void BossController::Start() {
  anim = GetComponent<Animator>();
}

void BossController::Action() {
  if (Animator* a = anim.Get()) a->SetTrigger("onWin");
  StartCoroutine(waitForEndLevel());
  // Safe at once: the girl may pass through the beaten boss before the fade.
  gameObject->tag = "NoLose";
}

Routine BossController::waitForEndLevel() {
  co_await Wait(BossTimings::kDefeat);
  if (Animator* f = fadeAnimator.Get()) f->SetTrigger("fadein");
  co_await Wait(BossTimings::kFade);
  // GameWin is itself a routine, so it has to be started as a coroutine here.
  if (GameController* gc = gameController.Get()) StartCoroutine(gc->GameWin());
}
