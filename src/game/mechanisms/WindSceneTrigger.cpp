/*
 * Hands the entry of a collider tagged Player on to ActivateWind. It keeps no record of earlier
 * entries, so each entry makes the call again.
 */
#include "game/mechanisms/WindSceneTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "game/flow/GameController.h"

VW_REGISTER(WindSceneTrigger) {
  t.Field("gameController", &WindSceneTrigger::gameController);
}

void WindSceneTrigger::OnTriggerEnter2D(vw::Collider2D& other) {
  if (!other.gameObject || !other.gameObject->CompareTag("Player")) return;
  if (GameController* g = gameController.Get()) g->ActivateWind();
}
