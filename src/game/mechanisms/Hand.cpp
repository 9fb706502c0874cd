/*
 * Ladder colliders entering or leaving the hand's trigger set or clear ladderTouch on the
 * CharacterController2D that Awake finds through the hand's parents; with no such controller, the
 * contacts do nothing.
 */
#include "game/mechanisms/Hand.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "game/player/CharacterController2D.h"

VW_REGISTER(Hand) {
  t.State("characterController", &Hand::characterController);
}

void Hand::Awake() {
  characterController = GetComponentInParent<CharacterController2D>();
}

void Hand::OnTriggerEnter2D(vw::Collider2D& other) {
  if (other.gameObject->CompareTag("Ladder") && characterController) characterController->ladderTouch = true;
}

void Hand::OnTriggerExit2D(vw::Collider2D& other) {
  if (other.gameObject->CompareTag("Ladder") && characterController) characterController->ladderTouch = false;
}
