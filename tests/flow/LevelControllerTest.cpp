// The level controller: trigger-area registration, the win and death sequences.
#include "FlowFixture.h"
#include "engine/core/Scene.h"
#include "game/mechanisms/TriggerController.h"

namespace flowtest {
namespace {

using LevelController = FlowTest;

// The controller remembers one area, not a stack: entering B overwrites A, and leaving B clears
// the field without going back to A. A counts again only after it is entered anew.
TEST_F(LevelController, LeavingTheLaterOfTwoAreasForgetsBoth) {
  BuildLevel(3);
  auto* a = engine_->CreateGameObject("A", nullptr)->AddComponent<TriggerController>();
  auto* b = engine_->CreateGameObject("B", nullptr)->AddComponent<TriggerController>();
  controller->OnActionButtonPressed();  // outside any area: nothing to act on
  controller->OnCharacterEnterTrigger(a);
  EXPECT_EQ(controller->CurrentTriggerArea.Get(), a);
  controller->OnCharacterEnterTrigger(b);
  EXPECT_EQ(controller->CurrentTriggerArea.Get(), b);
  EXPECT_TRUE(controller->isInTriggerArea);
  controller->OnCharacterExitTrigger(b);
  EXPECT_EQ(controller->CurrentTriggerArea.Get(), nullptr) << "still inside A, but A is forgotten";
  EXPECT_FALSE(controller->isInTriggerArea);
  controller->OnCharacterEnterTrigger(a);
  EXPECT_EQ(controller->CurrentTriggerArea.Get(), a);
}

// The restart waits in game time. The second case opens the pause menu for 2 s in the middle, and
// those seconds must not shorten the wait.
TEST_F(LevelController, DeathShowsTheOverlayAndRestartsAfterFourSecondsOfPlay) {
  struct Case {
    const char* name;
    float pausedSeconds;  // how long the pause menu holds the game after the death
  };
  for (Case c : {Case{"running", 0}, Case{"paused", 2}}) {
    SCOPED_TRACE(c.name);
    BuildLevel(4);
    // Checkpoint data is static and indexed by level, so it can outlive the reload; 12.5 is a
    // value to recognise afterwards.
    References::x[4] = 12.5f;
    References::reachedCheckPoint = true;
    // BuildLevel leaves the level paused behind its story screen. Closing that lifts the pause,
    // without which play time would not run.
    view->CloseWritingScrene();
    ASSERT_FALSE(References::paused);
    controller->ShowDeathScene();
    EXPECT_TRUE(controller->DeathScene->ActiveInHierarchy());
    if (c.pausedSeconds > 0) {
      pause->onOpen();
      Seconds(c.pausedSeconds);
      EXPECT_FALSE(view->LoadingScrene->ActiveSelf()) << "the wait stands still while paused";
      pause->onClose();
    }
    // 38 frames of 0.1 s, just short of the 4 s. The 3 further frames below bring the total to 4.1
    // s, so the test does not hang on rounding at exactly 4 s.
    Seconds(3.8f);
    EXPECT_FALSE(view->LoadingScrene->ActiveSelf());
    // Taken right before the restart; a different address afterwards shows that a new root was
    // built.
    vw::GameObject* before = vw::GameObject::Find("•PlayGround");
    Seconds(0.3f);  // past 4 s: loading screen, restart of the active scene, paused again
    EXPECT_TRUE(References::paused);
    EXPECT_NE(vw::GameObject::Find("•PlayGround"), before) << "the level was reloaded";
    EXPECT_EQ(vw::SceneManager::GetActiveScene().name, "FlowLevel");
    EXPECT_EQ(References::x[4], 12.5f) << "the checkpoint survives";
    EXPECT_TRUE(References::reachedCheckPoint);
    Frame();
  }
}

// The win sequence is the controller's routine but runs on another component, so its life is tied
// to that component's object.
TEST_F(LevelController, WinningSilencesTheLevelThenAdvances) {
  BuildLevel(0);
  Frame(vw::Localization::kInitTicks + 2);  // the first start's theme has begun
  audio->Play("Walking");
  ASSERT_TRUE(audio->played("Forrest"));
  auto* runner = engine_->CreateGameObject("ExitArea", nullptr)->AddComponent<TriggerController>();
  // StartCoroutine runs the routine up to its first wait before it returns, so the sounds can be
  // checked as stopped without running a frame.
  runner->StartCoroutine(controller->GameWin());
  EXPECT_FALSE(audio->played("Forrest"));
  EXPECT_FALSE(audio->played("Walking"));
  int before = Record().currentLevel;
  // 19 frames, still inside the wait of about 2 s: no sound at all may play and the player's
  // record must not have moved on. The 2 frames below take it to 2.1 s.
  Seconds(1.9f);
  for (auto& s : audio->sounds) EXPECT_FALSE(audio->played(s.name)) << s.name;
  EXPECT_EQ(Record().currentLevel, before);
  Seconds(0.2f);
  // Build indices are the level number plus 2, as in BuildLevel, so level 1 is 3.
  EXPECT_EQ(vw::SceneManager::GetActiveScene().buildIndex, 3) << "level 1";
}

// WindActive alone decides: while it is set, ActivateWind leaves the storm object off, even though
// that object is not active yet.
TEST_F(LevelController, WindStartsOnceUnlessAlreadyBlowing) {
  BuildLevel(13, R"({"id": 50, "name": "Storm", "active": false})");
  vw::GameObject* storm = Named("Storm");
  ASSERT_TRUE(storm);
  controller->WindScene = storm;
  controller->WindActive = true;
  controller->ActivateWind();
  EXPECT_FALSE(storm->ActiveSelf());
  controller->WindActive = false;
  controller->ActivateWind();
  EXPECT_TRUE(storm->ActiveSelf());
}

}  // namespace
}  // namespace flowtest
