/*
 * Sets stopMoving on the model of an entering Player collider, provided it has a
 * CharacterController2D with a model; nothing here clears it on exit.
 */
#include "game/mechanisms/StopMovement.h"

#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "game/player/CharacterController2D.h"
#include "game/player/PlayerModel.h"

VW_REGISTER(StopMovement) {}

void StopMovement::OnTriggerEnter2D(vw::Collider2D& other) {
  if (!other.gameObject->CompareTag("Player")) return;
  auto* cc = other.gameObject->GetComponent<CharacterController2D>();
  if (cc && cc->model) cc->model->stopMoving = true;
}
