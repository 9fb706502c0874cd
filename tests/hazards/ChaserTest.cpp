// The Death chaser and the small pursuers in small built scenes, run frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../game/GameFixture.h"
#include "engine/animation/Animator.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/GameObject.h"
#include "game/flow/GameController.h"
#include "game/hazards/BoyDeathController.h"
#include "game/hazards/DeathController.h"
#include "game/player/PlayerModel.h"

namespace {

using vw::GameObject;
using vw::Vec3;

// A girl that can die (no animator, no body forces), a level controller, two cameras and a Death.
std::string ChaseScene(float deathX, float deathY, float girlX, float girlY, float timeToWait = 1) {
  auto n = [](float v) { return std::to_string(v); };
  return R"({"objects": [
    {"id": 1, "name": "Level", "components": [{"type": "GameController", "chatacterController": 2}]},
    {"id": 2, "name": "Girl", "tag": "Player", "position": [)" +
         n(girlX) + ", " + n(girlY) + R"(, 0], "components": [
      {"type": "PlayerModel"}, {"type": "CharacterController2D", "gameController": 1},
      {"type": "Rigidbody2D", "bodyType": "Kinematic"}]},
    {"id": 3, "name": "SawDeath", "active": false, "components": [{"type": "VirtualCamera"}]},
    {"id": 4, "name": "Chasing", "active": false, "components": [{"type": "VirtualCamera"}]},
    {"id": 5, "name": "Death", "tag": "DeathCharacter", "position": [)" +
         n(deathX) + ", " + n(deathY) + R"(, 3], "components": [
      {"type": "DeathController", "player": 2, "Speed": 6, "timeToWait": )" +
         n(timeToWait) + R"(, "distanceToCatch": 2,
       "distanceMin": 1, "distanceMax": 3, "gameController": 1, "Hand": 6, "animator": 5,
       "camSawDeath": 3, "camChasing": 4},
      {"type": "Animator", "controller": "Death"}],
     "children": [{"id": 6, "name": "Hand", "position": [-2, 4, 0]},
                  {"id": 7, "name": "Sprite", "components": [{"type": "SpriteRenderer"}]}]}]})";
}

class ChaserTest : public gametest::GameTest {
 protected:
  GameObject* Obj(const std::string& name) { return GameObject::Find(name); }
  DeathController* Death() { return Obj("Death")->GetComponent<DeathController>(); }
  // Switched-off cameras are missed by look-ups by name: reach them through the Death.
  GameObject* Chasing() { return Death()->camChasing->gameObject; }
  GameObject* SawDeath() { return Death()->camSawDeath->gameObject; }
  Vec3 Pos(const std::string& name) { return Obj(name)->transform->Position(); }
  void Rebuild(const std::string& json) {
    ResetGameStatics();
    engine_.reset();
    engine_ = std::make_unique<vw::Engine>();
    Build(json);
    Frame();  // Start runs
  }
};

TEST_F(ChaserTest, CatchCountsOnlyTheHorizontalDistance) {
  struct Case {
    float dx, dy;
    bool caught;
  };
  const Case cases[] = {
      {1.5f, -6, true}, {-1.9f, 9, true},   {0, 0, true},  // directly below, far above, level
      {2.0f, 0, false}, {-2.0f, -1, false},                // the distance must be strictly less
      {2.1f, 0, false}, {-5, -2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    // The Death moves 0.1 left in the catch frame before its test would see it: place her so
    // the test sees exactly dx.
    Rebuild(ChaseScene(0, 0, c.dx, c.dy));
    Death()->goFor = true;
    Death()->MoveAfterSara();
    EXPECT_EQ(PlayerModel::isDead, c.caught);
    EXPECT_EQ(Death()->goFor, !c.caught) << "a catch ends the chase";
  }
}

TEST_F(ChaserTest, HeightStaysInTheBandAboveHerWhileRunningLeft) {
  struct Case {
    float girlY;  // the Death starts at y 0; the band is 1..3 above her
    float dy;     // expected change of the Death's height in one frame
  };
  const float step = 6.0f / 60.0f;
  const Case cases[] = {{0, step}, {-0.5f, step}, {-2, 0}, {-3, 0}, {-10, -step}, {5, step}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.girlY);
    Rebuild(ChaseScene(0, 0, 100, c.girlY));
    Death()->goFor = true;
    Frame();
    EXPECT_NEAR(Pos("Death").y, c.dy, 1e-4);
    EXPECT_NEAR(Pos("Death").x, -step, 1e-4) << "always towards negative x";
    EXPECT_FLOAT_EQ(Pos("Death").z, 3) << "depth kept";
  }
}

TEST_F(ChaserTest, StopsAndWatchesAtTheEndOfTheCourse) {
  Rebuild(ChaseScene(-304.95f, 0, 100, -2));
  Death()->goFor = true;
  Chasing()->SetActive(true);
  Frame();
  EXPECT_FALSE(Death()->goFor) << "-305.05 is past the end";
  EXPECT_FALSE(Chasing()->ActiveSelf());
  EXPECT_NEAR(Pos("Death").x, -305.05f, 1e-3) << "the last step is still taken";
  Frame(30);
  EXPECT_NEAR(Pos("Death").x, -305.05f, 1e-3) << "watching, not running";
  EXPECT_FALSE(PlayerModel::isDead);

  // Woken left of the end, it stops in its first chasing frame.
  Rebuild(ChaseScene(-320, 0, 100, -2, 0.2f));
  Death()->StartGoAfterPlayer();
  Frame(14);
  EXPECT_FALSE(Death()->goFor);
  EXPECT_LT(Pos("Death").x, -320);
  EXPECT_GT(Pos("Death").x, -320.2f) << "one step only";
}

TEST_F(ChaserTest, AppearanceTakesTwoHalvesAndASecondCallDoesNotDelayTheChase) {
  Rebuild(ChaseScene(0, 0, 100, -2, 1));
  auto* level = Obj("Level")->GetComponent<GameController>();
  Death()->StartGoAfterPlayer();
  EXPECT_TRUE(level->DeathGoFor);
  EXPECT_TRUE(SawDeath()->ActiveSelf());
  Frame(20);
  Death()->StartGoAfterPlayer();  // a second appearance starts a third of a second later
  Frame(39);
  EXPECT_FALSE(Death()->goFor);
  EXPECT_FLOAT_EQ(Pos("Death").x, 0) << "standing during the appearance";
  Frame(2);
  EXPECT_TRUE(Death()->goFor) << "the first appearance ends after one second";
  EXPECT_TRUE(Chasing()->ActiveSelf());
  EXPECT_FALSE(SawDeath()->ActiveSelf());
  EXPECT_LT(Pos("Death").x, 0);
}

TEST_F(ChaserTest, CaughtBodyRestsOneSecondThenEachFrameAddsAPull) {
  Rebuild(ChaseScene(0, 0, 1, -2));
  Death()->goFor = true;
  Frame();
  ASSERT_TRUE(PlayerModel::isDead);
  const Vec3 body = Pos("Girl");
  Frame(58);
  EXPECT_FALSE(Death()->catched);
  EXPECT_EQ(Pos("Girl"), body) << "nothing pulls during the first second";
  while (!Death()->catched) Frame();

  // The drag aims 2 below the hand; with n pulls running, a frame keeps (49/50)^n of the way.
  Vec3 hand = Pos("Hand");
  auto remaining = [&] {
    Vec3 g = Pos("Girl");
    return std::hypot(hand.x - g.x, hand.y - 2 - g.y);
  };
  float before = remaining();
  for (int n = 1; n <= 5; ++n) {
    Frame();
    float now = remaining();
    EXPECT_NEAR(now / before, std::pow(49.0f / 50.0f, static_cast<float>(n)), 1e-3) << "pull " << n;
    before = now;
  }
  EXPECT_FLOAT_EQ(Pos("Girl").z, 0);
}

// Pursuers: a girl to aim at (her reference point is 2.3 above her feet), two pursuers and a rock.
std::string PursuerScene() {
  return R"({"objects": [
    {"id": 1, "name": "Level", "components": [{"type": "GameController", "chatacterController": 2}]},
    {"id": 2, "name": "Girl", "tag": "Player", "position": [10, 0, 0], "components": [
      {"type": "PlayerModel"}, {"type": "CharacterController2D", "gameController": 1},
      {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [1, 4]}]},
    {"prefab": "Pursuer", "id": 3, "name": "Left", "position": [0, 7.3, 0],
     "overrides": [{"path": "", "type": "BoyDeathController", "fields": {"gameController": 1}}]},
    {"prefab": "Pursuer", "id": 4, "name": "Right", "position": [20, 7.3, 0],
     "overrides": [{"path": "", "type": "BoyDeathController", "fields": {"gameController": 1}}]},
    {"id": 5, "name": "Rock", "tag": "Losing", "position": [10, 30, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.8}]}]})";
}

TEST_F(ChaserTest, PursuerWakesLateFliesAtHerHaltsOnTouchAndFollowsAgainWhenWoken) {
  Rebuild(PursuerScene());
  auto* left = Obj("Left")->GetComponent<BoyDeathController>();
  left->Activate();
  Frame(29);
  EXPECT_FALSE(left->MoveAfterPlayer) << "half a second of delay";
  Frame(2);
  ASSERT_TRUE(left->MoveAfterPlayer);
  float x0 = Pos("Left").x;
  Frame(10);
  EXPECT_NEAR(Pos("Left").x - x0, 10 * 6.0f / 60.0f, 1e-3) << "straight at (10, 7.3) at its speed";
  EXPECT_NEAR(Pos("Left").y, 7.3f, 1e-4);
  EXPECT_NEAR(Obj("Left")->transform->LocalEulerAngles().y, 0, 1e-3) << "faces right, towards her";

  left->OnTriggerEnter2D(*Obj("Girl")->GetComponent<vw::Collider2D>());
  EXPECT_FALSE(left->MoveAfterPlayer);
  Vec3 halted = Pos("Left");
  Frame(60);
  EXPECT_EQ(Pos("Left"), halted) << "stays where it touched her";

  left->Activate();
  Frame(31);
  EXPECT_TRUE(left->MoveAfterPlayer);
  Obj("Girl")->transform->SetPosition({-20, 0, 0});
  Frame(2);
  EXPECT_LT(Pos("Left").x, halted.x);
  EXPECT_NEAR(Obj("Left")->transform->LocalEulerAngles().y, 180, 1e-3) << "turned towards her";
}

TEST_F(ChaserTest, FallingRockKillsAPursuerButPursuersNeverKillEachOther) {
  Rebuild(PursuerScene());
  auto* left = Obj("Left")->GetComponent<BoyDeathController>();
  auto* right = Obj("Right")->GetComponent<BoyDeathController>();
  left->Activate();
  right->Activate();
  Frame(130);  // both reach the point above her from either side and overlap there
  EXPECT_NEAR(Pos("Left").x, 10, 1e-3);
  EXPECT_NEAR(Pos("Right").x, 10, 1e-3);
  // The first to hear of the meeting takes the tag "Lever"; the other then meets a "Lever", which is
  // not deadly, and keeps its own.
  EXPECT_EQ(Obj("Left")->tag, "Lever");
  EXPECT_EQ(Obj("Right")->tag, "Losing");
  EXPECT_FALSE(left->Death);
  EXPECT_FALSE(right->Death);
  EXPECT_TRUE(left->MoveAfterPlayer) << "and both keep flying";

  // A rock released above them falls through both.
  Obj("Rock")->GetComponent<vw::Rigidbody2D>()->SetGravityScale(3);
  int frames = 0;
  while (!left->Death && frames++ < 120) Frame();
  ASSERT_TRUE(left->Death);
  EXPECT_TRUE(right->Death);
  EXPECT_FALSE(left->MoveAfterPlayer);
  Vec3 dying = Pos("Left");
  Frame(60);
  EXPECT_EQ(Pos("Left"), dying) << "a dying pursuer flies no more";
  Frame(65);
  EXPECT_EQ(Obj("Left"), nullptr) << "gone two seconds after the hit";
  EXPECT_EQ(Obj("Right"), nullptr);
}

TEST_F(ChaserTest, ARockNamedBigRockLosingKillsWithoutItsTag) {
  Rebuild(PursuerScene());
  auto* left = Obj("Left")->GetComponent<BoyDeathController>();
  GameObject* rock = Obj("Rock");
  rock->name = "BigRockLosing";
  rock->tag = "Untagged";
  left->OnCollisionEnter2D(vw::Collision2D{nullptr, nullptr, rock, nullptr, nullptr, {}, {}});
  EXPECT_TRUE(left->Death);
  EXPECT_EQ(Obj("Left")->tag, "Losing") << "a contact, unlike a trigger entry, leaves the tag";
}

TEST_F(ChaserTest, ProcessionDeathStartsFifteenUnitsBehindHer) {
  Build(R"({"objects": [
    {"id": 1, "name": "Girl", "tag": "Player", "position": [40, 3, 0]},
    {"id": 2, "name": "Follower", "position": [0, 0, 5], "components": [{"type": "DeathLevel7", "player": 1}]}]})");
  Frame();
  EXPECT_EQ(Pos("Follower"), (Vec3{25, 3, 0})) << "her position less 15 on x, her depth included";
}

}  // namespace
