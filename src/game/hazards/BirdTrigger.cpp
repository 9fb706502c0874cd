/*
 * Sets the animator bool "EndOf19" on the bird when an object tagged Player enters; with no bird
 * or animator, nothing happens.
 */
#include "game/hazards/BirdTrigger.h"

#include "engine/animation/Animator.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(BirdTrigger) {
  t.Field("bird", &BirdTrigger::bird);
}

void BirdTrigger::OnTriggerEnter2D(vw::Collider2D& other) {
  if (!other.gameObject->CompareTag("Player")) return;
  vw::GameObject* b = bird.Get();
  if (!b) return;
  if (auto* anim = b->GetComponent<vw::Animator>()) anim->SetBool("EndOf19", true);
}
