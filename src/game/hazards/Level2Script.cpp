/*
 * Waits for PlayerModel::isDead, then applies the whole staging again on every frame it stays set.
 * Each reference is checked separately, so an empty one skips just its own part.
 */
#include "game/hazards/Level2Script.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "game/player/PlayerModel.h"

VW_REGISTER(Level2Script) {
  t.Field("saraAnimator", &Level2Script::saraAnimator)
      .Field("Cameras", &Level2Script::Cameras)
      .Field("saraRig", &Level2Script::saraRig);
}

void Level2Script::Awake() {
  cameraAnimator = GetComponent<vw::Animator>();
}

void Level2Script::Update() {
  if (!PlayerModel::isDead) return;
  if (vw::Rigidbody2D* rb = saraRig.Get()) {
    rb->SetGravityScale(1);
    rb->SetMass(1);
    if (auto* capsule = rb->gameObject->GetComponent<vw::CapsuleCollider2D>())
      capsule->SetDirection(vw::CapsuleDirection2D::Horizontal);
  }
  // The negative speed runs the camera's animation backwards at half pace.
  if (cameraAnimator) cameraAnimator->speed = -0.5f;
  if (saraAnimator) saraAnimator->Play("Falling_Die");
  if (Cameras) Cameras->SetBool("Dead", true);
}
