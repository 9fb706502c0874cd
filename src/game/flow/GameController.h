#pragma once
// The hub of a level: trigger areas report to it, and it runs the win and death sequences.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

class CharacterController2D;
class GameView;
class PlayerMovement;
class TriggerController;

class GameController : public vw::Behaviour {
  VW_COMPONENT(GameController, vw::Behaviour)
 public:
  bool DeathGoFor = false;
  vw::Ref<CharacterController2D> chatacterController;
  vw::Ref<GameView> gameView;
  vw::Ref<PlayerMovement> playerMovement;
  int totSaras = 1;

  void OnCharacterEnterTrigger(TriggerController* controller);
  void OnCharacterExitTrigger(TriggerController* controller);
  void OnActionButtonPressed();
  void OnExit();
  // The win sequence; the caller runs it on its own component.
  vw::Routine GameWin();
  void ShowDeathScene();
  void ActivateWind();
};
