#pragma once
// A ledge area at the top corner of a wall, platform or box; `Dest` marks its walkable side.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

class Edge : public vw::Behaviour {
  VW_COMPONENT(Edge, vw::Behaviour)
 public:
  vw::Ref<vw::GameObject> Dest;

  // The walkable side lies to the right of the ledge.
  bool isRight() const;
};
