#pragma once
// The level selection strip.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class LevelSelectorView : public vw::Behaviour {
  VW_COMPONENT(LevelSelectorView, vw::Behaviour)
 public:
  // The level number being played or about to be played.
  static inline int thePlayingLevel = 0;

  static void ResetStatics() { thePlayingLevel = 0; }
};
