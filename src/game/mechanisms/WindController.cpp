/*
 * Runs one gust from a single SetAllData call: it stores the target, direction, power and area,
 * then starts waitForEnd. That routine steps through the phases and raises canDropBack just for
 * the push phase, while Update reads the flag each frame and does the pushing. The finished gust
 * calls WindEnd on its area.
 */
#include "game/mechanisms/WindController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "game/mechanisms/WindAreaController.h"
#include "game/player/CharacterController2D.h"
#include "game/player/PlayerModel.h"

using vw::Routine;
using vw::Wait;

VW_REGISTER(WindController) {
  t.State("direction", &WindController::direction)
      .State("power", &WindController::power)
      .State("player", &WindController::player)
      .State("canDropBack", &WindController::canDropBack)
      .State("windArea", &WindController::windArea)
      .State("anim", &WindController::anim);
}

void WindController::SetAllData(CharacterController2D* who, vw::Vec2 dir, float pow,
                                WindAreaController* area) {
  anim = GetComponent<vw::Animator>();
  player = who;
  direction = dir;
  power = pow;
  windArea = area;
  StartCoroutine(waitForEnd());
}

Routine WindController::waitForEnd() {
  // Cleared first, since a gust cut off mid-push would leave it set and the next would push during
  // its warning.
  canDropBack = false;
  co_await Wait(kPhases.warning);
  canDropBack = true;
  co_await Wait(kPhases.push);
  if (vw::Animator* a = anim.Get()) a->SetTrigger("ToOutro");
  canDropBack = false;
  co_await Wait(kPhases.outro);
  if (vw::Animator* a = anim.Get()) a->SetTrigger("ToNew");
  // Last: the area deactivates this object, which ends this routine.
  if (WindAreaController* area = windArea.Get()) area->WindEnd();
}

void WindController::Update() {
  if (!canDropBack) return;
  CharacterController2D* c = player.Get();
  PlayerModel* m = c ? c->model.Get() : nullptr;
  if (!c || !m || m->isHiding || m->goTo) return;
  // Scaled by frame time: power 10 at 0.02 s pushes 0.2.
  c->PushInDirection(direction, power * vw::Time::deltaTime);
}
