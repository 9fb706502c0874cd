/*
 * Entering the trigger tells the character's PlayerModel that it can hide and where; leaving
 * withdraws both and resets the hiding animations. playerAnimator is stored on entry so that the
 * exit handler can reset it. The wind methods only fire triggers on the place's own animator.
 */
#include "game/mechanisms/HidePlaceController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "game/player/PlayerModel.h"

VW_REGISTER(HidePlaceController) {
  t.Field("anim", &HidePlaceController::anim)
      .State("playerAnimator", &HidePlaceController::playerAnimator)
      .Method("OnStartWind", &HidePlaceController::OnStartWind)
      .Method("OnEndWind", &HidePlaceController::OnEndWind);
}

void HidePlaceController::Start() {
  // The object's own animator takes the place of whatever the field held.
  anim = GetComponent<vw::Animator>();
}

void HidePlaceController::OnTriggerEnter2D(vw::Collider2D& other) {
  vw::GameObject* who = other.gameObject;
  if (!who || !who->CompareTag("Player")) return;
  if (PlayerModel* m = who->GetComponent<PlayerModel>()) {
    m->canHide = true;
    m->HidePlace = gameObject;
  }
  playerAnimator = who->GetComponent<vw::Animator>();
}

void HidePlaceController::OnTriggerExit2D(vw::Collider2D& other) {
  vw::GameObject* who = other.gameObject;
  if (!who || !who->CompareTag("Player")) return;
  if (PlayerModel* m = who->GetComponent<PlayerModel>()) {
    m->canHide = false;
    m->HidePlace = nullptr;
  }
  // Both animators are reset here, so walking out ends the hiding pose whatever the action input
  // is doing.
  if (vw::Animator* a = anim.Get()) a->SetBool("Hiding", false);
  if (vw::Animator* a = playerAnimator.Get()) a->SetBool("isHiding", false);
}

void HidePlaceController::OnStartWind() {
  if (vw::Animator* a = anim.Get()) a->SetTrigger("startWind");
}

void HidePlaceController::OnEndWind() {
  if (vw::Animator* a = anim.Get()) a->SetTrigger("endWind");
}
