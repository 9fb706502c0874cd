/*
 * Loads scenes by level number and keeps the statics that outlive a scene. A fresh load clears the
 * checkpoint and puzzle flags before the scene changes, whereas a retry keeps them.
 */
#include "game/flow/References.h"

#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "game/audio/AudioManager.h"
#include "game/flow/CheckpointAnimation.h"
#include "game/flow/GameView.h"
#include "game/flow/PlayerController.h"
#include "game/input/InputManger.h"
#include "game/menus/LevelSelectorView.h"
#include "game/menus/SettingsView.h"
#include "game/menus/Swipe.h"
#include "game/player/PlayerModel.h"

using namespace vw;

VW_REGISTER(References) {}

// Level 0 without again goes to the intro and touches no flag. The positions in x and y stay, but
// clearing reachedCheckPoint keeps them from being used. Level 23 leaves paused as it was.
void References::LoadLevel(int levelNum, bool again) {
  if (levelNum == 0 && !again) {
    SceneManager::LoadScene("GameIntro");
    return;
  }
  if (levelNum != 23) paused = true;
  reachedCheckPoint = false;
  box1 = box2 = box3 = false;
  rock = false;
  boxLvl1 = false;
  boxLVL8 = false;
  leverForBox2 = false;
  SceneManager::LoadScene(levelNum + 2);
}

void References::LoadLevelAgain(int levelNum) {
  paused = true;
  SceneManager::LoadScene(levelNum + 2);
}

void References::LoadMenu() {
  SceneManager::LoadScene("Menus");
}

void References::ResetStatics() {
  player = nullptr;
  notFirstTime = reachedCheckPoint = false;
  x.fill(0);
  y.fill(0);
  box1 = box2 = box3 = rock = leverForBox2 = boxLVL8 = boxLvl1 = false;
  positionOfBoxLvl1 = {};
  paused = false;
}

// A game class that gains static state needs its reset added here, or the value carries over into
// the next run.
void ResetGameStatics() {
  References::ResetStatics();
  LevelSelectorView::ResetStatics();
  SettingsView::ResetStatics();
  Swipe::ResetStatics();
  InputManger::_instance = nullptr;
  AudioManager::instance = nullptr;
  PlayerModel::isDead = false;
  CheckpointAnimation::ResetStatics();
  GameView::controlsPressed = false;
}
