/*
 * Sets the static flag References::rock when a CheckPoint collider enters; nothing here clears it
 * again.
 */
#include "game/mechanisms/SaveRock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "game/flow/References.h"

VW_REGISTER(SaveRock) {}

void SaveRock::OnTriggerEnter2D(vw::Collider2D& other) {
  if (other.gameObject->CompareTag("CheckPoint")) References::rock = true;
}
