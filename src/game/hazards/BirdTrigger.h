#pragma once
// An area that, once the character reaches it, sends a bird into its end-of-level flight.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

class BirdTrigger : public vw::Behaviour {
  VW_COMPONENT(BirdTrigger, vw::Behaviour)
 public:
  vw::Ref<vw::GameObject> bird;  // the object whose animator holds the bool "EndOf19"

  void OnTriggerEnter2D(vw::Collider2D& other) override;
};
