#include "game/ropes/LastRope.h"

#include "engine/core/Serialization.h"

VW_REGISTER(LastRope) {
  t.State("canConnect", &LastRope::canConnect)
      .State("positionNumber", &LastRope::positionNumber)
      .Method("DismountRope", &LastRope::DismountRope);
}

void LastRope::DismountRope() {}
