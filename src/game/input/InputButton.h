#pragma once
// An on-screen arrow: reports its pointer presses and releases to the level screen, which keeps
// the shared press list of both arrows.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiHandlers.h"

class GameView;

class InputButton : public vw::Behaviour, public vw::IPointerDownHandler, public vw::IPointerUpHandler {
  VW_COMPONENT(InputButton, vw::Behaviour)
 public:
  vw::Ref<GameView> gameView;
  bool rightButton = false;

  void OnPointerDown(vw::PointerEventData& e) override;
  void OnPointerUp(vw::PointerEventData& e) override;
};
