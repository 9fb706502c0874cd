/*
 * Turns animation state entries and one trigger area into calls on the shared AudioManager, with
 * the sound names fixed in the code. Plain cues go through PlaySound, wind cues through PlayWind,
 * which also consults the player's sound setting. Without a manager both do nothing.
 */
#include "game/audio/SoundCues.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "game/audio/AudioManager.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"

using namespace vw;

namespace {
void PlaySound(const char* name) {
  if (AudioManager::instance) AudioManager::instance->Play(name);
}
// The volumes are refreshed before the check, so the sources get the current factor even when the
// cue itself stays silent. With no player or no model the wind is silent too, while PlaySound
// would still play.
void PlayWind(const char* name) {
  if (!AudioManager::instance) return;
  AudioManager::instance->editSoundVolume();
  PlayerController* p = References::player;
  if (p && p->model && p->model->isSound) AudioManager::instance->Play(name);
}
}  // namespace

VW_REGISTER_STATE_BEHAVIOUR(EyeAttack) {}
void EyeAttack::OnStateEnter(Animator&, const StateInfo&) {
  PlaySound("EyeAttack");
}
VW_REGISTER_STATE_BEHAVIOUR(EyeEnd) {}
void EyeEnd::OnStateEnter(Animator&, const StateInfo&) {
  PlaySound("EyeEnd");
}
VW_REGISTER_STATE_BEHAVIOUR(FallingPlatformSound) {}
void FallingPlatformSound::OnStateEnter(Animator&, const StateInfo&) {
  PlaySound("FallingPlatform");
}
VW_REGISTER_STATE_BEHAVIOUR(Feathers) {}
void Feathers::OnStateEnter(Animator&, const StateInfo&) {
  PlaySound("Feathers");
}
VW_REGISTER_STATE_BEHAVIOUR(Pillars) {}
void Pillars::OnStateEnter(Animator&, const StateInfo&) {
  PlaySound("Pillars");
}
VW_REGISTER_STATE_BEHAVIOUR(WindStart) {}
void WindStart::OnStateEnter(Animator&, const StateInfo&) {
  PlayWind("WindStart");
}
VW_REGISTER_STATE_BEHAVIOUR(WindLoop) {}
void WindLoop::OnStateEnter(Animator&, const StateInfo&) {
  PlayWind("WindLoop");
}
VW_REGISTER_STATE_BEHAVIOUR(WindEnd) {}
void WindEnd::OnStateEnter(Animator&, const StateInfo&) {
  PlayWind("WindEnd");
}

VW_REGISTER(changeMusic) {}

void changeMusic::OnTriggerEnter2D(Collider2D& other) {
  OnEntered(other.gameObject);
}

// Works on the object rather than the collider and accepts null, which does nothing.
void changeMusic::OnEntered(GameObject* other) {
  if (other && other->CompareTag("Player")) PlaySound("LastLevel2");
}
