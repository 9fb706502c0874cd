// Carrying a sack with the keyboard or gamepad action: the press picks it up inside its area, the
// release drops it, and a press held from before the area does nothing.
#include <string>

#include "CourseFixture.h"
#include "game/flow/GameView.h"
#include "game/mechanisms/InteractableObjectsController.h"

namespace {

// Uses its own loader in place of Load, which sets the girl, her model and her body but leaves
// move_ and cc_ null.
class Carry : public playertest::Course {
 protected:
  // A yard of flat ground with one sack, and the level's PlayGround around the girl.
  void LoadYard(float girlX) {
    // The ground box is 2 high and centred at y = -1, so its top lies at y = 0, and it spans x
    // from -30 to 30. The overrides tie the two prefabs together by id: 1 is the PlayGround, 100
    // the Character.
    const char* yard = R"({"objects": [
      {"prefab": "PlayGround", "id": 1, "children": [
        {"prefab": "Character", "id": 100, "position": [0, 0.05, 0],
         "overrides": [{"path": "", "type": "CharacterController2D", "fields": {"gameController": 1}}]}],
       "overrides": [{"path": "", "type": "GameController", "fields": {"chatacterController": 100, "playerMovement": 100}}]},
      {"name": "Yard", "layer": "Ground", "position": [0, -1, 0],
       "components": [{"type": "BoxCollider2D", "size": [60, 2]}]},
      {"prefab": "GrainSack", "id": 2, "name": "Sack Yard", "position": [-12, 0.02, 0]}]})";
    std::string file = (dir_ / "Yard.json").string();
    ASSERT_TRUE(vw::Files::WriteTextAtomic(file, yard));
    ASSERT_TRUE(vw::SceneManager::LoadSceneFileNow(file, "Yard", 30));
    girl_ = vw::GameObject::Find("Girl");
    ASSERT_NE(girl_, nullptr);
    model_ = girl_->GetComponent<PlayerModel>();
    body_ = girl_->GetComponent<vw::Rigidbody2D>();
    sack_ = vw::GameObject::Find("Sack Yard");
    ASSERT_NE(sack_, nullptr);
    Frame();
    // With the sack at x = -12, a girlX of -10.8 puts her 1.2 to its right.
    girl_->transform->SetPosition({girlX, 0.05f, 0});
    body_->SetVelocity({0, 0});
    Frame(20);
  }
  float SackX() const { return sack_->transform->Position().x; }
  bool SackStatic() const {
    return sack_->GetComponent<vw::Rigidbody2D>()->BodyType() == vw::RigidbodyType2D::Static;
  }
  vw::GameObject* sack_ = nullptr;
};

struct DeviceCase {
  const char* name;
  const char* press;    // the line that presses the action
  const char* release;  // and the one that lets it go
};

// Course derives from plain Test, so the parameter has to come in through WithParamInterface.
class CarryWithDevice : public Carry, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(CarryWithDevice, PressPicksUpAndReleaseDrops) {
  LoadYard(-10.8f);  // inside the sack's area, the sack to her left
  const DeviceCase& c = GetParam();
  float offset = 0, carriedOffset = 0, walkedFrom = 0;
  bool carrying = false, staticWhileCarried = false;
  // Frame 10 falls between the press on 5 and the walk from 20, so it records the gap while she
  // stands still. Frame 60 measures it again after the walk but before the release on 70. She
  // walks right, away from the sack, so it can't be moving because she pushes it.
  PlayText(std::string("1 pad add 0\n5 ") + c.press + "\n20 key hold rightArrow 40\n70 " + c.release + "\n",
           90, [&](int f) {
             if (f == 10) {
               carrying = model_->isCarryInsidePushable;
               staticWhileCarried = SackStatic();
               offset = X() - SackX();
               walkedFrom = X();
             }
             if (f == 60) carriedOffset = X() - SackX();
           });
  EXPECT_TRUE(carrying);
  EXPECT_TRUE(staticWhileCarried);
  EXPECT_GT(X() - walkedFrom, 3) << "she walked";
  EXPECT_NEAR(carriedOffset, offset, 1e-3f) << "the sack keeps its place beside her";
  EXPECT_FALSE(model_->isCarryInsidePushable);
  EXPECT_FALSE(SackStatic()) << "a dropped sack falls and can be shoved again";
  float dropped = SackX();
  // She walks away from the sack again: it can be shoved now, and a push would hide whether it
  // still follows her.
  PlayText("1 key hold rightArrow 30\n", 40);
  EXPECT_NEAR(SackX(), dropped, 1e-3f) << "a dropped sack no longer follows her";
}

INSTANTIATE_TEST_SUITE_P(Devices, CarryWithDevice,
                         ::testing::Values(DeviceCase{"Keyboard", "key down leftCtrl", "key up leftCtrl"},
                                           DeviceCase{"Gamepad", "pad down 0 buttonEast",
                                                      "pad up 0 buttonEast"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Carry, AnActionHeldFromOutsideTheAreaPicksNothingUpUntilPressedAgain) {
  LoadYard(-6);
  bool everCarried = false;
  // Looking after every frame catches even a pickup that lasts a single frame. The key is still
  // down when this script ends, so the next one has to lift it before it can press again.
  PlayText("5 key down leftCtrl\n10 key hold leftArrow 40\n", 70,
           [&](int) { everCarried = everCarried || model_->isCarryInsidePushable; });
  // Without this, everCarried could be false merely because she never reached the sack.
  ASSERT_TRUE(model_->isInsidePushableAttached) << "she stands in the sack's area";
  EXPECT_FALSE(everCarried);
  PlayText("1 key up leftCtrl\n5 key down leftCtrl\n", 10);
  EXPECT_TRUE(model_->isCarryInsidePushable);
}

TEST_F(Carry, TheDeviceReleaseLeavesASackHeldByTheOnScreenButton) {
  LoadYard(-10.8f);
  auto* view = vw::GameObject::Find("\u2022PlayGround")->GetComponentInChildren<GameView>();
  ASSERT_NE(view, nullptr);
  view->OnActionPressed();
  // The key goes down and up while the screen button is held, so its release on frame 6 must not
  // count as the button's.
  PlayText("2 key down leftCtrl\n6 key up leftCtrl\n", 10);
  EXPECT_TRUE(model_->isCarryInsidePushable) << "the screen button still holds it";
  view->OnActionButtonReleased();
  Frame();
  EXPECT_FALSE(model_->isCarryInsidePushable);
}

}  // namespace
