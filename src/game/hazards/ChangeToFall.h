#pragma once
// An area that tips the character into its falling animation.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class ChangeToFall : public vw::Behaviour {
  VW_COMPONENT(ChangeToFall, vw::Behaviour)
 public:
  void OnTriggerEnter2D(vw::Collider2D& other) override;
};
