// The great bird and the boss in a small level built on the play ground: the bird flown with real
// key events, a deadly block and a checkpoint in its way, and a boss beaten by a direct call.
#include <cmath>
#include <string>

#include "../flow/FlowFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/hazards/BirdBossController.h"
#include "game/hazards/BossController.h"
#include "game/hazards/ShardSweep.h"

namespace flowtest {
namespace {

using vw::test::Key;

// Fixture that puts one GreatBird into a built level. Fly builds the level, looks up the bird and
// closes the story screen, so a test has to call it before using bird, birdObj, anim, At or Hold.
class BirdBoss : public FlowTest {
 protected:
  // Speeds 4 / 8 / 12 units a second; the bird starts at (0, 10). `extra` adds objects.
  void Fly(bool autoMove, const std::string& extra = "") {
    std::string birdJson = R"({"prefab": "GreatBird", "id": 50, "position": [0, 10, 0], "overrides": [
        {"path": "", "type": "BirdBossController", "fields": {"gameController": 1,
         "pauseMenu": {"id": 1, "path": "LevelScreen/PauseMenu"}, "slowSpeed": 4, "normalSpeed": 8,
         "fastSpeed": 12, "autoMove": )" +
                           std::string(autoMove ? "true" : "false") + "}}]}";
    // The level number 20 is also the slot in which the checkpoint test finds its saved position.
    BuildLevel(20, birdJson + (extra.empty() ? "" : ", " + extra));
    FindBird();
    view->CloseWritingScrene();
    Frame();
  }
  // The failed assertion only leaves this helper, not the calling test. It has to run again after
  // a level reload, since the pointers it caches belong to the old scene's objects.
  void FindBird() {
    birdObj = vw::GameObject::Find("GreatBird");
    ASSERT_TRUE(birdObj);
    bird = birdObj->GetComponent<BirdBossController>();
    anim = birdObj->GetComponent<vw::Animator>();
  }
  vw::Vec3 At() const { return birdObj->transform->Position(); }
  // The press itself takes the first of the given frames, so Hold(key, 30) runs 30 frames. The key
  // stays down afterwards; a test that wants it up sends the release itself.
  void Hold(const char* key, int frames) {
    Frame(1, {Key(key, true)});
    Frame(frames - 1);
  }
  // A box 1 wide and 6 tall centred on `at`: {6, 10} covers x 5.5 to 6.5 and y 7 to 13. The text
  // has no trailing comma, so callers join several blocks with ", ".
  static std::string Block(const char* name, const char* tag, vw::Vec2 at, bool trigger = false) {
    return R"({"name": ")" + std::string(name) + R"(", "tag": ")" + tag +
           R"(", "layer": "Ground", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) +
           R"(, 0], "components": [{"type": "BoxCollider2D",
           "size": [1, 6], "isTrigger": )" +
           (trigger ? "true" : "false") + "}]}";
  }

  vw::GameObject* birdObj = nullptr;
  BirdBossController* bird = nullptr;
  vw::Animator* anim = nullptr;
};

TEST_F(BirdBoss, SpeedEasesTowardsTheTargetOfTheHeldDirection) {
  struct Case {
    const char* what;
    const char* key;       // keyboard, "pad" for the gamepad's stick, or null
    bool GameView::*flag;  // on-screen arrow, or null
    // The speed that currentSpeed settles at, and the animator speed expected from the first frame
    // on.
    float target, beat;
  };
  const Case cases[] = {
      {"no input", nullptr, nullptr, 8, 1.5f},
      {"right key", "rightArrow", nullptr, 12, 1.0f},
      {"left key", "leftArrow", nullptr, 4, 0.75f},
      {"on-screen right", nullptr, &GameView::moveRight, 12, 1.0f},
      {"on-screen left", nullptr, &GameView::moveLeft, 4, 0.75f},
      {"gamepad stick right", "pad", nullptr, 12, 1.0f},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The test framework has already set up the first row; later rows need a fresh fixture, or the
    // held keys and arrows of the row before would still count.
    if (!first) TearDown(), SetUp();
    first = false;
    Fly(false);
    // Starting from zero makes the gap equal to the target, so after n frames the speed is target
    // * (1 - 0.9^n). For a target of 8 that is 0.8 after one frame and about 5.21 after ten.
    bird->currentSpeed = 0;
    if (c.flag) view->*c.flag = true;
    if (c.key && std::string(c.key) == "pad")
      Frame(1, {vw::test::PadPlug(0, true), vw::test::PadMove(0, "leftStick/x", 0.8f)});
    else if (c.key)
      Frame(1, {Key(c.key, true)});
    else
      Frame();
    EXPECT_NEAR(bird->currentSpeed, c.target * 0.1f, 1e-4f) << "one frame closes a tenth of the gap";
    EXPECT_FLOAT_EQ(anim->speed, c.beat);
    Frame(9);
    EXPECT_NEAR(bird->currentSpeed, c.target * (1 - std::pow(0.9f, 10.0f)), 1e-3f);
    // After 100 frames less than 0.0004 of even the largest gap, 12, is left, which is inside the
    // tolerance.
    Frame(90);
    EXPECT_NEAR(bird->currentSpeed, c.target, 1e-3f);
  }
}

TEST_F(BirdBoss, WithoutInputOrAutoMoveItHovers) {
  Fly(false);
  vw::Vec3 start = At();
  Frame(60);
  EXPECT_EQ(At(), start) << "no position request, no drift";
  EXPECT_GT(bird->currentSpeed, 7.9f) << "the speed still eases while it hovers";
  Hold("rightArrow", 30);
  EXPECT_GT(At().x, start.x + 2);
  EXPECT_NEAR(At().y, start.y, 1e-3f);
}

TEST_F(BirdBoss, AutoMoveFliesRightAndLeftOnlySlowsIt) {
  Fly(true);
  float x0 = At().x;
  Frame(120);
  float cruise = At().x - x0;
  EXPECT_GT(cruise, 8);
  Hold("leftArrow", 120);
  // At the nominal speeds two seconds make about 16 units at 8 and a little over 8 at 4, the extra
  // coming from the easing. The bounds below leave room on both sides of that.
  float slowed = At().x - x0 - cruise;
  EXPECT_GT(slowed, 2) << "held back, it still flies right";
  EXPECT_LT(slowed, cruise * 0.75f);
}

TEST_F(BirdBoss, VerticalInputClimbsAndDivesCarryingTheForwardMove) {
  Fly(false);
  // Starts at cruising speed, so the forward distance below doesn't depend on the easing.
  bird->currentSpeed = 8;
  vw::Vec3 p = At();
  Hold("upArrow", 30);
  EXPECT_TRUE(anim->GetBool("up"));
  EXPECT_FALSE(anim->GetBool("down"));
  EXPECT_TRUE(bird->diractions);
  EXPECT_GT(At().y, p.y + 2);
  EXPECT_GT(At().x, p.x + 2) << "the climb carries currentSpeed to the right";
  Frame(1, {Key("upArrow", false)});
  EXPECT_FALSE(anim->GetBool("up"));
  EXPECT_FALSE(bird->diractions);

  // A held right key adds no level move that would replace the climb.
  p = At();
  Frame(1, {Key("rightArrow", true), Key("upArrow", true)});
  Frame(29);
  EXPECT_GT(At().y, p.y + 2);
  Frame(1, {Key("upArrow", false), Key("downArrow", true)});
  // Taken after the frame that swaps the keys, so only the dive is measured. The right key is
  // still held.
  p = At();
  Frame(30);
  EXPECT_TRUE(anim->GetBool("down"));
  EXPECT_LT(At().y, p.y - 2);
}

TEST_F(BirdBoss, OnlyADeadlyContactKillsAndThenControlStops) {
  // The crag covers y 14 to 20, above the start height of 10, so the bird only meets it after
  // climbing over the harmless block, whose top is at 13.
  Fly(true, Block("Harmless", "Untagged", {6, 10}) + ", " + Block("Gust", "Losing", {3, 4}, true) + ", " +
                Block("Crag", "Losing", {14, 17}));
  // The harmless block stops the bird; the deadly trigger below it is no contact at all.
  Frame(120);
  EXPECT_FALSE(bird->dead);
  EXPECT_LT(At().x, 6);
  Hold("upArrow", 60);  // over the block
  // Hold leaves the key down; without this release the bird would go on climbing instead of flying
  // level into the crag.
  Frame(1, {Key("upArrow", false)});
  Frame(120);  // and on into the crag
  EXPECT_TRUE(bird->dead);
  EXPECT_TRUE(controller->DeathScene->ActiveInHierarchy());
  vw::Vec3 p = At();
  Frame(1, {Key("escape", true)});
  Frame(10);
  EXPECT_FALSE(References::paused) << "a dead bird handles no pause";
  // Eleven frames at 8 units a second would carry a live bird about 1.5 units, so 0.3 tells a
  // stopped bird from a flying one.
  EXPECT_NEAR(At().x, p.x, 0.3f);
  EXPECT_NEAR(At().y, p.y, 0.3f);
}

TEST_F(BirdBoss, ItsCheckpointBringsItBackThereAfterADeath) {
  Fly(true, R"({"prefab": "BirdCheckPoint", "id": 60, "position": [5, 12, 0]}, )" +
                Block("Crag", "Losing", {12, 10}));
  Frame(90);
  EXPECT_TRUE(References::reachedCheckPoint);
  // The saved position is the checkpoint's own, (5, 12), not that of the bird, which starts at
  // height 10.
  EXPECT_FLOAT_EQ(References::x[20], 5);
  EXPECT_FLOAT_EQ(References::y[20], 12);
  // Without a death there is no reload, and the checks after it would mean nothing.
  ASSERT_TRUE(bird->dead);
  Seconds(4.2f);  // the death scene, then the reload behind the story screen
  Find();
  FindBird();
  EXPECT_EQ(At(), vw::Vec3(5, 12, 0));
  EXPECT_FALSE(bird->dead);
}

TEST_F(BirdBoss, ItsOwnCancelPausesTimeUntilResumed) {
  Fly(true);
  Frame(1, {Key("escape", true)});
  // The release lets the next escape count as a new press, which is what resumes the game further
  // down.
  Frame(1, {Key("escape", false)});
  EXPECT_TRUE(References::paused);
  EXPECT_EQ(vw::Time::timeScale, 0);
  EXPECT_TRUE(pause->screen->ActiveSelf());
  vw::Vec3 p = At();
  Frame(60);
  EXPECT_EQ(At(), p) << "frozen";
  Frame(1, {Key("escape", true)});
  Frame(1, {Key("escape", false)});
  EXPECT_FALSE(References::paused);
  EXPECT_EQ(vw::Time::timeScale, 1);
  Frame(30);
  EXPECT_GT(At().x, p.x + 2);

  // The pause menu's own close resumes as well.
  pause->onOpen();
  Frame(30);
  EXPECT_EQ(vw::Time::timeScale, 0);
  // Called directly, without a key event, so the resume can't come from the bird's own handling of
  // escape.
  pause->onClose();
  Frame();
  EXPECT_EQ(vw::Time::timeScale, 1);
}

TEST_F(BirdBoss, TheBeatenBossIsSafeAtOnceFadesAfterSixSecondsAndWinsThreeLater) {
  BuildLevel(21, R"({"prefab": "StormBoss", "id": 70, "position": [20, 10, 0], "overrides": [
      {"path": "", "type": "BossController", "fields": {"gameController": 1,
       "fadeAnimator": {"id": 1, "path": "LevelScreen/Fade"}}}]})");
  view->CloseWritingScrene();
  Frame();
  vw::GameObject* bossObj = vw::GameObject::Find("StormBoss");
  auto* boss = bossObj->GetComponent<BossController>();
  vw::Animator* fade = Child(view->gameObject, "Fade")->GetComponent<vw::Animator>();
  ASSERT_EQ(boss->anim.Get(), bossObj->GetComponent<vw::Animator>());
  EXPECT_EQ(bossObj->tag, "Losing");
  Seconds(1.5f);  // the level's fade has revealed it
  boss->Action();
  // Checked before any frame runs: the tag changes inside Action itself, while the animator needs
  // the next frame to reach Defeat.
  EXPECT_EQ(bossObj->tag, "NoLose");
  Frame();
  EXPECT_EQ(boss->anim->CurrentStateName(), "Defeat");
  Seconds(5.8f);
  EXPECT_NE(fade->CurrentStateName(), "Darken");
  Seconds(0.3f);
  EXPECT_EQ(fade->CurrentStateName(), "Darken");
  // Brings the time since Action to about 10.9 s. The win comes at 6 + 3 = 9 s and its wait lasts
  // 2 s more, so the scene changes at about 11 s, between this check and the one 0.4 s later.
  Seconds(2.8f + 2.0f);  // the fade, then the win's own silent wait
  EXPECT_EQ(vw::SceneManager::GetActiveScene().buildIndex, 23);
  Seconds(0.4f);
  EXPECT_EQ(vw::SceneManager::GetActiveScene().buildIndex, 24) << "level 22";
}

}  // namespace
}  // namespace flowtest

namespace sweep {

TEST(ShardSweepTest, EasesThereAndBackAndAZeroPeriodStandsStill) {
  ShardSweep s;
  s.from = {0, 10};
  s.to = {0, 30};
  s.period = 4;
  struct Row {
    float seconds, phase, y;
  };
  // Phase is a fraction of the period added to the elapsed share. Half a period of phase starts at
  // the far end, 30; 7 s of 4 with phase 0.25 gives 1.75 + 0.25 = 2 whole rounds, back at 10.
  for (Row r : {Row{0, 0, 10}, Row{1, 0, 20}, Row{2, 0, 30}, Row{3, 0, 20}, Row{4, 0, 10}, Row{0, 0.5f, 30},
                Row{7, 0.25f, 10}}) {
    SCOPED_TRACE(testing::Message() << r.seconds << " s, phase " << r.phase);
    s.phase = r.phase;
    EXPECT_NEAR(s.At(r.seconds).y, r.y, 1e-3f);
  }
  // NaN is listed because it fails every ordered comparison, so a plain `period <= 0` test would
  // let it through. The phase is still 0.25 from the last row, which shows that it doesn't move a
  // sweep without a valid period.
  for (float period : {0.0f, -1.0f, std::nanf("")}) {
    s.period = period;
    EXPECT_EQ(s.At(1.5f), s.from);
  }
}

}  // namespace sweep
