// Depth zones and the brain restart, with the girl walked through real trigger areas.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameFixture.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/GameObject.h"
#include "game/camera/CameraManager.h"

namespace {

using vw::GameObject;

// Three framing cameras at the level's distances (22, 24, 24), a girl, a box and depth zones.
std::string Scene(const std::string& zones, float boxX = 100) {
  return R"({"objects": [
    {"id": 1, "name": "Idle", "components": [{"type": "VirtualCamera", "cameraDistance": 22}]},
    {"id": 2, "name": "Running", "components": [{"type": "VirtualCamera", "cameraDistance": 24}]},
    {"id": 3, "name": "Jump", "components": [{"type": "VirtualCamera", "cameraDistance": 24}]},
    {"id": 4, "name": "Girl", "tag": "Player", "position": [-20, 0, 0], "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [1, 4]}]},
    {"id": 5, "name": "Box", "tag": "Pushable", "position": [)" +
         std::to_string(boxX) + R"(, 0, 0], "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [2, 2]}]})" +
         zones + "]}";
}

// A zone from x0 to x1 with inside distances in+0..2 and outside distances out+0..2.
std::string Zone(int id, float x0, float x1, int in, float out) {
  auto n = [](float v) { return std::to_string(v); };
  return R"(, {"id": )" + std::to_string(id) + R"(, "name": "Zone)" + std::to_string(id) +
         R"(", "position": [)" + n((x0 + x1) / 2) + R"(, 0, 0], "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [)" +
         n(x1 - x0) + R"(, 10]},
      {"type": "CameraDepth", "IdleCamera": 1, "RunningCamera": 2, "JumpCamera": 3,
       "newIdleCameraValue": )" +
         std::to_string(in) + R"(, "newRunningCameraValue": )" + std::to_string(in + 1) +
         R"(, "newJumpingCameraValue": )" + std::to_string(in + 2) + R"(,
       "oldIdleCameraValue": )" +
         n(out) + R"(, "oldRunningCameraValue": )" + n(out + 1) + R"(, "oldJumpingCameraValue": )" +
         n(out + 2) + "}]}";
}

class CameraFramingTest : public gametest::GameTest {
 protected:
  float Dist(const char* cam) {
    return GameObject::Find(cam)->GetComponent<vw::VirtualCamera>()->CameraDistance();
  }
  void WalkTo(float x) {
    GameObject::Find("Girl")->transform->SetPosition({x, 0, 0});
    Frame(3);
  }
  void ExpectDistances(float idle, float running, float jump) {
    EXPECT_FLOAT_EQ(Dist("Idle"), idle);
    EXPECT_FLOAT_EQ(Dist("Running"), running);
    EXPECT_FLOAT_EQ(Dist("Jump"), jump);
  }
};

TEST_F(CameraFramingTest, ZoneWithItsOwnOutsideValuesLeavesThemBehind) {
  Build(Scene(Zone(10, 0, 10, 30, 18.5f)));
  Frame();
  ExpectDistances(22, 24, 24);
  WalkTo(5);
  ExpectDistances(30, 31, 32);
  WalkTo(20);
  ExpectDistances(18.5f, 19.5f, 20.5f);  // not the level's 22/24/24
}

TEST_F(CameraFramingTest, OverlappingZonesEachRestoreTheirOwnOutsideValues) {
  // A covers 0..10, B covers 6..16.
  Build(Scene(Zone(10, 0, 10, 30, 20) + Zone(11, 6, 16, 40, 25)));
  Frame();
  WalkTo(3);
  ExpectDistances(30, 31, 32);
  WalkTo(8);
  ExpectDistances(40, 41, 42);
  WalkTo(12);  // leaving A restores A's outside values; B still holds the jump camera each step
  ExpectDistances(20, 21, 42);
  WalkTo(30);
  ExpectDistances(25, 26, 27);

  // Back into both, then out of B alone: B's outside values, though she is still inside A, whose
  // stay pins only the jump camera.
  WalkTo(8);
  WalkTo(3);
  ExpectDistances(25, 26, 32);
}

TEST_F(CameraFramingTest, ABoxRestingInAZoneKeepsForcingTheJumpDistance) {
  Build(Scene(Zone(10, 0, 10, 30, 20), 8));
  Frame(3);
  EXPECT_FLOAT_EQ(Dist("Jump"), 32) << "the box alone pins the jump camera";
  EXPECT_FLOAT_EQ(Dist("Idle"), 22) << "but only the girl moves the others";
  WalkTo(5);
  WalkTo(20);
  ExpectDistances(20, 21, 32);
}

TEST_F(CameraFramingTest, ManagerRestartsTheBrainOnTheFirstFrameCuttingARunningBlend) {
  Build(R"({"objects": [
    {"id": 1, "name": "Main", "position": [0, 0, -10], "components": [
      {"type": "Camera"}, {"type": "CameraBrain", "defaultBlend": 4}]},
    {"id": 2, "name": "Near", "position": [0, 0, -10], "components": [{"type": "VirtualCamera", "priority": 10}]},
    {"id": 3, "name": "Far", "position": [50, 0, -10], "components": [{"type": "VirtualCamera", "priority": 5}]}]})");
  Frame(2);
  GameObject::Find("Far")->GetComponent<vw::VirtualCamera>()->SetPriority(20);
  Frame(10);
  auto* brain = GameObject::Find("Main")->GetComponent<vw::CameraBrain>();
  ASSERT_TRUE(brain->IsBlending());
  EXPECT_LT(GameObject::Find("Main")->transform->Position().x, 40);

  Build(R"({"objects": [{"id": 1, "name": "Manager", "components": [{"type": "CameraManager", "camera": 9}]},
    {"id": 9, "name": "Unused"}]})");
  // Point the manager at the real camera and let its first frame run.
  GameObject::Find("Manager")->GetComponent<CameraManager>()->camera = GameObject::Find("Main");
  Frame();
  EXPECT_TRUE(brain->Enabled()) << "switched off and on again";
  EXPECT_FALSE(brain->IsBlending()) << "a restarted brain cuts to the live camera";
  EXPECT_NEAR(GameObject::Find("Main")->transform->Position().x, 50, 1e-3);
}

}  // namespace
