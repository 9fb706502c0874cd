// Levers, floor plates and moving platforms in small built scenes, stepped frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameFixture.h"
#include "engine/animation/Animator.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "game/hazards/FollowSara.h"
#include "game/mechanisms/GroundLeverController.h"
#include "game/mechanisms/LeverController.h"
#include "game/mechanisms/Parenting.h"
#include "game/mechanisms/PlatformController.h"
#include "game/mechanisms/PlatfromUpward.h"

namespace {

using vw::GameObject;

// Builds small scenes from JSON, calls the handlers of levers, plates and platforms directly
// instead of steering a character onto them, then steps frames and checks flags, positions,
// parents and animator states. RunTo takes absolute times and its clock counts only the frames it
// runs itself; a bare Frame leaves the clock alone, so a test's opening Frame is not part of its
// times. Table tests that build a scene per row call Restart before each Build, and pointers into
// a scene hold only until then.
class LeverPlatformTest : public gametest::GameTest {
 protected:
  GameObject* Obj(const std::string& name) { return GameObject::Find(name); }
  // The object and its component must be in the built scene, as the look-ups here dereference what
  // they find without a check.
  vw::Collider2D& Col(const std::string& name) { return *Obj(name)->GetComponent<vw::Collider2D>(); }
  PlatformController& Plat(const std::string& name) { return *Obj(name)->GetComponent<PlatformController>(); }
  LeverController& Lever(const std::string& name) { return *Obj(name)->GetComponent<LeverController>(); }
  vw::Vec3 Pos(const std::string& name) { return Obj(name)->transform->Position(); }
  // Runs frames until `seconds` of game time have passed since the test's clock started.
  void RunTo(float seconds) {
    // The clock is a sum of rounded floats; the small margin keeps a sum just short of the target
    // from costing an extra frame. RunTo(0.45f) from zero is 27 frames.
    while (clock_ + 1e-4 < seconds) {
      Frame();
      clock_ += 1.0f / 60.0f;
    }
  }
  // A fresh engine and clock for the next case of a table.
  void Restart() {
    // The old engine is gone before the scene state is reset, and the new one is built only after
    // that, so it starts from clean state.
    engine_.reset();
    vw::SceneManager::ResetState();
    engine_ = std::make_unique<vw::Engine>();
    clock_ = 0;
  }
  float clock_ = 0;
};

// A platform object with a far-away end point so it keeps running for the whole test.
std::string PlatformJson(int id, const std::string& name, const std::string& fields = "") {
  // The extra fields are pasted in after "speed", so they must begin with a comma. At 0.01 a frame
  // the 100 units to the end point would take 10000 frames.
  return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "position": [0, 0, 0],
    "components": [{"type": "PlatformController", "StartPosition": [0, 0], "EndPosition": [0, 100],
                    "speed": 0.01)" +
         fields + "}]}";
}

// Takes ids 1 and 2, so other objects in the scene number from 3. The extra fields must begin with
// a comma here too.
std::string LeverJson(const std::string& fields) {
  return R"({"id": 1, "name": "Lever", "tag": "Lever", "position": [10, 0, 0], "components": [
    {"type": "Animator", "controller": "Lever"}, {"type": "LeverController")" +
         fields + "}], \"children\": [{\"id\": 2, \"name\": \"Handle\"}]}";
}

TEST_F(LeverPlatformTest, DragLeverGoesAwayFromTheCharacterAndOnlyOnce) {
  struct Case {
    // Where the press comes from. The lever stands at x = 10, so the cases lie just left of it,
    // exactly on it and just right of it; the tie goes with the right.
    float x;
    const char* state;
  } cases[] = {{9.99f, "Left"}, {10.0f, "Right"}, {10.01f, "Right"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Restart();
    Build(R"({"objects": [)" + LeverJson(R"(, "isDragLeverType": true, "platforms": [3])") + "," +
          PlatformJson(3, "Door") + "]}");
    Frame();
    LeverController& lever = Lever("Lever");
    lever.OnPress({c.x, 0});
    EXPECT_TRUE(lever.pressed);
    RunTo(0.45f);
    EXPECT_FALSE(Plat("Door").startMove) << "the push lands half a second after the press";
    RunTo(0.6f);
    EXPECT_TRUE(Plat("Door").startMove);
    RunTo(1.0f);
    EXPECT_EQ(lever.anim->CurrentStateName(), c.state);
    // Clears startMove by hand, so that a second start by the lever would show in the last check.
    Plat("Door").StopAction();
    lever.OnPress({c.x < 10 ? 20.0f : 0.0f, 0});  // from the other side: already pushed
    RunTo(2.0f);
    EXPECT_EQ(lever.anim->CurrentStateName(), c.state);
    EXPECT_FALSE(Plat("Door").startMove) << "a pushed drag lever does nothing more";
  }
}

// Both levers get the same three presses: the one at 0 s turns both on, the one at 0.6 s falls
// inside the guard, and the one at 2.1 s turns off only the lever with canStop.
TEST_F(LeverPlatformTest, ToggleLeverHonoursCanStopAndTheTwoSecondGuard) {
  Build(R"({"objects": [)" + LeverJson(R"(, "platforms": [3])") + "," + PlatformJson(3, "Lift") + "," +
        R"({"id": 4, "name": "Lever2", "tag": "Lever", "components": [
            {"type": "LeverController", "canStop": true, "platforms": [5]}]},)" +
        PlatformJson(5, "Lift2") + "]}");
  Frame();
  LeverController& fixed = Lever("Lever");
  LeverController& stoppable = Lever("Lever2");
  fixed.OnPress({0, 0});
  stoppable.OnPress({0, 0});
  RunTo(0.6f);
  EXPECT_TRUE(Plat("Lift").startMove);
  EXPECT_TRUE(Plat("Lift2").startMove);
  stoppable.OnPress({0, 0});  // inside the guard: ignored
  EXPECT_TRUE(stoppable.pressed);
  RunTo(2.1f);
  EXPECT_FALSE(stoppable.waitForAgain);
  fixed.OnPress({0, 0});
  stoppable.OnPress({0, 0});
  EXPECT_TRUE(fixed.pressed) << "without canStop it stays on";
  EXPECT_FALSE(stoppable.pressed);
  // Pressed at 2.1 s, the stop is due at 2.6 s; the checks at 2.5 s and 2.7 s stand on either side
  // of it.
  RunTo(2.5f);
  EXPECT_TRUE(Plat("Lift2").startMove) << "the stop also waits half a second";
  RunTo(2.7f);
  EXPECT_FALSE(Plat("Lift2").startMove);
  EXPECT_TRUE(Plat("Lift").startMove);
}

// Three platforms start a second apart; the extra Death figures are skipped; the door camera
// stays up through the steps and waitingTime; the second animator comes on after the last step.
TEST_F(LeverPlatformTest, DoActionPacesPlatformsCameraAndSecondAnimator) {
  Build(R"({"objects": [)" +
        LeverJson(R"(, "platforms": [3, 4, 5], "boyDeaths": [6, 7, 8, 9, 10], "otherAnimator": 11,
                     "cameraInteractive": true, "doorCamera": 12, "waitingTime": 2)") +
        "," + PlatformJson(3, "P0") + "," + PlatformJson(4, "P1") + "," + PlatformJson(5, "P2") + R"(,
    {"id": 6, "name": "D0", "components": [{"type": "BoyDeathController"}]},
    {"id": 7, "name": "D1", "components": [{"type": "BoyDeathController"}]},
    {"id": 8, "name": "D2", "components": [{"type": "BoyDeathController"}]},
    {"id": 9, "name": "D3", "components": [{"type": "BoyDeathController"}]},
    {"id": 10, "name": "D4", "components": [{"type": "BoyDeathController"}]},
    {"id": 11, "name": "Wheel", "components": [{"type": "Animator", "enabled": false}]},
    {"id": 12, "name": "DoorCam", "components": [{"type": "VirtualCamera", "priority": 0}]}]})");
  Frame();
  auto* cam = Obj("DoorCam")->GetComponent<vw::VirtualCamera>();
  // Disabled in the scene, so finding it enabled later can be put down to the lever.
  auto* wheel = Obj("Wheel")->GetComponent<vw::Animator>();
  Lever("Lever").OnPress({0, 0});
  // The checks bracket each change. The press lands at 0.5 s and starts P0, P1 follows at 1.5 s
  // and P2 at 2.5 s; the last step's second ends at 3.5 s, when the wheel comes on, and
  // waitingTime adds 2 s before the camera drops back at 5.5 s.
  struct Step {
    float at;
    bool p0, p1, p2, wheelOn;
    int priority;
  } steps[] = {{0.45f, false, false, false, false, 0}, {0.55f, true, false, false, false, 50},
               {1.55f, true, true, false, false, 50},  {2.55f, true, true, true, false, 50},
               {3.45f, true, true, true, false, 50},   {3.6f, true, true, true, true, 50},
               {5.45f, true, true, true, true, 50},    {5.7f, true, true, true, true, 0}};
  for (const Step& s : steps) {
    RunTo(s.at);
    SCOPED_TRACE(s.at);
    EXPECT_EQ(Plat("P0").startMove, s.p0);
    EXPECT_EQ(Plat("P1").startMove, s.p1);
    EXPECT_EQ(Plat("P2").startMove, s.p2);
    EXPECT_EQ(wheel->Enabled(), s.wheelOn);
    EXPECT_EQ(cam->Priority(), s.priority);
  }
}

TEST_F(LeverPlatformTest, WithoutPlatformsOnlyRealDeathFiguresCostASecond) {
  struct Case {
    // Pasted into the scene as raw JSON. The null entry costs no time: half a second for the press
    // plus one second for each of the two real figures gives 2.5 s, and an empty list leaves only
    // the half second.
    std::string deaths;
    float wheelBy;  // seconds after the press by which the second animator is on
  } cases[] = {{"[6, null, 7]", 2.5f}, {"[]", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deaths);
    Restart();
    Build(R"({"objects": [)" + LeverJson(R"(, "boyDeaths": )" + c.deaths + R"(, "otherAnimator": 11)") + R"(,
      {"id": 6, "name": "A", "components": [{"type": "BoyDeathController"}]},
      {"id": 7, "name": "B", "components": [{"type": "BoyDeathController"}]},
      {"id": 11, "name": "Wheel", "components": [{"type": "Animator", "enabled": false}]}]})");
    Frame();
    auto* wheel = Obj("Wheel")->GetComponent<vw::Animator>();
    Lever("Lever").OnPress({0, 0});
    RunTo(c.wheelBy - 0.05f);
    EXPECT_FALSE(wheel->Enabled());
    RunTo(c.wheelBy + 0.1f);
    EXPECT_TRUE(wheel->Enabled());
  }
}

TEST_F(LeverPlatformTest, BackToStartLeverSendsItsPlatformsHome) {
  // The fields give "speed" a second time and the later value has to win: at 6 a second the lift
  // passes 4 within the first second, which 0.01 could not do.
  Build(R"({"objects": [)" + LeverJson(R"(, "isBackToStartType": true, "platforms": [3])") + "," +
        PlatformJson(3, "Lift", R"(, "EnableGoToStart": true, "StartOnAwake": true, "isNeedDeltaTime": true,
                                   "speed": 6)") +
        "]}");
  RunTo(1.0f);
  EXPECT_GT(Pos("Lift").y, 4.0f);
  Lever("Lever").OnPress({0, 0});
  // The press at 1.0 s takes effect at 1.5 s, so the lift is still on its way out here and turns
  // for home before the next check.
  RunTo(1.45f);
  EXPECT_TRUE(Plat("Lift").startMove);
  RunTo(1.55f);
  EXPECT_FALSE(Plat("Lift").startMove);
  EXPECT_TRUE(Plat("Lift").goToStart);
  RunTo(4.0f);
  EXPECT_FALSE(Plat("Lift").goToStart);
  // One frame at this speed covers 6 / 60 = 0.1, so the lift may come to rest up to a step away
  // from its start.
  EXPECT_NEAR(Pos("Lift").y, 0, 0.11f);
  EXPECT_FALSE(Plat("Lift").moveDirection) << "next it heads for its end point again";
}

TEST_F(LeverPlatformTest, PlateCountsWhatIsOnItAndALatchingPlateNeverLetsGo) {
  // The same contacts are fed to a plain plate and to one whose "isPressed" is set in the scene,
  // which is what makes it latch.
  Build(R"({"objects": [
    {"id": 1, "name": "Plate", "components": [{"type": "BoxCollider2D", "isTrigger": true},
      {"type": "GroundLeverController", "platforms": [3]}]},
    {"id": 2, "name": "Latch", "components": [{"type": "BoxCollider2D", "isTrigger": true},
      {"type": "GroundLeverController", "isPressed": true, "platforms": [4]}]},)" +
        PlatformJson(3, "Gate") + "," + PlatformJson(4, "Gate2") + R"(,
    {"id": 5, "name": "BoxA", "components": [{"type": "BoxCollider2D"}]},
    {"id": 6, "name": "BoxB", "components": [{"type": "BoxCollider2D"}]}]})");
  Frame();
  auto* plate = Obj("Plate")->GetComponent<GroundLeverController>();
  auto* latch = Obj("Latch")->GetComponent<GroundLeverController>();
  plate->OnTriggerEnter2D(Col("BoxA"));
  plate->OnTriggerEnter2D(Col("BoxB"));
  latch->OnTriggerEnter2D(Col("BoxA"));
  EXPECT_FALSE(Plat("Gate").startMove) << "the plate acts one frame later";
  Frame();
  EXPECT_TRUE(Plat("Gate").startMove);
  EXPECT_TRUE(Plat("Gate2").startMove);
  EXPECT_EQ(plate->totpressed, 2);
  // A latching plate does not count its arrivals, so it has no count for a departure to bring down
  // to zero.
  EXPECT_EQ(latch->totpressed, 0);

  plate->OnTriggerExit2D(Col("BoxA"));
  latch->OnTriggerExit2D(Col("BoxA"));
  Frame(2);
  EXPECT_TRUE(Plat("Gate").startMove) << "one box still holds it";
  EXPECT_TRUE(Plat("Gate2").startMove);
  // The plain plate's count goes from 2 to 1 to 0 over the two exits, and only the last one stops
  // the gate.
  plate->OnTriggerExit2D(Col("BoxB"));
  Frame(2);
  EXPECT_FALSE(Plat("Gate").startMove);
  EXPECT_EQ(plate->totpressed, 0);

  // Stopped by hand, since the latch itself will not stop it; only a new firing can set startMove
  // again.
  Plat("Gate2").StopAction();
  latch->OnTriggerEnter2D(Col("BoxB"));  // every arrival fires a latching plate again
  Frame(2);
  EXPECT_TRUE(Plat("Gate2").startMove);
}

TEST_F(LeverPlatformTest, ArrivalIsTheSumOfSignedDifferences) {
  // The differences on x and y are added with their signs: 3 + (-3) is 0 and counts as arrived,
  // 0.05 + 0 is within the tolerance, and 3 + 0 is not.
  EXPECT_TRUE(PlatformController::Arrived({3, -3}, {0, 0}));
  EXPECT_TRUE(PlatformController::Arrived({5.05f, 0}, {5, 0}));
  EXPECT_FALSE(PlatformController::Arrived({3, 0}, {0, 0}));

  Build(R"({"objects": [{"id": 1, "name": "Skew", "position": [0, 0, 0], "components": [
    {"type": "PlatformController", "StartPosition": [0, 0], "EndPosition": [3, -3], "StartOnAwake": true,
     "speed": 0.5, "waitingTime": 0.1}]}]})");
  // The start already counts as having reached the end point, because (0 - 3) + (0 + 3) is 0, so
  // StartOnAwake leads to no movement even after ten frames.
  Frame(10);
  EXPECT_FALSE(Plat("Skew").startMove) << "ends that cancel out never start on their own";
  EXPECT_EQ(Pos("Skew").x, 0);
  Plat("Skew").StartAction();
  Frame();
  EXPECT_TRUE(Plat("Skew").waitForMove) << "one step and it counts as arrived";
  EXPECT_TRUE(Plat("Skew").moveDirection);
  // A step of 0.5 along the diagonal is 0.5 / 1.414, about 0.354 on each axis. The signed sum is
  // still 0 there, so the platform turns round after that single step.
  EXPECT_GT(Pos("Skew").x, 0.3f);
  EXPECT_LT(Pos("Skew").x, 0.4f);
}

TEST_F(LeverPlatformTest, SpeedIsPerFrameUnlessScaledByFrameTime) {
  struct Case {
    bool deltaTime;
    // Unscaled, 30 frames of 2 units make 60; scaled by frame time, 2 units a second for half a
    // second make 1. The end point at 1000 is too far to be reached in either case.
    float after30Frames;
  } cases[] = {{false, 60.0f}, {true, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deltaTime);
    Restart();
    Build(R"({"objects": [{"id": 1, "name": "Lift", "position": [0, 0, 5], "components": [
      {"type": "PlatformController", "StartPosition": [0, 0], "EndPosition": [1000, 0], "StartOnAwake": true,
       "speed": 2, "isNeedDeltaTime": )" +
          std::string(c.deltaTime ? "true" : "false") + "}]}]}");
    Frame(30);
    EXPECT_NEAR(Pos("Lift").x, c.after30Frames, 0.01f);
    EXPECT_EQ(Pos("Lift").z, 0) << "a moving platform sits at depth 0";
  }
}

TEST_F(LeverPlatformTest, OneWayPlatformStaysAtItsEndButStillGoesHomeWhenStopped) {
  Build(R"({"objects": [{"id": 1, "name": "Lift", "components": [
    {"type": "PlatformController", "StartPosition": [0, 0], "EndPosition": [0, 4], "StartOnAwake": true,
     "speed": 0.5, "oneWay": true, "noStopPlatform": true, "EnableGoToStart": true}]}]})");
  // Four units at 0.5 a frame take about 8 frames, so 60 frames leave ample time to show that the
  // lift neither turns back nor clears startMove at its end.
  Frame(60);
  EXPECT_NEAR(Pos("Lift").y, 4, 0.01f);
  EXPECT_TRUE(Plat("Lift").startMove);
  Plat("Lift").StopAction();
  Frame(60);
  EXPECT_NEAR(Pos("Lift").y, 0, 0.01f);
  EXPECT_FALSE(Plat("Lift").goToStart);
}

TEST_F(LeverPlatformTest, RidersKeepTheParentOfTheirFirstRide) {
  Build(R"({"objects": [
    {"id": 1, "name": "Lift", "components": [{"type": "PlatformController"}]},
    {"id": 2, "name": "Other", "components": [{"type": "PlatformController"}]},
    {"id": 3, "name": "Root", "children": [
      {"id": 4, "name": "Girl", "tag": "Player", "components": [{"type": "BoxCollider2D"}]}]},
    {"id": 5, "name": "BigRockLosing", "tag": "Pushable", "components": [{"type": "BoxCollider2D"}]},
    {"id": 6, "name": "Leaf", "components": [{"type": "BoxCollider2D"}]}]})");
  Frame();
  auto& lift = Plat("Lift");
  auto& other = Plat("Other");
  vw::Transform* root = Obj("Root")->transform;
  lift.OnTriggerEnter2D(Col("Girl"));
  EXPECT_EQ(Obj("Girl")->transform->Parent(), lift.transform);
  // Each platform keeps its own record of the parent it took the girl from. Lift holds Root from
  // the first entry and Other holds Lift; entering Lift again must not overwrite Root, or leaving
  // it would not bring her back there.
  other.OnTriggerEnter2D(Col("Girl"));  // onto the next platform while still on the first
  lift.OnTriggerEnter2D(Col("Girl"));   // and back: the first record stays
  lift.OnTriggerExit2D(Col("Girl"));
  EXPECT_EQ(Obj("Girl")->transform->Parent(), root);
  other.OnTriggerExit2D(Col("Girl"));
  EXPECT_EQ(Obj("Girl")->transform->Parent(), lift.transform) << "the second platform recorded the first";

  lift.OnTriggerEnter2D(Col("BigRockLosing"));
  lift.OnTriggerEnter2D(Col("Leaf"));
  // Neither is carried: the rock stays without a parent in spite of its "Pushable" tag, and so
  // does the untagged leaf.
  EXPECT_EQ(Obj("BigRockLosing")->transform->Parent(), nullptr);
  EXPECT_EQ(Obj("Leaf")->transform->Parent(), nullptr);
  lift.OnTriggerExit2D(Col("Leaf"));  // no record: stays where it is
  EXPECT_EQ(Obj("Leaf")->transform->Parent(), nullptr);
}

TEST_F(LeverPlatformTest, RidingChangesTheCameraDistancesAndLeavingRestoresThem) {
  Build(R"({"objects": [
    {"id": 1, "name": "Lift", "components": [{"type": "PlatformController", "ChangeVcam": true,
      "IdleCamera": 2, "RunningCamera": 3, "JumpCamera": 4, "oldIdleCameraValue": 18,
      "newIdleCameraValue": 30, "oldRunningCameraValue": 20, "newRunningCameraValue": 34}]},
    {"id": 2, "name": "Idle", "components": [{"type": "VirtualCamera"}]},
    {"id": 3, "name": "Run", "components": [{"type": "VirtualCamera"}]},
    {"id": 4, "name": "Jump", "components": [{"type": "VirtualCamera"}]},
    {"id": 5, "name": "Girl", "tag": "Player", "components": [{"type": "BoxCollider2D"}]}]})");
  Frame();
  auto dist = [&](const char* n) { return Obj(n)->GetComponent<vw::VirtualCamera>()->CameraDistance(); };
  Plat("Lift").OnTriggerEnter2D(Col("Girl"));
  EXPECT_EQ(dist("Idle"), 30);
  EXPECT_EQ(dist("Run"), 34);
  // The jump camera has no values of its own in the fields and takes the running ones, both here
  // and on leaving.
  EXPECT_EQ(dist("Jump"), 34);
  Plat("Lift").OnTriggerExit2D(Col("Girl"));
  // The idle and running cameras are set up alike in the scene yet come back to 18 and 20, so the
  // restored distances are the "old" values in the platform's fields, not ones remembered from the
  // cameras.
  EXPECT_EQ(dist("Idle"), 18);
  EXPECT_EQ(dist("Run"), 20);
  EXPECT_EQ(dist("Jump"), 20);
}

TEST_F(LeverPlatformTest, FragilePlatformFallsAfterItsDelayAndReturnsFiveSecondsLater) {
  Build(R"({"objects": [
    {"id": 1, "name": "Fragile", "components": [{"type": "Animator", "controller": "Fragile"},
      {"type": "PlatformController", "isFragile": true, "timeToGoDown": 3}],
     "children": [{"id": 2, "name": "Solid"}, {"id": 3, "name": "Look"}]},
    {"id": 5, "name": "Girl", "tag": "Player", "components": [{"type": "BoxCollider2D"}]}]})");
  Frame();
  auto& p = Plat("Fragile");
  auto* anim = Obj("Fragile")->GetComponent<vw::Animator>();
  // Kept from the start, so the check while the child is inactive does not depend on finding it by
  // name.
  GameObject* solid = Obj("Solid");
  p.OnTriggerEnter2D(Col("Girl"));
  EXPECT_TRUE(p.startGoDown);
  EXPECT_EQ(Obj("Girl")->transform->Parent(), nullptr) << "a fragile platform carries nobody";
  RunTo(2.0f);
  p.OnTriggerEnter2D(Col("Girl"));  // does not restart the countdown
  // With the countdown running from the first contact the fall comes at 3 s; a restart by the
  // contact at 2 s would put it off to 5 s and fail the check at 3.1 s.
  RunTo(2.9f);
  EXPECT_EQ(anim->CurrentStateName(), "Solid");
  RunTo(3.1f);
  EXPECT_EQ(anim->CurrentStateName(), "Fallen");
  RunTo(4.0f);
  EXPECT_FALSE(solid->ActiveSelf()) << "nothing to stand on while it is gone";
  // The return is due at 3 + 5 = 8 s, so startGoDown still holds at 7.9 s and is cleared by 8.2 s.
  RunTo(7.9f);
  EXPECT_TRUE(p.startGoDown);
  RunTo(8.2f);
  EXPECT_FALSE(p.startGoDown);
  RunTo(9.0f);
  EXPECT_EQ(anim->CurrentStateName(), "Solid");
  EXPECT_TRUE(solid->ActiveSelf());
}

TEST_F(LeverPlatformTest, BoxLodgedFarBelowACrusherHoldsIt) {
  Build(R"({"objects": [
    {"id": 1, "name": "Crusher CNS", "position": [0, 20, 0], "components": [
      {"type": "AudioSource", "clip": "sounds/MetalGate.wav"},
      {"type": "PlatformController", "StartPosition": [0, 20], "EndPosition": [0, 0], "StartOnAwake": true,
       "speed": 0.1, "isRotate": true, "rotateMultSpeed": 10, "waitingTime": 0.2}]},
    {"id": 2, "name": "Box", "tag": "Pushable", "position": [0, 5, 0], "components": [{"type": "BoxCollider2D"}]},
    {"id": 3, "name": "HighBox", "tag": "Pushable", "position": [0, 10, 0], "components": [{"type": "BoxCollider2D"}]}]})");
  // Five frames at 0.1 bring the crusher down to about 19.5. Box is then some 14.5 below it and
  // HighBox some 9.5, and the distance needed to hold it lies between the two.
  Frame(5);
  auto& c = Plat("Crusher CNS");
  EXPECT_TRUE(c.isCrusher);
  c.OnTriggerEnter2D(Col("HighBox"));  // 10 below the crusher: not far enough
  EXPECT_FALSE(c.disableMovement);
  c.OnTriggerEnter2D(Col("Box"));
  EXPECT_TRUE(c.disableMovement);
  // Height and angle are both compared exactly, as a held crusher must not move or turn at all
  // during the 20 frames.
  vw::Vec3 held = Pos("Crusher CNS");
  float angle = Obj("Crusher CNS")->transform->EulerAngles().z;
  Frame(20);
  EXPECT_EQ(Pos("Crusher CNS").y, held.y);
  EXPECT_EQ(Obj("Crusher CNS")->transform->EulerAngles().z, angle) << "rotation stops too";
  c.OnTriggerExit2D(Col("Box"));
  EXPECT_FALSE(c.disableMovement);
  Frame(5);
  EXPECT_LT(Pos("Crusher CNS").y, held.y);
}

TEST_F(LeverPlatformTest, RisingPlatformStartsWhenItsBoxLeavesAndStopsAtGrass) {
  Build(R"({"objects": [
    {"id": 1, "name": "Raft", "position": [0, 0, 0], "children": [
      {"id": 2, "name": "Sensor", "components": [{"type": "PlatfromUpward", "speed": 2}]}]},
    {"id": 3, "name": "Box", "tag": "Pushable", "components": [{"type": "BoxCollider2D"}]},
    {"id": 4, "name": "Bank", "tag": "grass", "components": [{"type": "BoxCollider2D"}]},
    {"id": 5, "name": "Rock", "components": [{"type": "BoxCollider2D"}]}]})");
  Frame();
  // The component sits on the child sensor, but the object it moves is the parent raft, whose
  // height is checked.
  auto* up = Obj("Sensor")->GetComponent<PlatfromUpward>();
  up->OnTriggerExit2D(Col("Rock"));
  Frame(5);
  EXPECT_EQ(Pos("Raft").y, 0) << "only a box leaving sets it off";
  up->OnTriggerExit2D(Col("Box"));
  Frame(10);
  EXPECT_NEAR(Pos("Raft").y, 1.0f, 1e-4f);  // 2 x 0.05 a frame
  // Touching "grass" ends the rise for good here: ten more frames would otherwise take the raft
  // from 1 to 2.
  up->OnTriggerEnter2D(Col("Bank"));
  Frame(10);
  EXPECT_NEAR(Pos("Raft").y, 1.0f, 1e-4f);
}

TEST_F(LeverPlatformTest, CarrierAreaAndFollowerTrackTheCharacter) {
  Build(R"({"objects": [
    {"id": 1, "name": "\u2022PlayGround", "children": [
      {"id": 2, "name": "Girl", "tag": "Player", "position": [4, 1, 0], "components": [{"type": "BoxCollider2D"}]}]},
    {"id": 3, "name": "Cart", "components": [{"type": "Parenting"}]},
    {"id": 4, "name": "Glow", "components": [{"type": "FollowSara", "sara": 2}]}]})");
  Frame();
  auto* carrier = Obj("Cart")->GetComponent<Parenting>();
  carrier->OnTriggerEnter2D(Col("Girl"));
  EXPECT_EQ(Obj("Girl")->transform->Parent(), Obj("Cart")->transform);
  // Setting the flag moves nothing by itself; the carrier acts on it during the next frame and
  // hands the girl back to the playground.
  carrier->removeParent = true;
  Frame();
  EXPECT_EQ(Obj("Girl")->transform->Parent(), Obj("\u2022PlayGround")->transform);
  // The follower keeps 2.29 above the girl and level with her on x: from (4, 1) it goes to (4,
  // 3.29). Her world position has to survive both changes of parent for this to hold.
  EXPECT_NEAR(Pos("Glow").y, 1 + 2.29f, 1e-4f);
  EXPECT_NEAR(Pos("Glow").x, 4, 1e-4f);
}

}  // namespace
