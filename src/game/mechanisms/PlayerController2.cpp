/*
 * Looks up the object's own rigid body in Awake and registers it as state beside the rope flag.
 */
#include "game/mechanisms/PlayerController2.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

VW_REGISTER(PlayerController2) {
  t.State("rb2d", &PlayerController2::rb2d).State("alreadyConnected", &PlayerController2::alreadyConnected);
}

void PlayerController2::Awake() {
  rb2d = GetComponent<vw::Rigidbody2D>();
}
