/*
 * Pushes a body sideways for as long as the Player touches the button. Collision enter and exit
 * switch activeButton and send the animator its "activate" and "turnof" triggers. Update reads the
 * flag and applies the force each frame.
 */
#include "game/mechanisms/WagenButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(WagenButton) {
  t.Field("move", &WagenButton::move)
      .Field("speed", &WagenButton::speed)
      .Field("wagenRigi", &WagenButton::wagenRigi)
      .State("activeButton", &WagenButton::activeButton)
      .State("animator", &WagenButton::animator)
      .State("wagen", &WagenButton::wagen)
      .State("playerParent", &WagenButton::playerParent);
}

void WagenButton::Start() {
  animator = GetComponent<vw::Animator>();
  wagen = transform->Parent();
}

void WagenButton::OnCollisionEnter2D(const vw::Collision2D& c) {
  if (!c.gameObject || !c.gameObject->CompareTag("Player")) return;
  playerParent = c.gameObject->transform->Parent();
  activeButton = true;
  if (vw::Animator* a = animator.Get()) a->SetTrigger("activate");
}

void WagenButton::OnCollisionExit2D(const vw::Collision2D& c) {
  if (!c.gameObject || !c.gameObject->CompareTag("Player")) return;
  activeButton = false;
  if (vw::Animator* a = animator.Get()) a->SetTrigger("turnof");
}

void WagenButton::Update() {
  if (!activeButton) return;
  vw::Rigidbody2D* rb = wagenRigi.Get();
  // With no body wired up the button still animates but pushes nothing.
  if (!rb) return;
  // Speed 5 gives (5, 0) for Forward and (-5, 0) for any other value of move.
  rb->AddForce({move == Movement::Forward ? speed : -speed, 0});
}
