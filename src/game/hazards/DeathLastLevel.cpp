#include "game/hazards/DeathLastLevel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

VW_REGISTER(DeathLastLevel) {
  t.Field("sara", &DeathLastLevel::sara).Field("animator", &DeathLastLevel::animator);
}

void DeathLastLevel::Start() {
  animator = GetComponent<vw::Animator>();
}

void DeathLastLevel::Update() {
  vw::Transform* s = sara.Get();
  vw::Animator* a = animator.Get();
  if (!s || !a) return;
  const float d = transform->Position().x - s->Position().x;
  // Each pose is only switched on here; both go off together when she is near or far off.
  if (d > Band::kNear && d < Band::kFar) {
    a->SetBool("pointRight", true);
  } else if (-d > Band::kNear) {
    a->SetBool("turn", true);
  } else {
    a->SetBool("pointRight", false);
    a->SetBool("turn", false);
  }
}
