#pragma once
// Plays a sound source of a chaser's own (a child object by name) when an animation state is
// entered, at the game's master volume.
#include <string>

#include "engine/animation/StateMachineBehaviour.h"

class ChaserCue : public vw::StateMachineBehaviour {
  VW_STATE_BEHAVIOUR(ChaserCue)
 public:
  std::string source;  // path of the child holding the AudioSource, from the animator's object

  void OnStateEnter(vw::Animator& animator, const vw::StateInfo& state) override;
};
