#pragma once
// A level built from the play ground template (it brings its own persistent objects), with
// handles on the parts the level flow tests look at.
#include <string>

#include "../game/GameFixture.h"
#include "../input/InputTestEvents.h"
#include "engine/core/Time.h"
#include "engine/ui/Ui.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/flow/GameView.h"
#include "game/flow/PauseView.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"
#include "game/input/InputManger.h"
#include "game/menus/LevelSelectorView.h"
#include "game/menus/SettingsView.h"

namespace flowtest {

class FlowTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    vw::Time::timeScale = 1;
  }
  void TearDown() override {
    vw::Time::timeScale = 1;
    GameTest::TearDown();
  }
  // The level as References.LoadLevel leaves it: paused behind its story screen. The scene is a
  // file of its own, so restarts reload it by name.
  void BuildLevel(int level, const std::string& extraObjects = "") {
    LevelSelectorView::thePlayingLevel = level;
    References::paused = true;
    std::string json = R"({"objects": [{"prefab": "PlayGround", "id": 1})";
    if (!extraObjects.empty()) json += ", " + extraObjects;
    json += "]}";
    WriteData("FlowLevel.json", json);
    vw::SceneManager::AddSceneFolder(dir_.string());
    ASSERT_TRUE(vw::SceneManager::LoadSceneFileNow(DataFile("FlowLevel.json"), "FlowLevel", level + 2));
    Frame();
    Find();
  }
  // Long waits in coarse frames of 0.1 s.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 10 + 0.5f); ++i) engine_->RunFrame(0.1, {});
  }
  // The handles again, after a reload.
  void Find() {
    vw::GameObject* root = vw::GameObject::Find("•PlayGround");
    ASSERT_TRUE(root);
    controller = root->GetComponent<GameController>();
    ASSERT_TRUE(controller);
    view = controller->gameView.Get();
    ASSERT_TRUE(view);
    pause = view->PauseMenu->GetComponent<PauseView>();
    ASSERT_TRUE(pause);
    audio = AudioManager::instance.Get();
    ASSERT_TRUE(audio);
  }
  vw::GameObject* Named(const std::string& name) {
    vw::GameObject* found = nullptr;
    engine_->ForEachObject([&](vw::GameObject* go) {
      if (!found && go->name == name) found = go;
    });
    return found;
  }
  vw::GameObject* Child(vw::GameObject* root, const std::string& path) {
    vw::Transform* t = root->transform->Find(path);
    return t ? t->gameObject : nullptr;
  }
  ActualPlayerModel& Record() { return *References::player->model; }

  GameController* controller = nullptr;
  GameView* view = nullptr;
  PauseView* pause = nullptr;
  AudioManager* audio = nullptr;
};

}  // namespace flowtest
