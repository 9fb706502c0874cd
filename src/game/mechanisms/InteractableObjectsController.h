#pragma once
// A pushable or carriable level object.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

class InteractableObjectsController : public vw::Behaviour {
  VW_COMPONENT(InteractableObjectsController, vw::Behaviour)
 public:
  void StartCarryOn(vw::GameObject* player);
  void StopCarryOn();
  void MakeAlwaysPushable(float fortime);
};
