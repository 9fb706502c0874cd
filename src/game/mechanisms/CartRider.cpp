#include "game/mechanisms/CartRider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(CartRider) {
  t.Field("cart", &CartRider::cart).State("rider", &CartRider::rider).State("inside", &CartRider::inside);
}

void CartRider::Start() {
  if (!cart) cart = GetComponentInParent<vw::Rigidbody2D>();
  if (vw::Rigidbody2D* c = cart.Get()) lastCart = c->Position();
}

// Runs before each physics step: the rider is moved by what the cart moved in the step before,
// so it keeps its place on the deck however the cart is driven.
void CartRider::FixedUpdate() {
  vw::Rigidbody2D* c = cart.Get();
  if (!c) return;
  vw::Vec2 p = c->Position();
  vw::Vec2 delta = p - lastCart;
  lastCart = p;
  vw::Rigidbody2D* r = rider.Get();
  if (!r || (delta.x == 0 && delta.y == 0)) return;
  r->SetPosition(r->Position() + delta);
}

void CartRider::OnTriggerEnter2D(vw::Collider2D& other) {
  if (!other.gameObject->CompareTag("Player")) return;
  auto* body = other.gameObject->GetComponent<vw::Rigidbody2D>();
  if (!body) return;
  if (rider.Get() != body) inside = 0;
  rider = body;
  ++inside;
}

void CartRider::OnTriggerExit2D(vw::Collider2D& other) {
  if (!other.gameObject->CompareTag("Player")) return;
  // The character has more than one collider: she has left once the last of them is out.
  if (rider.Get() != other.gameObject->GetComponent<vw::Rigidbody2D>()) return;
  if (--inside <= 0) {
    inside = 0;
    rider = nullptr;
  }
}
