#pragma once
// The last level's Death: points at the character while it is a little way off to the left, and
// turns once she has slipped past to its right.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "game/flow/StandIns.h"

class DeathLastLevel : public vw::Behaviour {
  VW_COMPONENT(DeathLastLevel, vw::Behaviour)
 public:
  // Horizontal distances in units, own x minus the character's x.
  struct Band {
    static constexpr float kNear = 5;  // closer than this either way: neither pose
    static constexpr float kFar = 30;  // farther than this to the left: out of sight
  };
  vw::Ref<vw::Transform> sara;
  AnimatorRef animator;  // its own, taken on the first frame

  void Start() override;
  void Update() override;
};
