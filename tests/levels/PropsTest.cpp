// The heavy zone, the big boxes' and the rock's keepers, the gate set-up and the restores that
// put kept objects back, in small built scenes.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameFixture.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Physics2D.h"
#include "game/flow/References.h"
#include "game/mechanisms/GroundLeverController.h"
#include "game/mechanisms/Level8Gate.h"
#include "game/mechanisms/PlatformController.h"
#include "game/menus/LevelSelectorView.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerMovement.h"

namespace {

using vw::GameObject;
using vw::Rigidbody2D;

// Adds short lookups by name. Both expect the object to be in the scene, and Mass also expects it
// to have a Rigidbody2D.
class PropsTest : public gametest::GameTest {
 protected:
  GameObject* Obj(const std::string& name) { return GameObject::Find(name); }
  float Mass(const std::string& name) { return Obj(name)->GetComponent<Rigidbody2D>()->Mass(); }
};

// A body gliding right at 10 u/s with no gravity through a zone 2 wide at x 3.
std::string Glider(const std::string& name, const std::string& tag, float y, float mass) {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [0, )" + std::to_string(y) +
         R"(, 0], "components": [{"type": "Rigidbody2D", "gravityScale": 0, "mass": )" +
         std::to_string(mass) + R"(}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]})";
}

// The zone covers x 2 to 4 and is 40 high, so all three gliders cross it. Their heights of 0, 5
// and 10 keep them from touching one another.
TEST_F(PropsTest, HeavyZoneWeighsTheCharacterInsideAndAlwaysGivesMassOneOutside) {
  Build(R"({"objects": [
    {"name": "Zone", "position": [3, 0, 0], "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [2, 40]}, {"type": "MakeSarahHeavy"}]},)" +
        Glider("Light", "Player", 0, 1) + "," + Glider("Heavy", "Player", 5, 7) + "," +
        Glider("Crate", "Untagged", 10, 4) + "]}");
  for (auto* n : {"Light", "Heavy", "Crate"}) Obj(n)->GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
  Frame(18);  // 0.3 s: all three are inside
  // Masses of 1 and 7 both become 20, so the zone sets a fixed mass and doesn't scale the old one.
  EXPECT_FLOAT_EQ(Mass("Light"), 20);
  EXPECT_FLOAT_EQ(Mass("Heavy"), 20);
  EXPECT_FLOAT_EQ(Mass("Crate"), 4) << "only the character grows heavy";
  Frame(30);  // 0.8 s: all are through
  EXPECT_GT(Obj("Light")->transform->Position().x, 5);
  EXPECT_FLOAT_EQ(Mass("Light"), 1);
  EXPECT_FLOAT_EQ(Mass("Heavy"), 1) << "leaving gives 1, not the mass she came in with";
  EXPECT_FLOAT_EQ(Mass("Crate"), 4);
}

// Each row drops the box in at a height and lists the three flags expected afterwards. All three
// are checked every time, so a box that set another's flag would fail too.
TEST_F(PropsTest, BigBoxSetsItsOwnFlagOnlyWhenLoweredWhileTheCharacterLives) {
  struct Case {
    const char* name;
    float y;
    bool dead;
    bool box1, box2, box3;
  };
  const Case cases[] = {
      {"Box_Big (1)", 10.01f, false, false, false, false},  // still above
      {"Box_Big (1)", 10, false, true, false, false},       // at 10 counts
      {"Box_Big (2)", 7.8f, false, false, true, false},    {"Box_Big (3)", -4, false, false, false, true},
      {"Box_Big (3)", 2, true, false, false, false},  // dropped while she lies dead
      {"Box_Big", 2, false, false, false, false},     // another name sets nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.y) + (c.dead ? ", dead" : ""));
    // The flags are static and would carry over from the previous row. The reset comes before
    // isDead is set, so it can't undo the row's value, and both come before Build, so the box's
    // first frame sees them.
    ResetGameStatics();
    PlayerModel::isDead = c.dead;
    auto roots = Build(R"({"objects": [{"name": ")" + std::string(c.name) + R"(", "position": [4, )" +
                       std::to_string(c.y) + R"(, 0], "components": [{"type": "SaveBox"}]}]})");
    Frame(2);
    EXPECT_EQ(References::box1, c.box1);
    EXPECT_EQ(References::box2, c.box2);
    EXPECT_EQ(References::box3, c.box3);
    // Destruction is deferred, so a frame has to pass before the next row builds its own box.
    vw::Destroy(roots[0]);
    Frame();
  }
  // isDead is static and outlives this test, so it is left false for whatever runs next.
  PlayerModel::isDead = false;
}

TEST_F(PropsTest, BigBoxDroppingPastTheLineSetsTheFlagOnceItArrives) {
  // The raw string needs the delimiter J: the name "Box_Big (2)" contains a closing bracket
  // followed by a quote, which would end a plain raw string there. The pit's top is at 4.5, so the
  // 4-unit box comes to rest with its centre near 6.5, well below the line at 10.
  Build(R"J({"objects": [
    {"name": "Box_Big (2)", "position": [0, 14, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 3}, {"type": "BoxCollider2D", "size": [4, 4]}, {"type": "SaveBox"}]},
    {"name": "Pit", "position": [0, 4, 0], "components": [{"type": "BoxCollider2D", "size": [10, 1]}]}]})J");
  Frame(10);
  // The flag must depend on the height reached in play, not on the box merely being in the scene.
  EXPECT_FALSE(References::box2) << "still above the line";
  Frame(60);
  EXPECT_LE(Obj("Box_Big (2)")->transform->Position().y, 10);
  EXPECT_TRUE(References::box2);
  EXPECT_FALSE(References::box1 || References::box3);
}

TEST_F(PropsTest, RockIsKeptOnceItRollsIntoACheckpointArea) {
  // The two areas are alike but for their tags, so only the tag can decide. With no gravity the
  // rock keeps its 10 units a second along y 0.
  Build(R"({"objects": [
    {"name": "BigRockLosing", "tag": "Losing", "position": [0, 0, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 1},
      {"type": "SaveRock"}]},
    {"name": "Sign", "tag": "Untagged", "position": [4, 0, 0], "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 4]}]},
    {"name": "Keeper", "tag": "CheckPoint", "position": [9, 0, 0], "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 4]}]}]})");
  Obj("BigRockLosing")->GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
  Frame(30);  // through the untagged area
  // The rock's centre is now near x 5. With radius 1 it has been touching Sign since about x 2.5,
  // and it won't reach Keeper until about 7.5.
  EXPECT_FALSE(References::rock);
  Frame(30);
  EXPECT_TRUE(References::rock);
}

TEST_F(PropsTest, GateSetUpRunsOnlyForAFigureStrictlyLeftOfTheGate) {
  struct Case {
    float saraX;
    bool set;
  };
  // The gate stands at x -828, and a figure exactly there already counts as not left of it.
  const Case cases[] = {{-828.01f, true}, {-828, false}, {-800, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("Sara at " + std::to_string(c.saraX));
    ResetGameStatics();
    // The parts are linked by id: the set-up names the figure, plate and box, and the plate names
    // the gate as its platform. The box starts at x -790, far from the plate, so nothing presses
    // the plate unless the set-up moves the box.
    auto roots = Build(R"({"objects": [
      {"id": 1, "name": "Sara", "position": [)" +
                       std::to_string(c.saraX) + R"(, 103, 0]},
      {"id": 2, "name": "Plate", "position": [-823.3, 116.8, 0], "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [2.6, 0.7]},
        {"type": "GroundLeverController", "platforms": [4]}]},
      {"id": 3, "name": "GateBox", "position": [-790, 105.2, 0], "components": [{"type": "BoxCollider2D"}]},
      {"id": 4, "name": "Gate", "position": [-828, 107, 0], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [1.2, 8]},
        {"type": "PlatformController", "StartPosition": [-828, 107], "EndPosition": [-828, 115],
         "speed": 4, "isNeedDeltaTime": true, "oneWay": true}]},
      {"id": 5, "name": "GateSetUp", "position": [-828, 103, 0], "components": [
        {"type": "Level8Gate", "Sara": 1, "groundButton": 2, "box": 3}]}]})");
    Frame(60);
    vw::Vec3 box = Obj("GateBox")->transform->Position();
    auto* plate = Obj("Plate")->GetComponent<GroundLeverController>();
    float gateY = Obj("Gate")->transform->Position().y;
    if (c.set) {
      // The box is put at the plate's own x and just above it, so it presses the plate as any
      // object would.
      EXPECT_FLOAT_EQ(box.x, -823.3f);
      EXPECT_FLOAT_EQ(box.y, 118.9671f);
      EXPECT_GE(plate->totpressed, 1);
      // Rising at 4 units a second from 107, the gate can be near 111 after 60 frames. Passing 110
      // takes 0.75 s, so the plate must have been pressed early on.
      EXPECT_GT(gateY, 110) << "the pressed plate opens the gate";
    } else {
      EXPECT_FLOAT_EQ(box.x, -790);
      EXPECT_EQ(plate->totpressed, 0);
      EXPECT_FLOAT_EQ(gateY, 107);
    }
    // Every root goes, since the next row builds objects with the same names and Find could
    // otherwise return an old one.
    for (auto* r : roots) vw::Destroy(r);
    Frame();
  }
}

// The character's start puts kept objects back by level number.
TEST_F(PropsTest, RestartPutsTheRockAndTheBigBoxesBackByTheirFlags) {
  struct Case {
    int level;
    float startX;
    bool rock, box1, box2, lever, box3;
    // A value equal to the starting place, -790 for the rock or 30 for a box, means the object
    // must not be moved.
    float rockX, box1Y, box2Y, box3Y;  // expected
  };
  // The rock needs level 7, its flag and a start at or left of -835.2. The boxes need level 10 and
  // their flags, and the second one also needs its lever: the row with box2 but no lever leaves it
  // at 30.
  const Case cases[] = {
      {7, -835.2f, true, false, false, false, false, -850, 30, 30, 30},  // at the limit: the rock comes
      {7, -835.1f, true, false, false, false, false, -790, 30, 30, 30},  // right of it: stays
      {7, -860, false, false, false, false, false, -790, 30, 30, 30},    // never kept
      {10, -860, true, true, true, true, true, -790, 7.2f, 7.8f, 8.3f},  // every box
      {10, 0, false, false, true, false, true, -790, 30, 30, 8.3f},      // second box without its lever
      {9, 0, true, true, true, true, true, -790, 30, 30, 30},            // another level restores nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " start " + std::to_string(c.startX));
    ResetGameStatics();
    // Level and flags must be in place before the girl starts, because the restore happens in that
    // start; a single frame is then enough to see its result.
    LevelSelectorView::thePlayingLevel = c.level;
    References::rock = c.rock;
    References::box1 = c.box1;
    References::box2 = c.box2;
    References::leverForBox2 = c.lever;
    References::box3 = c.box3;
    // None of the kept objects has a body, so nothing but the restore can move them and exact
    // comparison works. Six decimals in std::to_string are enough to bring -835.2f back as the
    // same float, so the row at the limit really tests the limit.
    auto roots =
        Build(R"J({"objects": [
      {"name": "BigRockLosing", "position": [-790, 125, 0]},
      {"name": "Box_Big (1)", "position": [10, 30, 0]},
      {"name": "Box_Big (2)", "position": [20, 30, 0]},
      {"name": "Box_Big (3)", "position": [30, 30, 0]},
      {"name": "Girl", "tag": "Player", "position": [)J" +
              std::to_string(c.startX) + R"(, 103, 0], "components": [{"type": "PlayerMovement"}]}]})");
    Frame();
    EXPECT_FLOAT_EQ(Obj("BigRockLosing")->transform->Position().x, c.rockX);
    // The height matters only where the rock was brought back; in the other rows it stays at its
    // starting height of 125.
    if (c.rockX == -850) {
      EXPECT_FLOAT_EQ(Obj("BigRockLosing")->transform->Position().y, 100.5f);
    }
    EXPECT_FLOAT_EQ(Obj("Box_Big (1)")->transform->Position().y, c.box1Y);
    EXPECT_FLOAT_EQ(Obj("Box_Big (2)")->transform->Position().y, c.box2Y);
    EXPECT_FLOAT_EQ(Obj("Box_Big (3)")->transform->Position().y, c.box3Y);
    EXPECT_FLOAT_EQ(Obj("Box_Big (2)")->transform->Position().x, 20) << "boxes keep their x";
    for (auto* r : roots) vw::Destroy(r);
    Frame();
  }
}

}  // namespace
