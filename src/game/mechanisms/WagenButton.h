#pragma once
// A pad on a cart: while the character stands on it, it drives the cart one way.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

enum class Movement { Forward = 0, Backward = 1 };

class WagenButton : public vw::Behaviour {
  VW_COMPONENT(WagenButton, vw::Behaviour)
 public:
  Movement move = Movement::Forward;
  bool activeButton = false;
  float speed = 0;  // force on the cart while pressed, in newtons, once a frame
  RigidbodyRef wagenRigi;
  AnimatorRef animator;
  vw::Ref<vw::Transform> wagen;
  vw::Ref<vw::Transform> playerParent;

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const vw::Collision2D& c) override;
  void OnCollisionExit2D(const vw::Collision2D& c) override;
};

VW_ENUM_NAMES(Movement, "Forward", "Backward")
