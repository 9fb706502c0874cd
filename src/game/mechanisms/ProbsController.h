#pragma once
// A scene marker for a level's props; it carries no behaviour of its own.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class ProbsController : public vw::Behaviour {
  VW_COMPONENT(ProbsController, vw::Behaviour)
};
