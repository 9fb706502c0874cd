#include "game/player/PlayerMovement.h"

#include "engine/core/Serialization.h"

VW_REGISTER(PlayerMovement) {
  t.Field("animator", &PlayerMovement::animator)
      .State("horizontalMove", &PlayerMovement::horizontalMove)
      .State("hangingCNT", &PlayerMovement::hangingCNT)
      .Field("reflect", &PlayerMovement::reflect)
      .State("stopMoving", &PlayerMovement::stopMoving);
}

void PlayerMovement::OnLanding(bool /*withSound*/) {}

void PlayerMovement::ropeJump() {}
