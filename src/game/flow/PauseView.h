#pragma once
// The in-level pause menu.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class PauseView : public vw::Behaviour {
  VW_COMPONENT(PauseView, vw::Behaviour)
 public:
  void onOpen();
  void onClose();
};
