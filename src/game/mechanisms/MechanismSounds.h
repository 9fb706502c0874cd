#pragma once
// The sounds of levers, plates and lifts, played from the piece's own audio source so they come
// from where the piece stands: a clunk as a lever or plate state is entered, and a hum while a
// platform travels.
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class PlatformController;

// Plays the first audio source on the animator's object when the state is entered.
class MechanismClunk : public vw::StateMachineBehaviour {
  VW_STATE_BEHAVIOUR(MechanismClunk)
 public:
  void OnStateEnter(vw::Animator& animator, const vw::StateInfo& state) override;
};

// Loops its object's audio source while the platform moves, silent while it waits or stands.
class PlatformHum : public vw::Behaviour {
  VW_COMPONENT(PlatformHum, vw::Behaviour)
 public:
  vw::Ref<PlatformController> platform;
  vw::Ref<vw::AudioSource> source;

  void Start() override;
  void Update() override;
};
