#pragma once
// The cart's deck area: whoever stands in it travels with the cart. A rider re-parented to a
// dynamic body does not travel with it (its own physics pose wins), so the deck carries the
// character by the cart's own displacement each physics step instead.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class CartRider : public vw::Behaviour {
  VW_COMPONENT(CartRider, vw::Behaviour)
 public:
  RigidbodyRef cart;   // the cart's body; its parent's body when not set
  RigidbodyRef rider;  // the character's body while it stands in the area (run time)
  vw::Vec2 lastCart{};
  int32_t inside = 0;  // the rider's colliders now in the area (run time)

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;
};
