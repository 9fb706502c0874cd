/*
 * Connects the trigger areas, the action button and the screen layer of a level, and times how a
 * level ends. Areas register themselves as the character enters and leaves, and an action press
 * goes to whichever one is registered. Winning silences the audio, waits, then asks the player
 * controller for the next level; dying shows the death scene, waits, then has the view restart the
 * level.
 */
#include "game/flow/GameController.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameView.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"
#include "game/mechanisms/TriggerController.h"
#include "game/menus/LevelSelectorView.h"
#include "game/player/CharacterController2D.h"
#include "game/player/PlayerMovement.h"

using namespace vw;

VW_REGISTER(GameController) {
  t.State("DeathGoFor", &GameController::DeathGoFor)
      .Field("chatacterController", &GameController::chatacterController)
      .Field("gameView", &GameController::gameView)
      .Field("playerMovement", &GameController::playerMovement)
      .Field("DeathScene", &GameController::DeathScene)
      .Field("DeathCamera", &GameController::DeathCamera)
      .Field("WindScene", &GameController::WindScene)
      .State("WindActive", &GameController::WindActive)
      .Field("totSaras", &GameController::totSaras)
      .State("isInTriggerArea", &GameController::isInTriggerArea)
      .State("CurrentTriggerArea", &GameController::CurrentTriggerArea)
      .Method("OnActionButtonPressed", &GameController::OnActionButtonPressed)
      .Method("OnExit", &GameController::OnExit)
      .Method("ShowDeathScene", &GameController::ShowDeathScene)
      .Method("ActivateWind", &GameController::ActivateWind);
}

void GameController::Start() {
  isInTriggerArea = false;
  CurrentTriggerArea = nullptr;
  WindActive = false;
}

// One slot holds the current area, so a later entry replaces an earlier one.
void GameController::OnCharacterEnterTrigger(TriggerController* controller) {
  CurrentTriggerArea = controller;
  isInTriggerArea = true;
}

void GameController::OnCharacterExitTrigger(TriggerController* /*controller*/) {
  CurrentTriggerArea = nullptr;
  isInTriggerArea = false;
}

// Outside every area the reference is null and the press does nothing here.
void GameController::OnActionButtonPressed() {
  if (TriggerController* area = CurrentTriggerArea.Get()) area->DoAction(nullptr);
}

void GameController::OnExit() {
  if (AudioManager::instance) AudioManager::instance->StopAll();
  References::LoadMenu();
}

Routine GameController::GameWin() {
  if (AudioManager* audio = AudioManager::instance.Get()) {
    audio->StopSarahSound();
    audio->StopAll();
  }
  // The wait is silent: footsteps and the level's own sources would start again while the girl
  // still moves.
  AudioSystem::Get().SetSilenced(true);
  co_await Wait(kWinDelay);
  // Silence is a setting of the audio system, not of this level, so it must be lifted before
  // moving on or the next level would start mute.
  AudioSystem::Get().SetSilenced(false);
  if (PlayerController* player = References::player.Get())
    player->GoToNextLevel(LevelSelectorView::thePlayingLevel);
}

void GameController::ShowDeathScene() {
  if (GameObject* scene = DeathScene.Get()) scene->SetActive(true);
  StartCoroutine(waitDeathSceneForEnd());
}

// Counts scaled time only while the game runs: a death behind the pause menu waits for it to close
// even before the movement component has zeroed the clock.
Routine GameController::waitDeathSceneForEnd() {
  // Each pass waits for a frame before adding its time, so the frame that opened the death scene
  // adds nothing. If the game is paused at 1.5 s, elapsed stays at 1.5 and about 2.5 s remain
  // after the pause ends.
  float elapsed = 0;
  while (elapsed + kWaitSlack < kDeathSceneTime) {
    co_await NextFrame();
    if (!References::paused) elapsed += Time::deltaTime;
  }
  if (GameView* view = gameView.Get()) {
    // The loading screen goes up before the restart, which reloads the active scene.
    view->StartLoading();
    view->OnAgainPressed();
  }
}

void GameController::ActivateWind() {
  if (WindActive) return;
  if (GameObject* wind = WindScene.Get()) wind->SetActive(true);
}
