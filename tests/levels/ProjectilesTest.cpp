// The arrow and rock spawners in small built scenes: their timing and ranges under a fixed seed,
// the arrow's flight, the removal of old copies, and what an arrow or a rock does to the girl.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/hazards/Projectiles.h"
#include "game/player/PlayerModel.h"

namespace {

using vw::GameObject;

// Adds two helpers to the game fixture. Spawner writes the JSON of a spawner object and Copies
// finds what that object has launched, so the tests look only at names and children and keep no
// list of their own.
class ProjectilesTest : public gametest::GameTest {
 protected:
  // Launched copies are children of the spawner, so its name is enough to find them; an object of
  // that name must be in the scene. Copies already marked for destruction are left out. Child
  // order is kept, and the tests rely on it: index 0 is the oldest copy.
  std::vector<GameObject*> Copies(const char* spawner) {
    std::vector<GameObject*> out;
    for (vw::Transform* c : GameObject::Find(spawner)->transform->Children())
      if (!c->gameObject->IsDestroyPending()) out.push_back(c->gameObject);
    return out;
  }
  // The object takes the component type as its name, so the same string serves for Copies
  // afterwards. Two spawners of one type in a scene would share that name, which is why a second
  // one needs its JSON written by hand.
  static std::string Spawner(const char* type, const char* templ, vw::Vec2 from, vw::Vec2 to, float minWait,
                             float maxWait, bool destroy) {
    auto v = [](vw::Vec2 p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]"; };
    // The prefab follows from the template key: "ArrowTemplate" names Arrow, anything else names
    // Rock. A point such as {40, 2} comes out as [40.000000, 2.000000].
    return R"({"name": ")" + std::string(type) + R"(", "components": [{"type": ")" + type +
           R"(", "startLinePos": )" + v(from) + R"(, "EndLinePos": )" + v(to) + R"(, "mintimeToWait": )" +
           std::to_string(minWait) + R"(, "maxTimeToWait": )" + std::to_string(maxWait) + ", \"" + templ +
           "\": \"" + (std::string(templ) == "ArrowTemplate" ? "Arrow" : "Rock") +
           R"(", "destroyAfterTime": )" + (destroy ? "true" : "false") + "}]}";
  }
};

// With equal minimum and maximum the wait is fixed at 0.5 s, so the count can be exact: one arrow
// at the start, then two more in the next 60 frames.
TEST_F(ProjectilesTest, EqualWaitsLaunchEveryTSecondsFromTheFirstFrameAtHeightsWithinTheOverhang) {
  vw::Random::InitState(5);
  Build(R"({"objects": [)" + Spawner("ArrawGenerator", "ArrowTemplate", {40, 2}, {0, 2}, 0.5f, 0.5f, false) +
        "]}");
  Frame(2);
  ASSERT_EQ(Copies("ArrawGenerator").size(), 1u) << "the first arrow comes right away";
  Frame(60);  // one second later: two more
  std::vector<GameObject*> arrows = Copies("ArrawGenerator");
  ASSERT_EQ(arrows.size(), 3u);
  for (GameObject* a : arrows) {
    vw::Vec3 p = a->transform->Position();
    // Both ends of the line are at y 2, so the height could only be 2 but for the overhang of 0.1
    // past the end.
    EXPECT_GE(p.y, 2.0f);
    EXPECT_LE(p.y, 2.1f);
    EXPECT_EQ(p.z, 0.0f);
    auto* ac = a->GetComponent<ArrowController>();
    EXPECT_TRUE(ac->Move);
    EXPECT_FLOAT_EQ(ac->speedX, -30);
    EXPECT_FLOAT_EQ(ac->speedY, 0);
  }
  // The oldest has flown left at 30 units a second from the launch x.
  EXPECT_NEAR(arrows[0]->transform->Position().x, 40 - 30 * (61.0f / 60.0f), 0.6f);
}

TEST_F(ProjectilesTest, RandomPausesAndDropPointsStayInTheirRangesAndRepeatForASeed) {
  // Each run gets a fresh fixture, and the seed is set after SetUp and before Build, so the
  // spawner's draws start from the same state whenever the seed is the same.
  auto run = [&](uint64_t seed) {
    TearDown();
    SetUp();
    vw::Random::InitState(seed);
    Build(R"({"objects": [)" +
          Spawner("RockGenerator", "RockTemplate", {10, 30}, {14, 0}, 0.2f, 0.6f, false) + "]}");
    std::vector<float> xs;
    std::vector<int> launchFrames;
    // Nothing is removed here and new rocks join at the end, so the indices from the last count
    // onward are this frame's launches. Looking after every single frame catches a rock before it
    // has fallen measurably from y 30.
    size_t seen = 0;
    for (int f = 1; f <= 600; ++f) {
      Frame();
      auto rocks = Copies("RockGenerator");
      for (size_t i = seen; i < rocks.size(); ++i) {
        vw::Vec3 p = rocks[i]->transform->Position();
        EXPECT_GE(p.x, 10.0f);
        EXPECT_LE(p.x, 14.1f);
        EXPECT_NEAR(p.y, 30.0f, 1e-4) << "dropped from the line's height";
        xs.push_back(p.x);
        launchFrames.push_back(f);
      }
      seen = rocks.size();
    }
    for (size_t i = 1; i < launchFrames.size(); ++i) {
      int gap = launchFrames[i] - launchFrames[i - 1];
      EXPECT_GE(gap, 12);  // 0.2 s
      EXPECT_LE(gap, 37);  // 0.6 s, and the frame the wait ends in
    }
    return xs;
  };
  std::vector<float> a = run(11), b = run(11), c = run(12);
  // Ten seconds with gaps of at most 37 frames give at least 16 rocks, so more than 10 is no
  // matter of luck. The spread check below rules out a drop point that hardly varies.
  EXPECT_GT(a.size(), 10u);
  EXPECT_EQ(a, b) << "the same seed drops the same rocks";
  EXPECT_NE(a, c);
  EXPECT_GT(*std::max_element(a.begin(), a.end()) - *std::min_element(a.begin(), a.end()), 2.0f);
}

TEST_F(ProjectilesTest, OldCopiesGoAfterTheirTimeOnlyWhenTheSpawnerSaysSo) {
  // The three spawners stand 50 units apart so their copies don't meet. Keeper leaves out
  // destroyAfterTime to cover the default, and has its own name so that Copies can tell it from
  // the other rock spawner.
  Build(R"({"objects": [)" + Spawner("ArrawGenerator", "ArrowTemplate", {0, 0}, {0, 0}, 50, 50, true) + "," +
        Spawner("RockGenerator", "RockTemplate", {-50, 0}, {-50, 0}, 5, 5, true) + R"(,
      {"name": "Keeper", "components": [{"type": "RockGenerator", "startLinePos": [50, 0], "EndLinePos": [50, 0], "mintimeToWait": 5, "maxTimeToWait": 5,
       "RockTemplate": "Rock"}]}]})");
  Frame(2);
  GameObject* firstRock = Copies("RockGenerator")[0];
  // The Ref turns false once the rock is destroyed, where the raw pointer would dangle.
  vw::Ref<GameObject> rock = firstRock;
  Frame(60 * 8 - 10);
  EXPECT_TRUE(rock) << "still there just before eight seconds";
  Frame(20);
  EXPECT_FALSE(rock) << "gone after eight seconds";
  // By now 492 frames, or 8.2 s, have passed: Keeper launched at the start and after 5 s, and the
  // next launch is due only at 10 s.
  EXPECT_EQ(Copies("Keeper").size(), 2u) << "without removal the rocks stay";

  vw::Ref<GameObject> arrow = Copies("ArrawGenerator")[0];
  // This brings the total to 7152 frames, 119.2 s, and the next step to 7272, 121.2 s, so the two
  // checks lie on either side of 120 s.
  Frame(60 * 111);
  EXPECT_TRUE(arrow);
  Frame(60 * 2);
  EXPECT_FALSE(arrow) << "an arrow goes after 120 seconds";
}

// A tiny stretch of floor with the girl on it; an arrow comes at her from the right, or a rock
// from above.
class ProjectileHitTest : public ProjectilesTest {
 protected:
  // The extra objects are spliced in right after the floor, so the text must start with a comma.
  // The five frames let a spawner make its first launch, so index 0 of Copies exists when Stage
  // returns.
  void Stage(const std::string& extra) {
    Build(R"({"objects": [
      {"prefab": "Character", "id": 1, "position": [0, 0.05, 0]},
      {"id": 2, "name": "Floor", "layer": "Ground", "position": [0, -1, 0], "scale": [80, 2, 1],
       "components": [{"type": "BoxCollider2D"}]})" +
          extra + "]}");
    Frame(5);
  }
};

TEST_F(ProjectileHitTest, AnArrowKillsAndFliesOnThroughWhatItMeets) {
  Stage(R"(, {"name": "Post", "layer": "Ground", "position": [8, 2, 0], "scale": [0.5, 4, 1],
              "components": [{"type": "BoxCollider2D"}]},
           )" +
        Spawner("ArrawGenerator", "ArrowTemplate", {20, 2}, {20, 2}, 100, 100, false));
  // The wait of 100 s makes this the only arrow. At 30 units a second the next 60 frames alone
  // carry it from 20 to about -10, past the post at 8 and the girl at 0.
  GameObject* arrow = Copies("ArrawGenerator")[0];
  Frame(60);
  EXPECT_TRUE(PlayerModel::isDead);
  EXPECT_LT(arrow->transform->Position().x, -5.0f) << "through the post and past her";
  EXPECT_GE(CountLog(vw::LogLevel::Info, "the girl dies by " + arrow->name), 1);
}

TEST_F(ProjectileHitTest, ASafeZoneSavesHerFromArrowsButNotFromARock) {
  const std::string safe = R"(, {"name": "Safe", "tag": "NoLose", "layer": "Trigger", "position": [0, 2, 0],
      "scale": [3, 6, 1], "components": [{"type": "BoxCollider2D", "isTrigger": true}]})";
  Stage(safe + "," + Spawner("ArrawGenerator", "ArrowTemplate", {20, 2}, {20, 2}, 100, 100, false));
  Frame(60);
  EXPECT_LT(Copies("ArrawGenerator")[0]->transform->Position().x, -5.0f);
  EXPECT_FALSE(PlayerModel::isDead) << "the arrow passed through her in the safe zone";

  TearDown();
  SetUp();
  // The line's end at -0.1 cancels the overhang of 0.1, which leaves x 0 as the only drop point,
  // right above her.
  Stage(safe + "," + Spawner("RockGenerator", "RockTemplate", {0, 9}, {-0.1f, 9}, 100, 100, false));
  Frame(90);
  EXPECT_TRUE(PlayerModel::isDead) << "a solid rock kills even there";
}

TEST_F(ProjectileHitTest, ARockBreaksOnTheGroundAndIsGoneSoon) {
  // The same trick fixes the drop at x 10, well away from the girl, so she must survive.
  Stage("," + Spawner("RockGenerator", "RockTemplate", {10, 6}, {9.9f, 6}, 100, 100, false));
  vw::Ref<GameObject> rock = Copies("RockGenerator")[0];
  Frame(60);
  ASSERT_TRUE(rock);
  // Breaking and removal are separate steps: after the first second the rock still exists but is
  // marked broken, and within the next it is gone.
  EXPECT_TRUE(rock->GetComponent<FallingRock>()->broken);
  EXPECT_FALSE(PlayerModel::isDead);
  Frame(60);
  EXPECT_FALSE(rock);
}

}  // namespace
