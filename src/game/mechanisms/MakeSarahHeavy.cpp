/*
 * Swaps the mass of a Player-tagged collider's attached body on entering and leaving the zone;
 * other colliders, and a player with no attached body, are left as they were.
 */
#include "game/mechanisms/MakeSarahHeavy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(MakeSarahHeavy) {}

namespace {
void SetPlayerMass(vw::Collider2D& other, float mass) {
  if (!other.gameObject->CompareTag("Player")) return;
  if (vw::Rigidbody2D* rb = other.AttachedRigidbody()) rb->SetMass(mass);
}
}  // namespace

void MakeSarahHeavy::OnTriggerEnter2D(vw::Collider2D& other) {
  SetPlayerMass(other, Masses::kInside);
}

void MakeSarahHeavy::OnTriggerExit2D(vw::Collider2D& other) {
  SetPlayerMass(other, Masses::kOutside);
}
