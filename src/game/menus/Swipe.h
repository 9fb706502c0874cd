#pragma once
// Swiping through the level selection strip.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class Swipe : public vw::Behaviour {
  VW_COMPONENT(Swipe, vw::Behaviour)
 public:
  static inline bool changeLevel = false;

  static void ResetStatics() { changeLevel = false; }
};
