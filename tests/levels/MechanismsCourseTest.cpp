// The mechanisms course played by the real girl: a lever with its door camera, a latching plate
// and the lift it starts, the crusher a box holds up, and fragile planks giving way.
#include <gtest/gtest.h>

#include <string>

#include "../player/CourseFixture.h"
#include "app/InputScript.h"
#include "engine/animation/Animator.h"
#include "engine/camera/CameraRig.h"
#include "engine/render/RenderModule.h"
#include "game/mechanisms/GroundLeverController.h"
#include "game/mechanisms/LeverController.h"
#include "game/mechanisms/PlatformController.h"

namespace {

using vw::GameObject;

// Loads the mechanisms course scene into the engine and checks what its levers, plates, platforms
// and crusher do to the girl and to a box. A test calls LoadCourse first, since girl_ and body_
// come from the loaded scene, and then advances time with PlayText, which feeds keys, or with
// Frame, which runs on without a script. Teleport skips the walk when only the mechanism matters.
// Results are read straight from the components and transforms between frames.
class MechanismsCourse : public playertest::Course {
 protected:
  // The ASSERT macros return only from this helper, so a test goes on after a failed load with the
  // failure recorded.
  void LoadCourse() {
    ASSERT_TRUE(vw::SceneManager::LoadSceneFileNow(vw::ResolveContentPath("scenes/MechanismsCourse.json"),
                                                   "MechanismsCourse", 30));
    // Nobody looks at these frames; drawing them would only cost time.
    if (vw::RenderModule* render = vw::RenderModule::Get()) render->SetDrawing(false);
    girl_ = GameObject::Find("Girl");
    ASSERT_NE(girl_, nullptr);
    body_ = girl_->GetComponent<vw::Rigidbody2D>();
  }
  // Plays script text from its first frame; `each(frame)` runs after every frame.
  void PlayText(const std::string& text, int frames, const std::function<void(int)>& each = {}) {
    // Script frame numbers count from the start of this call, not from the scene's load: the loop
    // starts at 1, so an event written for frame 5 arrives in the fifth frame run here.
    vw::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, error)) << error;
    for (int f = 1; f <= frames; ++f) {
      engine_->RunFrame(1.0 / 60.0, script.EventsAt(f));
      if (each) each(f);
    }
  }
  // Looked up afresh on each call and dereferenced unchecked, so the name must belong to an active
  // object with a PlatformController.
  PlatformController& Plat(const std::string& name) {
    return *GameObject::Find(name)->GetComponent<PlatformController>();
  }
  void Teleport(const std::string& name, vw::Vec3 at) {
    GameObject* o = GameObject::Find(name);
    o->transform->SetPosition(at);
    // The old velocity would otherwise carry on from the new place. Objects without a body are
    // only moved.
    if (auto* b = o->GetComponent<vw::Rigidbody2D>()) b->SetVelocity({0, 0});
  }
};

TEST_F(MechanismsCourse, LeverOpensTheGateUnderTheDoorCameraAndThePlateSendsTheLiftAcross) {
  LoadCourse();
  auto* doorCam = GameObject::Find("DoorCamera")->GetComponent<vw::VirtualCamera>();
  GameObject* lift = GameObject::Find("Lift");
  // Zero means not seen yet. Each variable keeps the first frame on which its condition held, and
  // camDownAt waits for camUpAt because the camera may also rest at priority 0 before the lever is
  // worked.
  int camUpAt = 0, camDownAt = 0, rodeAt = 0;
  PlayText(R"(
5    key tap space
20   key hold rightArrow 75     # to the lever
100  key hold leftCtrl 20       # work it
130  key hold rightArrow 150    # through the opened gate, over the plate, to the pit's edge
830  key hold rightArrow 30     # onto the lift as it comes back
1180 key hold rightArrow 70     # and off on the far side
)",
           1260, [&](int f) {
             if (!camUpAt && doorCam->Priority() == 50) camUpAt = f;
             if (camUpAt && !camDownAt && doorCam->Priority() == 0) camDownAt = f;
             if (!rodeAt && girl_->transform->Parent() == lift->transform) rodeAt = f;
           });
  EXPECT_TRUE(GameObject::Find("Lever Toggle")->GetComponent<LeverController>()->pressed);
  EXPECT_GT(camUpAt, 100);
  // Two seconds at 60 frames each make 120, so a gap of 116 to 124 frames passes.
  EXPECT_NEAR(camDownAt - camUpAt, 60 * 2, 4) << "one platform step (1 s) and waitingTime (1 s)";
  EXPECT_GT(GameObject::Find("Gate Lever")->transform->Position().y, 10.5f);
  EXPECT_EQ(GameObject::Find("Plate Latch")->GetComponent<GroundLeverController>()->totpressed, 0)
      << "a latching plate does not count";
  EXPECT_GT(rodeAt, 820);
  EXPECT_GT(X(), 50.5f) << "she crossed the pit on the lift";
  EXPECT_GT(Y(), -0.5f);
  EXPECT_NE(girl_->transform->Parent(), lift->transform) << "off the lift, back under her old parent";
  EXPECT_EQ(CountLog("the girl dies by Pit Losing"), 0);
}

TEST_F(MechanismsCourse, BoxSlidUnderTheRaisedCrusherHoldsItUntilPulledOut) {
  LoadCourse();
  PlayText("5 key tap space\n", 10);
  auto& crusher = Plat("Crusher CNS");
  EXPECT_TRUE(crusher.isCrusher);
  // Wait for the crusher at the top of its stroke, then slide the box in below it.
  for (int i = 0; i < 600 && !(crusher.waitForMove && !crusher.moveDirection); ++i) Frame();
  // The loop above gives up after 600 frames, so this stops the test if the crusher is not waiting
  // by then.
  ASSERT_TRUE(crusher.waitForMove);
  Teleport("Box Crusher", {70, 2.21f, 0});
  Frame(3);
  EXPECT_TRUE(crusher.disableMovement);
  // Read only once the box has stopped the crusher. The later comparison is exact, so even a
  // slight creep over the 240 frames fails.
  float held = crusher.transform->Position().y;
  Frame(240);
  EXPECT_EQ(crusher.transform->Position().y, held);
  // Seven units to the left at the same height, which takes the box out from under the crusher.
  Teleport("Box Crusher", {63, 2.21f, 0});
  Frame(3);
  EXPECT_FALSE(crusher.disableMovement);
  Frame(120);
  EXPECT_LT(crusher.transform->Position().y, held - 1) << "free again, it comes down";
}

TEST_F(MechanismsCourse, FragilePlanksDropTheGirlAndComeBack) {
  LoadCourse();
  PlayText("5 key tap space\n", 10);
  Teleport("Girl", {88, 0.3f, 0});
  Frame(20);
  EXPECT_NEAR(Y(), 0, 0.4f) << "the planks hold her at first";
  // The countdown is already running while the planks still carry her, so this flag alone does not
  // mean they have fallen.
  EXPECT_TRUE(Plat("Fragile A").startGoDown);
  Frame(110);  // 1.2 s after she stepped on, and a moment to fall
  EXPECT_LT(Y(), -2) << "and then they give way";
  auto* anim = GameObject::Find("Fragile A")->GetComponent<vw::Animator>();
  EXPECT_EQ(anim->CurrentStateName(), "Fallen");
  // Six more seconds cover the whole return: the animator must be back in Solid and the flag
  // cleared, ready for another step.
  Frame(60 * 6);
  EXPECT_EQ(anim->CurrentStateName(), "Solid");
  EXPECT_FALSE(Plat("Fragile A").startGoDown);
}

}  // namespace
