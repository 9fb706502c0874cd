#pragma once
// Keeps its object midway between two figures, so framing cameras that follow it keep both in view
// (the mirror level, where the two walk in opposite directions).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

class PairFraming : public vw::Behaviour {
  VW_COMPONENT(PairFraming, vw::Behaviour)
 public:
  vw::Ref<vw::GameObject> first;
  vw::Ref<vw::GameObject> second;

  void Start() override;
  void LateUpdate() override;
};
