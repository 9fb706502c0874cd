#pragma once
// Keeps an object (a light in the dark, say) at a fixed offset from the character.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

class FollowSara : public vw::Behaviour {
  VW_COMPONENT(FollowSara, vw::Behaviour)
 public:
  bool enableOffset = false;  // kept for scenes that set it; the offset always applies
  vw::Vec3 offset{0, 2.29f, 0};
  vw::Ref<vw::Transform> sara;

  void Update() override;
};
