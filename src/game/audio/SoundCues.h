#pragma once
// Small cues that play a registered sound when an animation state is entered, and the area that
// switches the last level's music.
//
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class EyeAttack : public vw::StateMachineBehaviour {
  VW_STATE_BEHAVIOUR(EyeAttack)
 public:
  void OnStateEnter(vw::Animator& animator, const vw::StateInfo& state) override;
};
class EyeEnd : public vw::StateMachineBehaviour {
  VW_STATE_BEHAVIOUR(EyeEnd)
 public:
  void OnStateEnter(vw::Animator& animator, const vw::StateInfo& state) override;
};
class FallingPlatformSound : public vw::StateMachineBehaviour {
  VW_STATE_BEHAVIOUR(FallingPlatformSound)
 public:
  void OnStateEnter(vw::Animator& animator, const vw::StateInfo& state) override;
};
class Feathers : public vw::StateMachineBehaviour {
  VW_STATE_BEHAVIOUR(Feathers)
 public:
  void OnStateEnter(vw::Animator& animator, const vw::StateInfo& state) override;
};
class Pillars : public vw::StateMachineBehaviour {
  VW_STATE_BEHAVIOUR(Pillars)
 public:
  void OnStateEnter(vw::Animator& animator, const vw::StateInfo& state) override;
};
// The wind cues re-apply the volume rule first and stay silent while sound is off.
class WindStart : public vw::StateMachineBehaviour {
  VW_STATE_BEHAVIOUR(WindStart)
 public:
  void OnStateEnter(vw::Animator& animator, const vw::StateInfo& state) override;
};
class WindLoop : public vw::StateMachineBehaviour {
  VW_STATE_BEHAVIOUR(WindLoop)
 public:
  void OnStateEnter(vw::Animator& animator, const vw::StateInfo& state) override;
};
class WindEnd : public vw::StateMachineBehaviour {
  VW_STATE_BEHAVIOUR(WindEnd)
 public:
  void OnStateEnter(vw::Animator& animator, const vw::StateInfo& state) override;
};

namespace vw {
class GameObject;
}

class changeMusic : public vw::Behaviour {
  VW_COMPONENT(changeMusic, vw::Behaviour)
 public:
  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnEntered(vw::GameObject* other);
};
