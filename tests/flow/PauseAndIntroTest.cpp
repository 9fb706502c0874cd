// The pause menu's sound controls, the intro's timing and skip, and the checkpoint marker.
#include "FlowFixture.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "game/flow/CheckpointAnimation.h"
#include "game/flow/GameIntroController.h"
#include "game/menus/Swipe.h"

namespace flowtest {
namespace {

using PauseMenu = FlowTest;

TEST_F(PauseMenu, VolumePictureThresholds) {
  BuildLevel(2);
  struct Row {
    float volume;
    // Points at a field of the open pause menu, so a row is usable only as long as that menu
    // object lives.
    const vw::Asset<vw::Sprite>* picture;
  };
  for (Row row : {Row{60, &pause->sound3}, Row{60.5f, &pause->sound4}, Row{5, &pause->sound1},
                  Row{5.5f, &pause->sound2}, Row{30, &pause->sound2}, Row{100, &pause->sound4}}) {
    SCOPED_TRACE(row.volume);
    Record().soundVolume = row.volume;
    pause->onOpen();
    EXPECT_EQ(pause->sound->texture.path, row.picture->path);
    EXPECT_FLOAT_EQ(pause->slider->Value(), row.volume / 100);
    // The comparison is exact on purpose of the rule: setting the slider while opening must not
    // run its binding, or the record would be rewritten from the slider's 0 to 1 scale.
    EXPECT_EQ(Record().soundVolume, row.volume) << "opening writes nothing back";
  }
}

TEST_F(PauseMenu, MuteTwiceLeavesTheFileAlone) {
  BuildLevel(2);
  // Saving comes before the first change, so the text read next is the baseline that the last
  // check compares with.
  References::player->SaveUpdates();
  std::string file = ReadData("PlayerFile.json");
  Record().isSound = false;
  pause->onOpen();
  EXPECT_EQ(pause->isSound->texture.path, pause->isSoundOff.path);
  ASSERT_TRUE(vw::EventSystem::Current()->Click(Child(pause->gameObject, "Panel/Mute")));
  EXPECT_TRUE(Record().isSound);
  EXPECT_EQ(pause->isSound->texture.path, pause->isSoundOn.path);
  // The second flip calls the method directly, while the first goes through the button, so both
  // ways into the same switch are covered.
  pause->flipSound();
  EXPECT_FALSE(Record().isSound);
  // Sound is off at this point, yet the slider still writes the record and changes the picture:
  // 0.25 becomes 25, which lies above 5 and not above 30, hence sound2.
  pause->slider->SetValue(0.25f);  // through the slider's binding
  EXPECT_FLOAT_EQ(Record().soundVolume, 25);
  EXPECT_EQ(pause->sound->texture.path, pause->sound2.path);
  // Gives a write put off to the next frame the chance to happen before the file is compared.
  Frame();
  EXPECT_EQ(ReadData("PlayerFile.json"), file) << "changes stay in memory";
}

TEST_F(PauseMenu, HomeAndCloseButtons) {
  BuildLevel(2);
  pause->onOpen();
  vw::EventSystem::Current()->Click(Child(pause->gameObject, "Panel/Resume"));
  EXPECT_FALSE(References::paused);
  EXPECT_FALSE(pause->screen->ActiveSelf());
  pause->onOpen();
  // Set by hand so that the Home click has something to clear; left false, the check below would
  // pass without the click doing anything.
  Swipe::changeLevel = true;
  vw::EventSystem::Current()->Click(Child(pause->gameObject, "Panel/Home"));
  EXPECT_FALSE(References::paused);
  EXPECT_FALSE(Swipe::changeLevel);
  // The click only requests the menu; the active scene is read after a frame has carried out the
  // load.
  Frame();
  EXPECT_EQ(vw::SceneManager::GetActiveScene().name, "Menus");
  // The pause's hold on the player input ends with it: on the menu, jump reads at once.
  Frame(1, {vw::test::Key("space", true)});
  EXPECT_TRUE(InputManger::_instance->GetButton("jump"));
}

using Intro = FlowTest;

// The numbers in skipButton and target are object ids: the controller refers to the inactive Skip
// object, and the button's click leads back to the controller. Renumbering an object means
// changing both its id and the references to it.
constexpr const char* kIntroScene = R"({"objects": [
  {"id": 1, "name": "Intro", "components": [{"type": "GameIntroController", "skipButton": 2, "isStart": true}]},
  {"id": 3, "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": 2, "name": "Skip", "active": false, "components": [
      {"type": "RectTransform"}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": 1, "component": "GameIntroController", "method": "OnScipPressed"}]}]}]}]})";

// The button appears between 1.9 and 2.1 s. Without a skip the intro ends between 29.8 s (1.9 +
// 0.2 + 27.7) and 30.2 s. A level's build index is its number plus 2, so a skip gives 2 for level
// 0 and the natural end gives 6 for level 4.
TEST_F(Intro, SkipAlwaysOpensLevelZeroAndTheEndOpensTheChosenLevel) {
  for (bool skip : {true, false}) {
    SCOPED_TRACE(skip);
    WriteData("Blank.json", R"({"objects": []})");
    // Each round starts from this empty scene, so the second one does not run on top of the level
    // opened by the first, and its name shows later that nothing has been loaded yet.
    ASSERT_TRUE(vw::SceneManager::LoadSceneFileNow(DataFile("Blank.json"), "Blank", 1));
    // Any level but 0 would do; it makes the two ways out of the intro end in different scenes.
    LevelSelectorView::thePlayingLevel = 4;
    Build(kIntroScene);
    vw::GameObject* button = Named("Skip");
    Seconds(1.9f);
    EXPECT_FALSE(button->ActiveSelf());
    Seconds(0.2f);
    ASSERT_TRUE(button->ActiveSelf());
    EXPECT_EQ(vw::EventSystem::Current()->Selected(), button) << "confirm presses it";
    if (skip) {
      // Submit presses whatever is selected, so this depends on the intro having selected the
      // button when it showed it.
      vw::EventSystem::Current()->Submit();
      Frame();
      EXPECT_EQ(vw::SceneManager::GetActiveScene().buildIndex, 2);
    } else {
      Seconds(27.7f);
      EXPECT_EQ(vw::SceneManager::GetActiveScene().name, "Blank");
      Seconds(0.4f);
      EXPECT_EQ(vw::SceneManager::GetActiveScene().buildIndex, 6);
    }
    EXPECT_TRUE(References::paused);
  }
}

TEST_F(Intro, TheIntroSceneFollowsTheMuteSwitch) {
  Build(gametest::kPlayerScene);
  // Changed before the load, because the controller and its record survive into the intro scene,
  // where the volume is taken from them.
  References::player->model->isSound = false;
  ASSERT_TRUE(vw::SceneManager::LoadSceneNow("GameIntro"));
  Frame();
  auto* intro = vw::FindObjectOfType<GameIntroController>();
  ASSERT_TRUE(intro);
  ASSERT_TRUE(intro->IntroAudio);
  EXPECT_EQ(intro->IntroAudio->GetVolume(), 0);
}

using Checkpoint = FlowTest;

// The first entry counts even when it is silent: once becomes true after 0.5 s as well, so a later
// entry in the same load makes no sound either. Saving the box position does not depend on the
// sound and happens on both entries.
TEST_F(Checkpoint, AMarkerReachedInItsFirstSecondStaysSilent) {
  for (float reachedAfter : {0.5f, 1.5f}) {
    SCOPED_TRACE(reachedAfter);
    BuildLevel(0, R"({"id": 70, "name": "Marker", "components": [
        {"type": "CheckpointAnimation", "isLvl1Box": true, "boxToSave": 72}]},
      {"id": 71, "name": "Girl", "tag": "Player", "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
      {"id": 72, "name": "Box", "position": [3, 1, 0]})");
    auto* marker = Named("Marker")->GetComponent<CheckpointAnimation>();
    auto* girl = Named("Girl")->GetComponent<vw::Collider2D>();
    Frame(vw::Localization::kInitTicks + 2);
    // Clears whatever started while the level was loading, so that the later check can only see a
    // sound started by the marker.
    audio->StopAll();
    Seconds(reachedAfter);
    // The trigger is called directly, so the moment of entry is exact and no physics contact is
    // needed.
    marker->OnTriggerEnter2D(*girl);
    EXPECT_TRUE(marker->once);
    EXPECT_EQ(audio->played("checkPoint"), reachedAfter > 1);
    EXPECT_EQ(References::positionOfBoxLvl1, vw::Vec3(3, 1, 0));
    Named("Box")->transform->SetPosition({8, 1, 0});
    audio->StopAll();
    marker->OnTriggerEnter2D(*girl);
    EXPECT_FALSE(audio->played("checkPoint")) << "once per level load";
    EXPECT_EQ(References::positionOfBoxLvl1, vw::Vec3(8, 1, 0)) << "refreshed at every entry";
    // In the first round this brings the marker to 1.5 s, past its silent time, so enableSound is
    // true in both rounds.
    Seconds(1);
    EXPECT_EQ(marker->enableSound, true);
  }
}

TEST_F(Checkpoint, TheLevelSevenBoxComesBackOnlyOnARestartBehindACheckpoint) {
  const std::string objects = R"({"id": 70, "name": "Marker", "components": [
        {"type": "CheckpointAnimation", "isLvl1Box": true, "boxToSave": 72}]},
      {"id": 72, "name": "Box", "position": [3, 1, 0]})";
  References::positionOfBoxLvl1 = {50, 5, 0};  // written in level 0
  // Marks the kept position as belonging to level 0. Level 7 must therefore ignore it and leave
  // its box where the scene puts it.
  CheckpointAnimation::keptBoxLevel = 0;
  BuildLevel(7, objects);
  EXPECT_EQ(Named("Box")->transform->Position(), vw::Vec3(3, 1, 0)) << "first visit";
  Named("Box")->transform->SetPosition({-10, 2, 0});
  // This object has the right name but no "Player" tag, so the kept position stays at (50, 5, 0).
  Named("Marker")->GetComponent<CheckpointAnimation>()->OnTriggerEnter2D(
      *engine_->CreateGameObject("Girl", nullptr)->AddComponent<vw::BoxCollider2D>());
  EXPECT_EQ(References::positionOfBoxLvl1, vw::Vec3(50, 5, 0)) << "only the character counts";
  vw::GameObject* girl = engine_->CreateGameObject("Girl", nullptr);
  girl->tag = "Player";
  Named("Marker")->GetComponent<CheckpointAnimation>()->OnTriggerEnter2D(
      *girl->AddComponent<vw::BoxCollider2D>());
  References::reachedCheckPoint = true;
  // Moved once more after the save, so the three possible results differ: -20 is where the box was
  // left, 3 is its place in the scene, and -10 is the position kept at the checkpoint.
  Named("Box")->transform->SetPosition({-20, 2, 0});
  view->OnAgainPressed();
  Frame(2);
  EXPECT_EQ(Named("Box")->transform->Position(), vw::Vec3(-10, 2, 0)) << "restart behind the checkpoint";
}

}  // namespace
}  // namespace flowtest
