#pragma once
// The character's hand: tells the character whether a ladder is within reach.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class CharacterController2D;

class Hand : public vw::Behaviour {
  VW_COMPONENT(Hand, vw::Behaviour)
 public:
  vw::Ref<CharacterController2D> characterController;

  void Awake() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;
};
