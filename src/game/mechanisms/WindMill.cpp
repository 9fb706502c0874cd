/*
 * Copies the master factor to the source each frame, so changes reach a playing loop.
 */
#include "game/mechanisms/WindMill.h"

#include "engine/core/Serialization.h"
#include "game/audio/AudioManager.h"

VW_REGISTER(WindMill) {
  t.Field("audioSource", &WindMill::audioSource);
}

void WindMill::Update() {
  if (vw::AudioSource* src = audioSource.Get()) src->SetVolume(AudioManager::MasterFactor());
}
