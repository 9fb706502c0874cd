/*
 * On entering an animation state it looks up the child named by source and plays its sound at the
 * master volume, staying silent without that child, an AudioSource or a volume above zero.
 */
#include "game/hazards/ChaserCue.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "game/audio/AudioManager.h"

VW_REGISTER_STATE_BEHAVIOUR(ChaserCue) {
  t.Field("source", &ChaserCue::source);
}

void ChaserCue::OnStateEnter(vw::Animator& animator, const vw::StateInfo& /*state*/) {
  vw::Transform* t = animator.gameObject->transform->Find(source);
  if (!t) return;
  auto* src = t->gameObject->GetComponent<vw::AudioSource>();
  if (!src) return;
  float master = AudioManager::MasterFactor();
  if (master <= 0) return;
  src->SetVolume(master);
  src->Play();
}
