#pragma once
// A zone that makes the character heavy while she stands in it, so she can shove or hold down
// what her own weight cannot.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class MakeSarahHeavy : public vw::Behaviour {
  VW_COMPONENT(MakeSarahHeavy, vw::Behaviour)
 public:
  // Body masses of the character, in the engine's mass units.
  struct Masses {
    static constexpr float kInside = 20;  // while she is in the zone
    static constexpr float kOutside = 1;  // her ordinary mass, whatever she weighed on entering
  };

  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;
};
