#include "game/mechanisms/PlayerController2.h"

#include "engine/core/Serialization.h"

VW_REGISTER(PlayerController2) {
  t.State("alreadyConnected", &PlayerController2::alreadyConnected);
}
