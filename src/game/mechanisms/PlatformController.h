#pragma once
// A moving, falling or rising platform.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class PlatformController : public vw::Behaviour {
  VW_COMPONENT(PlatformController, vw::Behaviour)
 public:
  void StartAction();
  void StopAction();
};
