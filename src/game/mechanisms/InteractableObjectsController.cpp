/*
 * Switches the object between pushable, fixed and carried by changing its body type. StartCarryOn
 * records the offset to the carrier and disables the solid collider, Update then follows the
 * carrier each frame, and StopCarryOn makes the object solid and Dynamic. StartPushable and
 * StopPushable switch between Dynamic and Static, except that alwaysPushable blocks the switch to
 * Static.
 */
#include "game/mechanisms/InteractableObjectsController.h"

#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"

VW_REGISTER(InteractableObjectsController) {
  t.State("alwaysPushable", &InteractableObjectsController::alwaysPushable)
      .State("isCarryOn", &InteractableObjectsController::isCarryOn)
      .State("dif", &InteractableObjectsController::dif)
      .Method("StopCarryOn", &InteractableObjectsController::StopCarryOn)
      .Method("MakeAlwaysPushable", &InteractableObjectsController::MakeAlwaysPushable)
      .Method("StopAlwaysPushable", &InteractableObjectsController::StopAlwaysPushable)
      .Method("StartPushable", &InteractableObjectsController::StartPushable)
      .Method("StopPushable", &InteractableObjectsController::StopPushable);
}

namespace {
void SetBodyType(vw::Rigidbody2D* rb, vw::RigidbodyType2D type) {
  if (rb) rb->SetBodyType(type);
}
}  // namespace

void InteractableObjectsController::Awake() {
  rigitbody = GetComponent<vw::Rigidbody2D>();
  for (auto* c : GetComponents<vw::Collider2D>())
    if (!c->IsTrigger()) {
      // Only the first solid collider is kept, and it is the one that carrying disables; triggers
      // stay as they are.
      ColliderNotTrigger = c;
      break;
    }
}

void InteractableObjectsController::Update() {
  if (isCarryOn) CarryOnSetPosition();
}

void InteractableObjectsController::StartCarryOn(vw::GameObject* player) {
  if (!player) return;
  isCarryOn = true;
  vw::Vec3 p = player->transform->Position(), o = transform->Position();
  // With the player at (5, 2) and the object at (7, 1), dif is (-2, 1); when the player reaches
  // (9, 2), CarryOnSetPosition puts the object at (11, 1).
  dif = {p.x - o.x, p.y - o.y};
  pl = player;
  // A static body is not moved by gravity or pushes, which would fight the position set each
  // frame.
  SetBodyType(rigitbody.Get(), vw::RigidbodyType2D::Static);
  if (ColliderNotTrigger) ColliderNotTrigger->SetEnabled(false);
}

void InteractableObjectsController::StopCarryOn() {
  isCarryOn = false;
  // The object is Dynamic after a drop, whatever its type was before; StopPushable can fix it in
  // place again.
  SetBodyType(rigitbody.Get(), vw::RigidbodyType2D::Dynamic);
  if (ColliderNotTrigger) ColliderNotTrigger->SetEnabled(true);
}

void InteractableObjectsController::CarryOnSetPosition() {
  vw::GameObject* p = pl.Get();
  if (!p) return;  // the carrier is gone: stay where the object is
  vw::Vec3 pp = p->transform->Position();
  transform->SetPosition({pp.x - dif.x, pp.y - dif.y, 0});
}

void InteractableObjectsController::MakeAlwaysPushable(float fortime) {
  alwaysPushable = true;
  SetBodyType(rigitbody.Get(), vw::RigidbodyType2D::Dynamic);
  StartCoroutine(waitForNotPushable(fortime));
}

vw::Routine InteractableObjectsController::waitForNotPushable(float time) {
  co_await vw::Wait(time);
  // Only the flag ends here: the body type is not touched, and a later StopPushable can make it
  // Static.
  alwaysPushable = false;
}

void InteractableObjectsController::StopAlwaysPushable() {
  alwaysPushable = false;
}

void InteractableObjectsController::StartPushable() {
  SetBodyType(rigitbody.Get(), vw::RigidbodyType2D::Dynamic);
}

void InteractableObjectsController::StopPushable() {
  if (!alwaysPushable) SetBodyType(rigitbody.Get(), vw::RigidbodyType2D::Static);
}

std::string InteractableObjectsController::GetObjectType() const {
  return gameObject->tag;
}

vw::Vec3 InteractableObjectsController::GetObjectPosition() const {
  return transform->Position();
}

vw::Vec3 InteractableObjectsController::getObjectUpLeftCornerPosition() const {
  vw::Vec3 p = transform->Position();
  vw::Vec3 size;
  if (auto* sr = GetComponent<vw::SpriteRenderer>()) size = sr->GetBounds().Size();
  // Position (10, 4) with a 2 by 6 sprite gives (9, 7). This is the true corner only for a sprite
  // centred on its transform.
  return {p.x - size.x / 2, p.y + size.y / 2, p.z};
}

vw::Vec3 InteractableObjectsController::getObjectDownRigthCornerPosition() const {
  vw::Vec3 p = transform->Position();
  vw::Vec3 size;
  if (auto* sr = GetComponent<vw::SpriteRenderer>()) size = sr->GetBounds().Size();
  return {p.x + size.x / 2, p.y - size.y / 2, p.z};
}
