#pragma once
// Shows a small pursuer's flight on its animator: "flying" follows whether it chases.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class PursuerLook : public vw::Behaviour {
  VW_COMPONENT(PursuerLook, vw::Behaviour)
 public:
  void LateUpdate() override;
};
