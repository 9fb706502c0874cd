#include "game/player/Edge.h"

#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"

VW_REGISTER(Edge) {
  t.Field("Dest", &Edge::Dest);
}

bool Edge::isRight() const {
  // A ledge without a marker has no walkable side to the right.
  return Dest && Dest->transform->Position().x > transform->Position().x;
}
