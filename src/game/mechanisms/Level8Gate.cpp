/*
 * Runs once in Start, when Sara stands left of the gate: it calls the plate's entry handler
 * directly with a borrowed collider, then moves the box to kBoxPlace.
 */
#include "game/mechanisms/Level8Gate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "game/mechanisms/GroundLeverController.h"

VW_REGISTER(Level8Gate) {
  t.Field("Sara", &Level8Gate::Sara)
      .Field("groundButton", &Level8Gate::groundButton)
      .Field("box", &Level8Gate::box);
}

void Level8Gate::Start() {
  vw::Transform* sara = Sara.Get();
  // An equal x counts as not past the gate, as does a missing Sara.
  if (!sara || !(sara->Position().x < transform->Position().x)) return;
  if (GroundLeverController* plate = groundButton.Get()) {
    // The plate's entry handler does not look at who arrived; any collider stands in for the box.
    vw::Collider2D* presser = nullptr;
    if (vw::Transform* b = box.Get()) presser = b->gameObject->GetComponent<vw::Collider2D>();
    // Without a box collider, the plate's own one serves.
    if (!presser) presser = plate->gameObject->GetComponent<vw::Collider2D>();
    if (presser) plate->OnTriggerEnter2D(*presser);
  }
  if (vw::Transform* b = box.Get()) b->SetPosition(kBoxPlace);
}
