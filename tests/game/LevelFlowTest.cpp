// Level loading by number, progression after a win, persistence of the player controller and
// the theme that waits for localization.
#include <algorithm>
#include <string>

#include "GameFixture.h"
#include "game/audio/AudioManager.h"
#include "game/flow/PlayerController.h"
#include "game/input/InputManger.h"
#include "game/menus/LevelSelectorView.h"

namespace gametest {
namespace {

using LevelFlow = GameTest;

// Sets the same eight flags that AnyRestoreFlag reads. A new flag has to be added to both, or the
// checks on clearing will miss it.
void SetEveryRestoreFlag() {
  References::reachedCheckPoint = References::box1 = References::box2 = References::box3 = true;
  References::rock = References::boxLvl1 = References::boxLVL8 = References::leverForBox2 = true;
}
// A false result proves that all eight flags are clear, but a true one only that at least one is
// set.
bool AnyRestoreFlag() {
  return References::reachedCheckPoint || References::box1 || References::box2 || References::box3 ||
         References::rock || References::boxLvl1 || References::boxLVL8 || References::leverForBox2;
}

// The next level is the won one plus 1, and its build index is 2 higher again: winning level 2
// opens level 3 at index 5. Only winning the newest level moves currentLevel and lastLevelPlayed,
// and they stop at 22. With currentLevel at 23 no scene is loaded and the index stays at -1.
TEST_F(LevelFlow, ProgressionAfterAWin) {
  struct Case {
    int currentLevel, lastLevelPlayed, won;
    int expectCurrent, expectLast, expectBuildIndex;
    bool expectPaused;  // paused starts false
  };
  const Case cases[] = {
      {0, 0, 0, 1, 1, 3, true},         // the newest level: unlocks the next
      {5, 3, 2, 5, 3, 5, true},         // a replay unlocks nothing
      {21, 21, 21, 22, 22, 24, true},   // the last unlock
      {22, 22, 22, 22, 22, 25, false},  // the closing scene opens unpaused
      {23, 7, 5, 23, 7, -1, false},     // beyond the end: nothing is loaded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("currentLevel " + std::to_string(c.currentLevel) + ", won " + std::to_string(c.won));
    // SetUp runs only once for the whole table, so each case puts the statics and the scene state
    // back itself.
    ResetGameStatics();
    vw::SceneManager::ResetState();
    auto objects = Build(kPlayerScene);
    ActualPlayerModel& m = *References::player->model;
    m.currentLevel = c.currentLevel;
    m.lastLevelPlayed = c.lastLevelPlayed;
    // Differs from 23, so the 23 read back from the file cannot be this value.
    m.maxLevel = 5;
    References::player->GoToNextLevel(c.won);
    // Holds in the last case too, where thePlayingLevel becomes 6 although nothing is loaded.
    EXPECT_EQ(LevelSelectorView::thePlayingLevel, c.won + 1);
    EXPECT_EQ(m.currentLevel, c.expectCurrent);
    EXPECT_EQ(m.lastLevelPlayed, c.expectLast);
    EXPECT_EQ(References::paused, c.expectPaused);
    auto saved = ActualPlayerModel::ReadFromFile();
    EXPECT_EQ(saved->maxLevel, 23);
    EXPECT_EQ(saved->currentLevel, std::min(c.expectCurrent, 22));  // reading clamps to the last level
    Frame();
    EXPECT_EQ(vw::SceneManager::GetActiveScene().buildIndex, c.expectBuildIndex);
    EXPECT_TRUE(References::player) << "the controller survives the load";
    // The controller survives scene loads, so it has to be destroyed by hand; the frame after it
    // completes that before the next case builds its own.
    vw::Destroy(objects[0]);
    Frame();
  }
}

// The way through the intro leaves the restore flags and the pause alone, because the level itself
// has not started yet. Opening level 0 directly clears all the flags and pauses, but keeps the
// stored positions.
TEST_F(LevelFlow, LevelZeroGoesThroughTheIntroUnlessAgain) {
  Build(kPlayerScene);
  References::x[0] = 3;
  References::positionOfBoxLvl1 = {1, 2, 3};
  SetEveryRestoreFlag();
  References::LoadLevel(0, false);
  Frame();
  EXPECT_EQ(vw::SceneManager::GetActiveScene().name, "GameIntro");
  EXPECT_EQ(vw::SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_TRUE(References::reachedCheckPoint && References::box1 && References::leverForBox2);
  EXPECT_FALSE(References::paused);

  References::LoadLevel(0, true);
  Frame();
  EXPECT_EQ(vw::SceneManager::GetActiveScene().buildIndex, 2);
  EXPECT_FALSE(AnyRestoreFlag());
  EXPECT_TRUE(References::paused);
  EXPECT_EQ(References::x[0], 3);
  EXPECT_EQ(References::positionOfBoxLvl1, vw::Vec3(1, 2, 3));

  // The load before left the game paused and the flags cleared, so both are put back; otherwise
  // the checks on LoadLevelAgain could not show what that call does.
  References::paused = false;
  SetEveryRestoreFlag();
  References::LoadLevelAgain(4);
  Frame();
  EXPECT_EQ(vw::SceneManager::GetActiveScene().buildIndex, 6);
  EXPECT_TRUE(References::paused);
  // Unlike LoadLevel(0, true) above, LoadLevelAgain does not clear the whole set, so a restart can
  // still use what was reached.
  EXPECT_TRUE(AnyRestoreFlag());
}

TEST_F(LevelFlow, ACopyOfThePlayerControllerRemovesItself) {
  auto first = Build(kPlayerScene);
  PlayerController* live = References::player;
  // Kept to show that the second controller neither takes over the static pointer nor replaces the
  // record of the first.
  ActualPlayerModel* record = live->model.get();
  auto second = Build(kPlayerScene);
  // The copy is gone only after a frame, so the count below has to wait for it.
  Frame();
  EXPECT_EQ(References::player.Get(), live);
  EXPECT_EQ(live->model.get(), record);
  int players = 0;
  engine_->ForEachObject([&](vw::GameObject* go) { players += go->name == "......Player"; });
  EXPECT_EQ(players, 1);
  EXPECT_TRUE(first[0]->IsPersistent());
}

TEST_F(LevelFlow, TheMenusSceneHoldsThePersistentObjectsAndPlaysTheThemeOnceLocalizationIsReady) {
  ASSERT_TRUE(vw::SceneManager::LoadSceneNow("Menus"));
  ASSERT_TRUE(References::player);
  ASSERT_TRUE(AudioManager::instance);
  EXPECT_EQ(References::player->gameObject->name, "......Player");
  // One frame is too early for localization, which needs kInitTicks; the theme must still be
  // silent here, and it starts once the frames below have passed.
  Frame();
  EXPECT_FALSE(vw::Localization::Instance().IsInitialized());
  EXPECT_FALSE(AudioManager::instance->played("theme"));
  Frame(vw::Localization::kInitTicks + 1);
  EXPECT_TRUE(vw::Localization::Instance().IsInitialized());
  EXPECT_TRUE(AudioManager::instance->played("theme"));
  ASSERT_TRUE(InputManger::_instance);

  // Coming back to the menu keeps the first instances; the menu starts its own music again.
  AudioManager* audio = AudioManager::instance;
  InputManger* input = InputManger::_instance;
  References::LoadMenu();
  // LoadMenu only asks for the scene, and the copies it brings along need time to remove
  // themselves before the instances are compared.
  Frame(2);
  EXPECT_EQ(vw::SceneManager::GetActiveScene().name, "Menus");
  EXPECT_EQ(AudioManager::instance.Get(), audio);
  EXPECT_EQ(InputManger::_instance.Get(), input);
  EXPECT_TRUE(audio->played("MainMenu"));
}

}  // namespace
}  // namespace gametest
