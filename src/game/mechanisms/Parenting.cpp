/*
 * Moves a Player collider under this object on entry and under the playground root on exit. Start
 * finds that root by name, and exit uses it whatever parent the player had before. While
 * removeParent is set, Update hands the last collider back every frame.
 */
#include "game/mechanisms/Parenting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

VW_REGISTER(Parenting) {
  t.State("collision", &Parenting::collision)
      .State("playerParent", &Parenting::playerParent)
      .Field("removeParent", &Parenting::removeParent);
}

void Parenting::Start() {
  if (vw::GameObject* root = vw::GameObject::Find("\u2022PlayGround")) playerParent = root->transform;
}

void Parenting::Update() {
  if (!removeParent) return;
  if (vw::Collider2D* c = collision.Get()) c->gameObject->transform->SetParent(playerParent.Get());
}

void Parenting::OnTriggerEnter2D(vw::Collider2D& other) {
  if (!other.gameObject->CompareTag("Player")) return;
  collision = &other;
  other.gameObject->transform->SetParent(transform);
}

void Parenting::OnTriggerExit2D(vw::Collider2D& other) {
  if (!other.gameObject->CompareTag("Player")) return;
  other.gameObject->transform->SetParent(playerParent.Get());
}
