#include "game/flow/GameController.h"

#include "engine/core/Serialization.h"
#include "game/flow/GameView.h"
#include "game/player/CharacterController2D.h"
#include "game/player/PlayerMovement.h"

using namespace vw;

VW_REGISTER(GameController) {
  t.State("DeathGoFor", &GameController::DeathGoFor)
      .Field("chatacterController", &GameController::chatacterController)
      .Field("gameView", &GameController::gameView)
      .Field("playerMovement", &GameController::playerMovement)
      .Field("totSaras", &GameController::totSaras)
      .Method("OnActionButtonPressed", &GameController::OnActionButtonPressed)
      .Method("OnExit", &GameController::OnExit)
      .Method("ShowDeathScene", &GameController::ShowDeathScene)
      .Method("ActivateWind", &GameController::ActivateWind);
}

void GameController::OnCharacterEnterTrigger(TriggerController* /*controller*/) {}
void GameController::OnCharacterExitTrigger(TriggerController* /*controller*/) {}
void GameController::OnActionButtonPressed() {}
void GameController::OnExit() {}
Routine GameController::GameWin() {
  co_return;
}
void GameController::ShowDeathScene() {}
void GameController::ActivateWind() {}
