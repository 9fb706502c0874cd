// The searching Death in small built scenes: what its sight ray sees, how its lights sway, how it
// patrols and pulses, and how its watch area starts and ends the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../game/GameFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/hazards/MiniDethController.h"
#include "game/mechanisms/TriggerController.h"
#include "game/player/PlayerModel.h"

namespace {

using vw::GameObject;

class WatcherTest : public gametest::GameTest {
 protected:
  // The girl on a floor at the origin, a figure with its lights at `lights` and whatever else the
  // case puts between them.
  void Stage(vw::Vec2 lights, const std::string& extra = "", const std::string& fields = "") {
    Build(R"({"objects": [
      {"prefab": "Character", "id": 1, "position": [0, 0.05, 0]},
      {"id": 2, "name": "Floor", "layer": "Ground", "position": [0, -1, 0], "scale": [80, 2, 1],
       "components": [{"type": "BoxCollider2D"}]},
      {"id": 3, "name": "Figure", "position": [)" +
          std::to_string(lights.x) + ", " + std::to_string(lights.y) + R"(, 0],
       "components": [{"type": "MiniDethController", "AllLights": 4)" +
          fields + R"(}],
       "children": [{"id": 4, "name": "Lights"}, {"id": 5, "name": "Circle", "scale": [2, 2, 1]}]})" +
          extra + "]}");
    girl_ = GameObject::Find("Girl");
    watcher_ = GameObject::Find("Figure")->GetComponent<MiniDethController>();
    Frame(5);  // settles on the floor
  }
  static std::string Block(const char* name, vw::Vec2 at, vw::Vec2 size, const char* layer = "Ground") {
    return R"(, {"name": ")" + std::string(name) + R"(", "layer": ")" + layer + R"(", "position": [)" +
           std::to_string(at.x) + ", " + std::to_string(at.y) + R"(, 0], "scale": [)" +
           std::to_string(size.x) + ", " + std::to_string(size.y) + R"(, 1],
        "components": [{"type": "BoxCollider2D"}]})";
  }
  GameObject* girl_ = nullptr;
  MiniDethController* watcher_ = nullptr;
};

TEST_F(WatcherTest, TheRayKillsOnlyWhenSheIsTheFirstThingItMeets) {
  struct Case {
    const char* what;
    vw::Vec2 lights;
    std::string between;
    bool dies;
  };
  const Case cases[] = {
      {"open sight", {8, 6}, "", true},
      {"a wall in between", {8, 6}, Block("Wall", {4, 3}, {0.5f, 8}), false},
      {"a box in between", {8, 1}, Block("Crate", {4, 1}, {2.2f, 2.2f}, "Box"), false},
      {"a hiding place (a trigger) in between", {8, 6}, Block("Bush", {4, 3}, {1, 8}, "Trigger"), false},
      // The ray aims one unit above her feet: a kerb lower than that does not hide her, while an
      // overhang that leaves only her feet in view does.
      {"a kerb below the aim point", {12, 1.05f}, Block("Kerb", {6, 0.25f}, {1, 0.5f}), true},
      {"an overhang above her feet", {12, 1.05f}, Block("Beam", {6, 2.3f}, {1, 3.4f}), false},
      {"farther than lightDis", {0, 55}, "", false},
      {"just inside lightDis", {0, 48}, "", true},
      {"the watch areas' own layer does not block",
       {8, 6},
       Block("Area", {4, 3}, {1, 8}, "Ignore Raycast"),
       true},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) {  // a fresh scene for every case
      TearDown();
      SetUp();
    }
    first = false;
    Stage(c.lights, c.between);
    watcher_->StartSearchPlayer(girl_);
    Frame(3);
    EXPECT_EQ(PlayerModel::isDead, c.dies);
  }
}

TEST_F(WatcherTest, TheWatchAreaStartsAndEndsTheSearchForHerAlone) {
  Stage({8, 6}, Block("Wall", {4, 3}, {0.5f, 8}) + R"(, {"id": 9, "name": "Area", "layer": "Ignore Raycast",
      "components": [{"type": "TriggerController", "miniDeth": 3}]})");
  auto* area = GameObject::Find("Area")->GetComponent<TriggerController>();
  GameObject* stranger = GameObject::Find("Floor");

  area->DoAction(stranger);  // someone else coming in is not searched for
  EXPECT_FALSE(watcher_->searchPlayer);
  area->DoEndAction(stranger);
  area->DoAction(girl_);
  EXPECT_TRUE(watcher_->searchPlayer);
  Frame(3);
  EXPECT_FALSE(PlayerModel::isDead) << "the wall hides her";

  // She leaves the area before the cover goes: nothing sees her afterwards.
  area->DoEndAction(girl_);
  EXPECT_FALSE(watcher_->searchPlayer);
  vw::Destroy(GameObject::Find("Wall"));
  Frame(10);
  EXPECT_FALSE(PlayerModel::isDead);

  area->DoAction(girl_);
  Frame(2);
  EXPECT_TRUE(PlayerModel::isDead) << "back in the area with nothing in between";
}

TEST_F(WatcherTest, TheLightsSwayAboutTheStartAngleAndTurnJustPastEachBound) {
  Stage({30, 6}, "", R"(, "rotateType": true, "rotateAngle": 40, "rotateSpeed": 60)");
  GameObject* lights = GameObject::Find("Lights");
  auto folded = [&] {
    float z = lights->transform->EulerAngles().z;
    return z > 180 ? z - 360 : z;
  };
  float lo = 0, hi = 0;
  int turns = 0;
  bool dir = watcher_->rotateDirection;
  for (int i = 0; i < 360; ++i) {  // six seconds: three full sways
    Frame();
    lo = std::min(lo, folded());
    hi = std::max(hi, folded());
    turns += watcher_->rotateDirection != dir;
    dir = watcher_->rotateDirection;
  }
  const float step = 60.0f / 60.0f;  // one frame's turn
  EXPECT_LT(lo, -20.0f);
  EXPECT_GT(lo, -20.0f - step - 0.01f);
  EXPECT_GT(hi, 20.0f);
  EXPECT_LT(hi, 20.0f + step + 0.01f);
  EXPECT_GE(turns, 5);

  // A full rotation only ever turns forward, past the bound and on round the circle.
  watcher_->fullRotation = true;
  float before = lights->transform->EulerAngles().z;
  float turned = 0;
  for (int i = 0; i < 420; ++i) {
    Frame();
    float now = lights->transform->EulerAngles().z;
    float d = now - before;
    if (d < -180) d += 360;
    EXPECT_GE(d, 0.0f);
    turned += d;
    before = now;
  }
  EXPECT_GT(turned, 400.0f);
}

// With both patrols on they share one direction: each frame both axes take one step the same
// way, except on the frame a bound is crossed, when the later axis already goes back. Neither axis
// leaves its bounds by more than a step.
TEST_F(WatcherTest, BothPatrolsShareOneDirectionAndTurnAtTheFirstBoundCrossed) {
  Stage(
      {30, 6}, "",
      R"(, "moveTypeX": true, "moveTypeY": true, "moveDirection": true, "moveDistance": 2, "moveSpeed": 6)");
  GameObject* fig = GameObject::Find("Figure");
  const float x0 = watcher_->startPosX, y0 = watcher_->startPosY, step = 0.1f;
  vw::Vec3 last = fig->transform->Position();
  int together = 0, apart = 0;
  float maxX = 0, maxY = 0;
  for (int i = 0; i < 600; ++i) {
    Frame();
    vw::Vec3 p = fig->transform->Position();
    float dx = p.x - last.x, dy = p.y - last.y;
    EXPECT_NEAR(std::abs(dx), step, 1e-3);
    EXPECT_NEAR(std::abs(dy), step, 1e-3);
    (dx * dy > 0 ? together : apart)++;
    maxX = std::max(maxX, std::abs(p.x - x0));
    maxY = std::max(maxY, std::abs(p.y - y0));
    last = p;
  }
  EXPECT_GT(together, 500);
  EXPECT_GE(apart, 5) << "turning frames";
  EXPECT_LE(maxX, 2 + step + 1e-3);
  EXPECT_LE(maxY, 2 + step + 1e-3);
}

TEST_F(WatcherTest, TheCircleLightPulsesBetweenItsShrunkAndStartScalesAFixedStepAFrame) {
  Stage({30, 6}, "", R"(, "CLight": 5, "changeScaleType": true, "changeScaleDifInPersent": 25)");
  GameObject* circle = GameObject::Find("Circle");
  EXPECT_FLOAT_EQ(watcher_->startScale, 2);
  float lo = 2, hi = 2;
  for (int i = 0; i < 300; ++i) {
    Frame();
    float s = circle->transform->LocalScale().x;
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  EXPECT_NEAR(lo, 1.5f - 0.01f, 0.011f);
  EXPECT_NEAR(hi, 2.0f + 0.01f, 0.011f);
}

TEST_F(WatcherTest, LightsAreSwitchedOnByTheirFlagsAndNeverOff) {
  Build(R"({"objects": [{"id": 1, "name": "Figure", "components": [{"type": "MiniDethController",
      "DLight1": 2, "DLight2": 3, "CLight": 4, "showTwoDirectionLights": true}],
      "children": [{"id": 2, "name": "D1", "active": false}, {"id": 3, "name": "D2", "active": false},
                   {"id": 4, "name": "C", "active": true}]}]})");
  Frame();
  GameObject* fig = GameObject::Find("Figure");
  auto* w = fig->GetComponent<MiniDethController>();
  EXPECT_TRUE(w->DLight1->ActiveSelf());
  EXPECT_TRUE(w->DLight2->ActiveSelf());
  EXPECT_TRUE(w->CLight->ActiveSelf()) << "a light without its flag is left as it was";
}

// The figure's look follows its watch: the eye opens (the state with the "EyeAttack" cue) while it
// searches for her and closes again (the "EyeEnd" state) when she has left its light.
TEST_F(WatcherTest, TheEyeOpensWhileTheWatchLastsAndClosesAfter) {
  Build(R"({"objects": [{"prefab": "Watcher", "id": 1, "position": [0, 10, 0]},
      {"id": 2, "name": "Girl", "tag": "Player", "position": [30, 0, 0]}]})");
  Frame(2);
  auto* w = GameObject::Find("Watcher")->GetComponent<MiniDethController>();
  auto* eye = GameObject::Find("Watcher")->GetComponent<vw::Animator>();
  EXPECT_EQ(eye->CurrentStateName(), "Idle");
  EXPECT_TRUE(w->DLight1->ActiveSelf()) << "the prefab shows its one lamp";
  w->StartSearchPlayer(GameObject::Find("Girl"));
  Frame(2);
  EXPECT_EQ(eye->CurrentStateName(), "Searching");
  w->EndSearchPlayer(GameObject::Find("Girl"));
  Frame(2);
  EXPECT_EQ(eye->CurrentStateName(), "Calm");
}

}  // namespace
