#include "game/hazards/CurveMovement.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(CurveMovement) {
  t.Field("pointA", &CurveMovement::pointA)
      .Field("pointB", &CurveMovement::pointB)
      .Field("pointC", &CurveMovement::pointC)
      .Field("pointD", &CurveMovement::pointD)
      .Field("pointAB", &CurveMovement::pointAB)
      .Field("pointBC", &CurveMovement::pointBC)
      .Field("pointCD", &CurveMovement::pointCD)
      .Field("pointAB_BC", &CurveMovement::pointAB_BC)
      .Field("pointBC_CD", &CurveMovement::pointBC_CD)
      .Field("batPosition", &CurveMovement::batPosition)
      .Field("BatTransform", &CurveMovement::BatTransform)
      .Field("childAnimator", &CurveMovement::childAnimator)
      .Field("interpolateValue", &CurveMovement::interpolateValue)
      .Field("awakeBat", &CurveMovement::awakeBat);
}

namespace {
vw::Vec3 Lerp(vw::Vec3 p, vw::Vec3 q, float t) {
  return p + (q - p) * t;
}
}  // namespace

void CurveMovement::Awake() {
  for (int i = 0; i < transform->ChildCount(); ++i)
    if (auto* a = transform->GetChild(i)->gameObject->GetComponentInChildren<vw::Animator>()) {
      childAnimator = a;
      break;
    }
}

void CurveMovement::OnTriggerEnter2D(vw::Collider2D& other) {
  if (other.gameObject->CompareTag("Player")) awakeBat = true;
}

// De Casteljau: three rounds of straight-line blends between the four control points give the
// point of the cubic curve at t exactly, with no coefficients to get wrong. t wraps modulo 1, so a
// frame long enough to carry it past 1 starts another pass instead of ending this one.
void CurveMovement::Update() {
  if (!awakeBat) return;
  vw::Transform* bat = BatTransform.Get();
  vw::Transform *a = pointA.Get(), *b = pointB.Get(), *c = pointC.Get(), *d = pointD.Get();
  if (!bat || !a || !b || !c || !d) return;
  batPosition = bat->Position();
  if (vw::Animator* anim = childAnimator.Get()) anim->SetBool("fly", true);
  const float t = std::fmod(interpolateValue + vw::Time::deltaTime, 1.0f);
  interpolateValue = t;
  pointAB = Lerp(a->Position(), b->Position(), t);
  pointBC = Lerp(b->Position(), c->Position(), t);
  pointCD = Lerp(c->Position(), d->Position(), t);
  pointAB_BC = Lerp(pointAB, pointBC, t);
  pointBC_CD = Lerp(pointBC, pointCD, t);
  bat->SetPosition(Lerp(pointAB_BC, pointBC_CD, t));
  if (t >= kPassEnd) vw::Destroy(gameObject);
}
