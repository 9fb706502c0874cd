#pragma once
// Puts the procession's Death figure 15 units behind the character when the level starts.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

class DeathLevel7 : public vw::Behaviour {
  VW_COMPONENT(DeathLevel7, vw::Behaviour)
 public:
  static constexpr float kBehind = 15;  // units to the character's left
  vw::Ref<vw::GameObject> player;

  void Start() override;
};
