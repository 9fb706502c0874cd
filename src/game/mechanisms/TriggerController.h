#pragma once
// A trigger area that runs scripted actions.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

class TriggerController : public vw::Behaviour {
  VW_COMPONENT(TriggerController, vw::Behaviour)
 public:
  void DoAction(vw::GameObject* obj);
};
