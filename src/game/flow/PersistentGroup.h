#pragma once
// Carries the persistent objects in one template: on waking it hands its children to the scene
// root (only root objects survive scene loads) and removes itself. Copies of the persistent
// objects that arrive this way remove themselves as usual.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class PersistentGroup : public vw::Behaviour {
  VW_COMPONENT(PersistentGroup, vw::Behaviour)
 public:
  void Awake() override;
};
