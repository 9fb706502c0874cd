// The game's own input definition, loaded as the game will load it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "InputTestEvents.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"

namespace vw {
namespace {

using namespace vw::test;

// A file that cannot be opened yields an empty string here, not an error, so the result reaches
// the parser unchecked.
std::string ReadDefinition() {
  std::ifstream in(VW_TESTS_DIR "/input/game_actions.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class GameActionsTest : public ::testing::Test {
 protected:
  // InputSystem is one instance shared by the whole test program, so it is reset first to drop
  // keys and pads left by an earlier test. Both maps are then enabled, because the tests expect
  // one key to reach Player and UI together.
  void SetUp() override {
    InputSystem::Instance().Reset();
    asset = InputActionAsset::FromJson(ReadDefinition());
    player = asset->FindActionMap("Player", true);
    ui = asset->FindActionMap("UI", true);
    player->Enable();
    ui->Enable();
  }
  void TearDown() override {
    asset.reset();
    InputSystem::Instance().Reset();
  }
  // The true argument makes a failed lookup throw, as the structure test checks with
  // Player/Cancel, so the result is dereferenced without a null test.
  InputAction& Act(const char* path) { return *asset->FindAction(path, true); }

  // Owns the maps and actions; player and ui only point into it and must not be used after
  // TearDown resets it.
  std::unique_ptr<InputActionAsset> asset;
  InputActionMap* player = nullptr;
  InputActionMap* ui = nullptr;
};

TEST_F(GameActionsTest, StructureIsKeptInOrder) {
  EXPECT_EQ(asset->Name(), "Corvane Asset");
  ASSERT_EQ(asset->Maps().size(), 2u);
  std::vector<std::string> names;
  for (InputAction* a : asset->Actions()) names.push_back(a->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Movement", "Action", "Jump", "Scroll View Keys",
                                             "Scroll View Mous", "Cancel"}));
  EXPECT_EQ(player->Bindings().size(), 22u);
  EXPECT_EQ(ui->Bindings().size(), 16u);
  EXPECT_EQ(player->Bindings()[1].path, "<Keyboard>/w");
  // The odd spelling is the definition's own. The touch test passes the same string as a binding
  // mask, so it has to change everywhere at once or not at all.
  EXPECT_EQ(player->Bindings()[1].groups, (std::vector<std::string>{"Keyborad"}));
  EXPECT_EQ(Act("UI/Scroll View Mous").Type(), InputActionType::Button);
  EXPECT_TRUE(Act("Movement").IsVector());
  EXPECT_EQ(Act("Movement").Bindings().size(), 16u);
  EXPECT_EQ(asset->FindControlSchemeIndex("Keyborad"), 0);
  EXPECT_EQ(asset->FindControlSchemeIndex("Gamepad"), 1);
  EXPECT_EQ(asset->ControlSchemes()[1].bindingGroup, "Gamepad");
  EXPECT_THROW(asset->FindAction("Player/Cancel", true), std::out_of_range);
}

TEST_F(GameActionsTest, KeysFeedBothMapsAtOnce) {
  Frame({Key("w", true), Key("d", true)});
  // Up and right give (1, 1), which is scaled to length 1: 1 / sqrt(2) is about 0.707 on each
  // axis.
  EXPECT_NEAR(Act("Movement").ReadValue<Vec2>().x, 0.707f, 1e-3f);
  EXPECT_NEAR(Act("Movement").ReadValue<Vec2>().y, 0.707f, 1e-3f);
  EXPECT_EQ(Act("Scroll View Keys").ReadValue<float>(), 1.0f);
  // The d key is still down from the previous frame, so left and right cancel in both maps.
  Frame({Key("w", false), Key("a", true)});
  EXPECT_EQ(Act("Movement").ReadValue<Vec2>(), Vec2(0, 0));
  EXPECT_EQ(Act("Scroll View Keys").ReadValue<float>(), 0.0f);
}

TEST_F(GameActionsTest, GamepadMovement) {
  // The plug event has to come first, since presses from a pad that has not been added are
  // ignored.
  Frame({PadPlug(0, true), PadPress(0, "dpad/up", true), PadPress(0, "dpad/left", true)});
  EXPECT_NEAR(Act("Movement").ReadValue<Vec2>().x, -0.707f, 1e-3f);
  EXPECT_NEAR(Act("Movement").ReadValue<Vec2>().y, 0.707f, 1e-3f);
  EXPECT_EQ(Act("Scroll View Keys").ReadValue<float>(), -1.0f);
  Frame({PadPress(0, "dpad/up", false), PadPress(0, "dpad/left", false), PadMove(0, "leftStick/x", 0.7f)});
  // The stick's composite reads its halves as pressed or not; the analog scroll keeps the depth.
  EXPECT_EQ(Act("Movement").ReadValue<Vec2>(), Vec2(1, 0));
  EXPECT_NEAR(Act("Scroll View Keys").ReadValue<float>(),
              (0.7f - kStickDeadZoneMin) / (kStickDeadZoneMax - kStickDeadZoneMin), 1e-5f);
}

TEST_F(GameActionsTest, TouchPressDrivesTheMouseActionUnderEitherScheme) {
  InputAction& mouse = Act("Scroll View Mous");
  for (const char* scheme : {"Keyborad", "Gamepad"}) {
    asset->SetBindingMask(std::string(scheme));
    Frame({Touch(1, true)});
    EXPECT_TRUE(mouse.WasPerformedThisFrame()) << scheme;
    Frame({Touch(1, false)});
    EXPECT_FALSE(mouse.IsPressed());
  }
  // The mask is still Gamepad from the last pass of the loop.
  Frame({Mouse(PlatformEventType::MouseDown, 1)});  // the mouse button belongs to the keyboard scheme
  EXPECT_FALSE(mouse.IsPressed());
}

TEST_F(GameActionsTest, HeldActionAndPausedPlayerMap) {
  bool actionHeld = false;
  // One handler serves both lists: it stores true when called for started and false when called
  // for canceled.
  auto held = [&](const InputActionContext& c) { actionHeld = c.started(); };
  Act("Action").started.Add(held);
  Act("Action").canceled.Add(held);

  Frame({Key("leftCtrl", true)});
  // A frame without events shows that holding needs no repeated key events.
  Frame();
  EXPECT_TRUE(actionHeld);
  Frame({Key("space", true), Key("rightArrow", true)});
  EXPECT_TRUE(Act("Jump").WasPerformedThisFrame());

  player->Disable();
  // No frame runs in between, so Disable itself must have called the canceled handler.
  EXPECT_FALSE(actionHeld);
  // Space is released and pressed again to make a fresh press, which the disabled map has to
  // ignore while escape still reaches UI.
  Frame({Key("space", false), Key("space", true), Key("escape", true)});
  EXPECT_FALSE(Act("Jump").WasPerformedThisFrame());
  EXPECT_EQ(Act("Movement").ReadValue<Vec2>(), Vec2(0, 0));
  EXPECT_TRUE(Act("Cancel").WasPerformedThisFrame());
  // The order matters: with escape released before start goes down, Cancel would drop to zero and
  // then perform again.
  Frame({PadPlug(0, true), PadPress(0, "start", true), Key("escape", false)});
  EXPECT_FALSE(Act("Cancel").WasPerformedThisFrame());  // start took over from escape without a gap
  EXPECT_TRUE(Act("Cancel").IsPressed());
}

}  // namespace
}  // namespace vw
