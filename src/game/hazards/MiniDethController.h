#pragma once
// The searching Death with its sight ray.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

class MiniDethController : public vw::Behaviour {
  VW_COMPONENT(MiniDethController, vw::Behaviour)
 public:
  void StartSearchPlayer(vw::GameObject* triggerEnter);
  void EndSearchPlayer(vw::GameObject* triggerEnter);
};
