#pragma once
// A windmill turning in the storm; its own looping sound follows the player's volume and mute.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class WindMill : public vw::Behaviour {
  VW_COMPONENT(WindMill, vw::Behaviour)
 public:
  vw::Ref<vw::AudioSource> audioSource;

  void Update() override;
};
