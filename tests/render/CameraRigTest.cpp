/*
 * Drives a camera brain through rendered frames and checks where the camera ends up. Each test
 * adds virtual cameras, changes priorities, activation, targets or time settings, and then runs
 * frames, because a change shows only once the brain has picked a virtual camera and moved the
 * main camera. Selection, blending and framing are therefore read back from the main camera's
 * position, the brain's state or a target's projected screen point. Frame counts stand for time at
 * sixty frames a second, so the default two-second blend takes 120 frames.
 */
#include "engine/camera/CameraRig.h"

#include "RenderFixture.h"
#include "engine/core/Time.h"

namespace vw::test {
namespace {

class CameraRig : public RenderFixture {
 protected:
  // The fixture's constructor adds the brain, so it is there before a test body creates its first
  // virtual camera.
  CameraRig() { brain_ = cameraObject_->AddComponent<CameraBrain>(); }
  VirtualCamera* AddVcam(const char* name, int priority, Vec3 at) {
    GameObject* go = engine_.CreateGameObject(name);
    go->transform->SetPosition(at);
    auto* v = go->AddComponent<VirtualCamera>();
    // Written straight to the field before the next frame, so the brain's first pick already sees
    // it.
    v->priority = priority;
    return v;
  }
  Vec3 CameraAt() const { return cameraObject_->transform->Position(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  CameraBrain* brain_ = nullptr;
};

TEST_F(CameraRig, ShowsTheHighestPriorityAndBlendsWhenItChanges) {
  VirtualCamera* low = AddVcam("Low", 10, {0, 0, -10});
  VirtualCamera* high = AddVcam("High", 20, {8, 0, -10});
  Frame();
  EXPECT_EQ(brain_->ActiveVirtualCamera(), high);
  EXPECT_EQ(CameraAt(), Vec3(8, 0, -10));  // the first pick is a cut
  EXPECT_FALSE(brain_->IsBlending());

  high->gameObject->SetActive(false);
  Frames(60);  // half of the default two seconds: eased in and out, half-way
  EXPECT_EQ(brain_->ActiveVirtualCamera(), low);
  EXPECT_TRUE(brain_->IsBlending());
  EXPECT_NEAR(CameraAt().x, 4, 0.05f);
  Frames(30);
  // The ease is 3t² - 2t³: at t = 0.75 that is 1.6875 - 0.84375 = 0.84375, which leaves x at 1.25.
  EXPECT_NEAR(CameraAt().x, 8 * (1 - 0.84375f), 0.05f);  // 3/4 through: 27/32 of the way
  Frames(30);
  EXPECT_FALSE(brain_->IsBlending());
  EXPECT_EQ(CameraAt(), Vec3(0, 0, -10));

  high->priority = 5;  // below low now: activating it changes nothing
  high->gameObject->SetActive(true);
  Frame();
  EXPECT_EQ(brain_->ActiveVirtualCamera(), low);
  // Both cameras are active now, so 11 against 10 must switch the brain with no new activation.
  high->SetPriority(11);
  Frame();
  EXPECT_EQ(brain_->ActiveVirtualCamera(), high);
}

TEST_F(CameraRig, TiesGoToTheMostRecentlyActivated) {
  VirtualCamera* a = AddVcam("A", 10, {1, 0, -10});
  VirtualCamera* b = AddVcam("B", 10, {2, 0, -10});
  Frame();
  // Adding a camera counts as activating it, so b, added last, wins the first tie.
  EXPECT_EQ(brain_->ActiveVirtualCamera(), b);
  a->gameObject->SetActive(false);
  a->gameObject->SetActive(true);
  Frame();
  EXPECT_EQ(brain_->ActiveVirtualCamera(), a);
  // Switching the component off and on renews its place in a tie just as switching the object
  // does.
  b->SetEnabled(false);
  b->SetEnabled(true);
  Frame();
  EXPECT_EQ(brain_->ActiveVirtualCamera(), b);
}

TEST_F(CameraRig, BlendTimeAndStyleAreTheBrainsToSet) {
  brain_->defaultBlend = 0.5f;
  brain_->blendStyle = CameraBlend::Linear;
  AddVcam("A", 10, {0, 0, -10});
  VirtualCamera* b = AddVcam("B", 20, {10, 0, -10});
  b->gameObject->SetActive(false);
  Frame();
  b->gameObject->SetActive(true);
  // Fifteen frames are 0.25 s, half of the 0.5 s blend, and a linear blend is then at 5 of 10.
  Frames(15);
  EXPECT_NEAR(CameraAt().x, 5, 0.05f);
  Frames(15);
  EXPECT_EQ(CameraAt(), Vec3(10, 0, -10));
  brain_->blendStyle = CameraBlend::Cut;
  b->gameObject->SetActive(false);
  Frame();
  EXPECT_EQ(CameraAt(), Vec3(0, 0, -10));
}

TEST_F(CameraRig, ADisabledBrainLeavesTheCameraWhereItIsAndCutsWhenEnabledAgain) {
  VirtualCamera* a = AddVcam("A", 10, {1, 0, -10});
  Frame();
  EXPECT_EQ(CameraAt(), Vec3(1, 0, -10));
  brain_->SetEnabled(false);
  a->transform->SetPosition({5, 5, -10});
  // A running brain would react to either change: the live camera has moved and a higher priority
  // has appeared.
  AddVcam("B", 30, {-3, 0, -10});
  Frames(10);
  EXPECT_EQ(CameraAt(), Vec3(1, 0, -10));
  // Off and on again in one frame restarts it: no blend from where it stood.
  brain_->SetEnabled(true);
  Frame();
  EXPECT_EQ(CameraAt(), Vec3(-3, 0, -10));
  EXPECT_FALSE(brain_->IsBlending());
}

TEST_F(CameraRig, FramingPutsTheTargetAtItsScreenPositionAndDistance) {
  GameObject* target = engine_.CreateGameObject("Target");
  target->transform->SetPosition({3, 1, 2});
  VirtualCamera* v = AddVcam("Follow", 10, {0, 0, 0});
  v->follow = target;
  v->screenX = 0.25f;
  v->screenY = 0.75f;  // below the middle
  v->cameraDistance = 12;
  Frame();
  // The first frame places the camera exactly, without damping: target z 2 less distance 12 gives
  // -10.
  EXPECT_NEAR(CameraAt().z, 2 - 12, 1e-4f);
  Vec3 s = camera_->WorldToScreenPoint(target->transform->Position());
  EXPECT_NEAR(s.x, 0.25f * kW, 0.01f);
  EXPECT_NEAR(s.y, 0.75f * kH, 0.01f);
  EXPECT_NEAR(s.z, 12, 1e-4f);

  // Damped: a jump of the target is followed part of the way each frame, then reached.
  target->transform->SetPosition({13, 1, 2});
  Frame();
  float first = camera_->WorldToScreenPoint(target->transform->Position()).x;
  EXPECT_GT(first, 0.25f * kW + 1);
  Frames(90);
  EXPECT_NEAR(camera_->WorldToScreenPoint(target->transform->Position()).x, 0.25f * kW, 0.5f);

  // A changed distance is also eased in.
  v->SetCameraDistance(6);
  Frame();
  // The camera goes from z -10 towards -4, and after one frame it must still be short of -4.1.
  EXPECT_LT(CameraAt().z, 2 - 6 - 0.1f);
  Frames(90);
  EXPECT_NEAR(CameraAt().z, 2 - 6, 0.01f);
}

TEST_F(CameraRig, TheDeadZoneLetsTheTargetMoveWithoutTheCamera) {
  GameObject* target = engine_.CreateGameObject("Target");
  VirtualCamera* v = AddVcam("Follow", 10, {0, 0, 0});
  v->follow = target;
  v->xDamping = 0;
  v->deadZoneWidth = 0.5f;  // a quarter of the screen each way
  Frame();
  Vec3 start = CameraAt();
  // Half the view's width on the target's plane: the half height from a 60 degree field of view,
  // times the aspect ratio.
  float halfWidth = 10 * std::tan(30 * Mathf::Deg2Rad) * kW / kH;  // at 10 m
  // 0.4 of the half width puts the target at 0.5 + 0.2 = 0.7 of the screen, inside the zone's edge
  // at 0.75.
  target->transform->SetPosition({0.4f * halfWidth, 0, 0});
  Frame();
  EXPECT_EQ(CameraAt(), start);
  // This would be 0.85 of the screen, so the camera moves just enough to bring the target back to
  // the edge; with no damping one frame does it.
  target->transform->SetPosition({0.7f * halfWidth, 0, 0});
  Frame();
  EXPECT_NEAR(camera_->WorldToScreenPoint(target->transform->Position()).x, 0.75f * kW, 0.01f);
}

TEST_F(CameraRig, RunsOnScaledTimeUnlessToldOtherwise) {
  AddVcam("A", 10, {0, 0, -10});
  VirtualCamera* b = AddVcam("B", 20, {10, 0, -10});
  b->gameObject->SetActive(false);
  Frame();
  b->gameObject->SetActive(true);
  Time::timeScale = 0;
  Frames(30);
  EXPECT_EQ(CameraAt(), Vec3(0, 0, -10));
  brain_->ignoreTimeScale = true;
  // The blend stood still at time scale zero, so it still needs its full 120 frames.
  Frames(120);
  EXPECT_EQ(CameraAt(), Vec3(10, 0, -10));
  // The time scale is static and would otherwise carry over past this test.
  Time::timeScale = 1;
}

}  // namespace
}  // namespace vw::test
