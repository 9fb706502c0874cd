#pragma once
// The hub of a level: trigger areas report to it, and it runs the win and death sequences.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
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
  vw::Ref<vw::GameObject> DeathScene;
  vw::Ref<vw::GameObject> DeathCamera;
  vw::Ref<vw::GameObject> WindScene;
  bool WindActive = false;
  int totSaras = 1;
  bool isInTriggerArea = false;
  vw::Ref<TriggerController> CurrentTriggerArea;

  void Start() override;

  void OnCharacterEnterTrigger(TriggerController* controller);
  // Clears the registration whichever area leaves: areas never overlap in the levels.
  void OnCharacterExitTrigger(TriggerController* controller);
  void OnActionButtonPressed();
  void OnExit();
  // The win sequence; the caller runs it on its own component.
  vw::Routine GameWin();
  void ShowDeathScene();
  void ActivateWind();

  static constexpr float kWinDelay = 2;
  static constexpr float kDeathSceneTime = 4;
  // Seconds: summed float frame times fall a hair short of a whole (240 frames of 1/60 s add up
  // to just under 4 s); a wait that short is over.
  static constexpr float kWaitSlack = 1e-4f;

 private:
  vw::Routine waitDeathSceneForEnd();
};
