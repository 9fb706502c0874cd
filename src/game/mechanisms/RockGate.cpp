/*
 * Plays "Rockgate" through the shared audio manager each time a Player collider enters; without a
 * manager the entry stays silent.
 */
#include "game/mechanisms/RockGate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "game/audio/AudioManager.h"

VW_REGISTER(RockGate) {}

void RockGate::OnTriggerEnter2D(vw::Collider2D& other) {
  if (!other.gameObject->CompareTag("Player")) return;
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Play("Rockgate");
}
