#pragma once
// Small cues that play a registered sound when an animation state is entered, and the area that
// switches the last level's music.
//
// The cues become state behaviours of the animation engine; until it is part of the build,
// OnStateEnter() holds what each does on entering its state.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

struct EyeAttack {
  void OnStateEnter();
};
struct EyeEnd {
  void OnStateEnter();
};
struct FallingPlatformSound {
  void OnStateEnter();
};
struct Feathers {
  void OnStateEnter();
};
struct Pillars {
  void OnStateEnter();
};
// The wind cues re-apply the volume rule first and stay silent while sound is off.
struct WindStart {
  void OnStateEnter();
};
struct WindLoop {
  void OnStateEnter();
};
struct WindEnd {
  void OnStateEnter();
};

namespace vw {
class GameObject;
}

class changeMusic : public vw::Behaviour {
  VW_COMPONENT(changeMusic, vw::Behaviour)
 public:
  // What a trigger entry does; the physics module's OnTriggerEnter2D hands over the other object.
  void OnEntered(vw::GameObject* other);
};
