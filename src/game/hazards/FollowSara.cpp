/*
 * Recomputes the position from the character's every frame, so nothing accumulates; without a
 * target the object stays put.
 */
#include "game/hazards/FollowSara.h"

#include "engine/core/Serialization.h"

VW_REGISTER(FollowSara) {
  t.Field("enableOffset", &FollowSara::enableOffset)
      .Field("offset", &FollowSara::offset)
      .Field("sara", &FollowSara::sara);
}

void FollowSara::Update() {
  if (vw::Transform* s = sara.Get()) transform->SetPosition(s->Position() + offset);
}
