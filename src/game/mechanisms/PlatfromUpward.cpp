/*
 * Lifts the parent transform a fixed step per frame while boxIsTouched is set. A Pushable collider
 * leaving the trigger sets the flag, and contact with grass, as trigger or as collision, clears
 * it.
 */
#include "game/mechanisms/PlatfromUpward.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(PlatfromUpward) {
  t.State("boxIsTouched", &PlatfromUpward::boxIsTouched)
      .Field("speed", &PlatfromUpward::speed)
      .State("parentTransform", &PlatfromUpward::parentTransform);
}

void PlatfromUpward::Awake() {
  // Taken once, so Update keeps moving this same parent even if the object is re-parented later.
  parentTransform = transform->Parent();
}

void PlatfromUpward::Update() {
  if (!boxIsTouched) return;
  vw::Transform* p = parentTransform.Get();
  if (!p) return;
  vw::Vec3 at = p->Position();
  // Speed 2 gives 0.1 units per frame; z is written as 0.
  p->SetPosition({at.x, at.y + speed * RiseTunables::kStepPerSpeed, 0});
}

void PlatfromUpward::OnTriggerEnter2D(vw::Collider2D& other) {
  if (other.gameObject->CompareTag("grass")) boxIsTouched = false;
}

void PlatfromUpward::OnTriggerExit2D(vw::Collider2D& other) {
  if (other.gameObject->CompareTag("Pushable")) boxIsTouched = true;
}

void PlatfromUpward::OnCollisionEnter2D(const vw::Collision2D& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("grass")) boxIsTouched = false;
}
