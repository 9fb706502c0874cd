/*
 * Copies the neighbouring BoyDeathController's chase flag to the animator in the late update; once
 * Death is set, "flying" keeps its last value.
 */
#include "game/hazards/PursuerLook.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "game/hazards/BoyDeathController.h"

VW_REGISTER(PursuerLook) {}

void PursuerLook::LateUpdate() {
  auto* pursuer = GetComponent<BoyDeathController>();
  auto* anim = GetComponent<vw::Animator>();
  if (pursuer && anim && !pursuer->Death) anim->SetBool("flying", pursuer->MoveAfterPlayer);
}
