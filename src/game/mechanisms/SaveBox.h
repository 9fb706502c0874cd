#pragma once
// Sits on a big box; once the box has been lowered into place while the character lives, the
// fact survives a restart from a checkpoint (the character's start puts the box back).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class SaveBox : public vw::Behaviour {
  VW_COMPONENT(SaveBox, vw::Behaviour)
 public:
  // World height, in units, at or below which a big box counts as lowered.
  static constexpr float kLoweredHeight = 10;

  void Update() override;
};
