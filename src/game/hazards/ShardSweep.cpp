/*
 * Places a shard on a line as a function of elapsed time, so fixed steps add no position drift.
 */
#include "game/hazards/ShardSweep.h"

#include <cmath>
#include <numbers>

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace vw;

VW_REGISTER(ShardSweep) {
  t.Field("from", &ShardSweep::from)
      .Field("to", &ShardSweep::to)
      .Field("period", &ShardSweep::period)
      .Field("phase", &ShardSweep::phase)
      .State("elapsed", &ShardSweep::elapsed)
      .State("body", &ShardSweep::body);
}

void ShardSweep::Start() {
  body = GetComponent<Rigidbody2D>();
  Vec2 p = At(0);
  transform->SetPosition({p.x, p.y, transform->Position().z});
}

void ShardSweep::FixedUpdate() {
  elapsed += Time::fixedDeltaTime;
  Vec2 p = At(elapsed);
  if (Rigidbody2D* b = body.Get())
    b->MovePosition(p);
  else
    transform->SetPosition({p.x, p.y, transform->Position().z});
}

Vec2 ShardSweep::At(float seconds) const {
  // A period of zero or less would divide by nothing: such a shard stands at `from`.
  if (!(period > 0)) return from;
  // With period 4 and phase 0, second 1 gives turns 0.25 and k 0.5, second 2 gives k 1 (at `to`),
  // and second 4 is back at `from`. The cosine flattens at both ends, which makes the easing.
  double turns = seconds / period + phase;
  float k = static_cast<float>((1 - std::cos(2 * std::numbers::pi * turns)) / 2);
  return from + (to - from) * k;
}
