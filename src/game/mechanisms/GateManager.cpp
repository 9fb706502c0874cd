/*
 * Trigger contacts by boxes and the character raise counter and set one flag per kind. Each entry
 * plays "GateOpen", and the last one to leave plays "GateClose"; other tags are ignored.
 */
#include "game/mechanisms/GateManager.h"

#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(GateManager) {
  t.Field("Gate", &GateManager::Gate)
      .Field("index", &GateManager::index)
      .State("PushableIn", &GateManager::PushableIn)
      .State("saraIn", &GateManager::saraIn)
      .State("counter", &GateManager::counter);
}

namespace {
enum class Kind { None, Box, Character };
Kind KindOf(const vw::Collider2D& c) {
  if (c.gameObject->CompareTag("Pushable")) return Kind::Box;
  if (c.gameObject->CompareTag("Player")) return Kind::Character;
  return Kind::None;
}
}  // namespace

void GateManager::PlayGate(const char* state) {
  if (index < 0 || index >= static_cast<int>(Gate.size())) return;
  if (vw::Animator* a = Gate[static_cast<size_t>(index)].Get()) a->Play(state);
}

void GateManager::OnTriggerEnter2D(vw::Collider2D& other) {
  Kind k = KindOf(other);
  if (k == Kind::None) return;
  ++counter;
  (k == Kind::Box ? PushableIn : saraIn) = true;
  PlayGate("GateOpen");
}

void GateManager::OnTriggerStay2D(vw::Collider2D& other) {
  Kind k = KindOf(other);
  if (k == Kind::None) return;
  // After one of two boxes leaves, PushableIn is false though the other still stands here; its
  // next stay event sets the flag again.
  if (!PushableIn && !saraIn) PlayGate("GateOpen");
  (k == Kind::Box ? PushableIn : saraIn) = true;
}

void GateManager::OnTriggerExit2D(vw::Collider2D& other) {
  Kind k = KindOf(other);
  if (k == Kind::None) return;
  --counter;
  (k == Kind::Box ? PushableIn : saraIn) = false;
  bool otherIn = k == Kind::Box ? saraIn : PushableIn;
  // The count matters as well as the flag: with two boxes, the first exit clears PushableIn but
  // leaves counter at 1, so the gate stays open.
  if (!otherIn && counter == 0) PlayGate("GateClose");
}
