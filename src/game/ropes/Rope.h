#pragma once
// Marks the object whose children are the links of one rope.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class Rope : public vw::Behaviour {
  VW_COMPONENT(Rope, vw::Behaviour)
};
