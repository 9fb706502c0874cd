/*
 * Takes the character's position once at Start, height and depth included; without a player
 * nothing moves.
 */
#include "game/hazards/DeathLevel7.h"

#include "engine/core/Serialization.h"

VW_REGISTER(DeathLevel7) {
  t.Field("player", &DeathLevel7::player);
}

void DeathLevel7::Start() {
  if (vw::GameObject* p = player.Get())
    transform->SetPosition(p->transform->Position() - vw::Vec3{kBehind, 0, 0});
}
