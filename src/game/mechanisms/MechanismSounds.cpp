/*
 * Drives two kinds of mechanism sound at the current master volume. MechanismClunk plays once per
 * state entry, while PlatformHum polls its platform's movement flags each frame. The hum calls
 * Play or Stop only when the source disagrees with those flags.
 */
#include "game/mechanisms/MechanismSounds.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "game/audio/AudioManager.h"
#include "game/mechanisms/PlatformController.h"

VW_REGISTER_STATE_BEHAVIOUR(MechanismClunk) {}

void MechanismClunk::OnStateEnter(vw::Animator& animator, const vw::StateInfo& /*state*/) {
  auto* src = animator.GetComponent<vw::AudioSource>();
  if (!src) return;
  src->SetVolume(AudioManager::MasterFactor());
  src->Play();
}

VW_REGISTER(PlatformHum) {
  t.Field("platform", &PlatformHum::platform).Field("source", &PlatformHum::source);
}

void PlatformHum::Start() {
  // A platform or source already wired up is kept; the object's own component is only the
  // fallback.
  if (!platform) platform = GetComponent<PlatformController>();
  if (!source) source = GetComponent<vw::AudioSource>();
}

void PlatformHum::Update() {
  PlatformController* p = platform.Get();
  vw::AudioSource* src = source.Get();
  if (!p || !src) return;
  // A pause silences the shuttle but not the return: goToStart hums even with waitForMove set.
  bool moving = !p->disableMovement && ((p->startMove && !p->waitForMove) || p->goToStart);
  // A one-way platform parked at its end still runs but goes nowhere.
  if (moving && p->startMove && p->oneWay && p->moveDirection && !p->goToStart) moving = false;
  src->SetVolume(AudioManager::MasterFactor());
  if (moving && !src->IsPlaying()) src->Play();
  if (!moving && src->IsPlaying()) src->Stop();
}
