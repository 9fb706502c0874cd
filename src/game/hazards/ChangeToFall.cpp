#include "game/hazards/ChangeToFall.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(ChangeToFall) {}

void ChangeToFall::OnTriggerEnter2D(vw::Collider2D& other) {
  vw::GameObject* sara = other.gameObject;
  if (!sara->CompareTag("Player")) return;
  vw::Transform* t = sara->transform;
  if (t->ChildCount() > 0) {
    // A one-degree tilt about the x axis through the last child: enough to read as a tumble start.
    vw::Vec3 pivot = t->GetChild(t->ChildCount() - 1)->Position();
    vw::Quat q = vw::Quat::AngleAxis(1.0f, {1, 0, 0});
    t->SetPositionAndRotation(pivot + q * (t->Position() - pivot), q * t->Rotation());
  }
  if (auto* anim = sara->GetComponent<vw::Animator>()) anim->SetBool("falling", true);
}
