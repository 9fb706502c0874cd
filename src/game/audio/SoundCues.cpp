#include "game/audio/SoundCues.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "game/audio/AudioManager.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"

using namespace vw;

namespace {
void PlaySound(const char* name) {
  if (AudioManager::instance) AudioManager::instance->Play(name);
}
void PlayWind(const char* name) {
  if (!AudioManager::instance) return;
  AudioManager::instance->editSoundVolume();
  PlayerController* p = References::player;
  if (p && p->model && p->model->isSound) AudioManager::instance->Play(name);
}
}  // namespace

void EyeAttack::OnStateEnter() {
  PlaySound("EyeAttack");
}
void EyeEnd::OnStateEnter() {
  PlaySound("EyeEnd");
}
void FallingPlatformSound::OnStateEnter() {
  PlaySound("FallingPlatform");
}
void Feathers::OnStateEnter() {
  PlaySound("Feathers");
}
void Pillars::OnStateEnter() {
  PlaySound("Pillars");
}
void WindStart::OnStateEnter() {
  PlayWind("WindStart");
}
void WindLoop::OnStateEnter() {
  PlayWind("WindLoop");
}
void WindEnd::OnStateEnter() {
  PlayWind("WindEnd");
}

VW_REGISTER(changeMusic) {}

void changeMusic::OnEntered(GameObject* other) {
  if (other && other->CompareTag("Player")) PlaySound("LastLevel2");
}
