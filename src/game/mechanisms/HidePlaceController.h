#pragma once
// A hiding place from the wind.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class HidePlaceController : public vw::Behaviour {
  VW_COMPONENT(HidePlaceController, vw::Behaviour)
 public:
  AnimatorRef anim;
};
