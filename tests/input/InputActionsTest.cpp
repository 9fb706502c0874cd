/*
 * Drives input actions with hand-made platform events and checks their values, phases and
 * callbacks. The fixture resets the shared InputSystem, parses a small JSON definition and enables
 * its two maps; each Frame call then passes a list of events through the system, after which the
 * test reads the actions or a PhaseLog attached to them. State carries over from frame to frame
 * within a test, so the order of frames and the moment a log is attached decide what is expected.
 * The later tests work without the fixture: they parse faulty definitions and match the error
 * text, or build their own asset.
 */
#include "engine/input/InputActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InputTestEvents.h"
#include "engine/input/InputSystem.h"

namespace vw {
namespace {

using namespace vw::test;

// The tests lean on several details here. The a and d keys and the left stick feed both Move and
// Scroll, so one map can be disabled while the other still responds. Only the Jump bindings carry
// groups, which lets the mask test tell filtered bindings from ungrouped ones.
constexpr const char* kDefinition = R"json({
  "name": "Test Actions",
  "maps": [
    { "name": "Play", "id": "m1",
      "actions": [
        { "name": "Move", "type": "Value", "id": "a1", "expectedControlType": "Vector2" },
        { "name": "Jump", "type": "Button", "id": "a2", "expectedControlType": "Button" }
      ],
      "bindings": [
        { "name": "WASD", "path": "2DVector", "action": "Move", "isComposite": true },
        { "name": "up", "path": "<Keyboard>/w", "action": "Move", "isPartOfComposite": true },
        { "name": "down", "path": "<Keyboard>/s", "action": "Move", "isPartOfComposite": true },
        { "name": "left", "path": "<Keyboard>/a", "action": "Move", "isPartOfComposite": true },
        { "name": "right", "path": "<Keyboard>/d", "action": "Move", "isPartOfComposite": true },
        { "path": "<Gamepad>/leftStick", "action": "Move" },
        { "path": "<Keyboard>/space", "action": "Jump", "groups": "Keys" },
        { "path": "<Gamepad>/buttonSouth", "action": "Jump", "groups": "Pad" }
      ] },
    { "name": "Menu", "id": "m2",
      "actions": [
        { "name": "Scroll", "type": "Value", "expectedControlType": "Axis" },
        { "name": "Press", "type": "Button", "expectedControlType": "Button" }
      ],
      "bindings": [
        { "name": "Keys", "path": "1DAxis", "action": "Scroll", "isComposite": true },
        { "name": "negative", "path": "<Keyboard>/a", "action": "Scroll", "isPartOfComposite": true },
        { "name": "positive", "path": "<Keyboard>/d", "action": "Scroll", "isPartOfComposite": true },
        { "name": "Stick", "path": "1DAxis", "action": "Scroll", "isComposite": true },
        { "name": "negative", "path": "<Gamepad>/leftStick/left", "action": "Scroll", "isPartOfComposite": true },
        { "name": "positive", "path": "<Gamepad>/leftStick/right", "action": "Scroll", "isPartOfComposite": true },
        { "path": "<Touchscreen>/primaryTouch/press", "action": "Press" },
        { "path": "<Mouse>/leftButton", "action": "Press" }
      ] }
  ],
  "controlSchemes": [ { "name": "Keys", "bindingGroup": "Keys" }, { "name": "Pad", "bindingGroup": "Pad" } ]
})json";

// Records the phases an action announces, in order.
struct PhaseLog {
  std::vector<std::string> phases;
  // The handlers capture this, so a log must not be copied or moved once attached: they would go
  // on writing to the original. One log may be attached to several actions and then holds their
  // phases interleaved in the order of the calls.
  void Attach(InputAction& a) {
    auto rec = [this](const InputActionContext& c) { phases.emplace_back(InputActionPhaseName(c.phase)); };
    a.started.Add(rec);
    a.performed.Add(rec);
    a.canceled.Add(rec);
  }
};

using Phases = std::vector<std::string>;

class InputActionsTest : public ::testing::Test {
 protected:
  // The reset comes before the asset is enabled, so no control is held when the maps go live. The
  // pointers taken here stay valid until TearDown destroys the asset.
  void SetUp() override {
    InputSystem::Instance().Reset();
    asset = InputActionAsset::FromJson(kDefinition);
    play = asset->FindActionMap("Play", true);
    menu = asset->FindActionMap("Menu", true);
    move = &(*play)["Move"];
    jump = &(*play)["Jump"];
    scroll = &(*menu)["Scroll"];
    press = &(*menu)["Press"];
    asset->Enable();
  }
  void TearDown() override {
    asset.reset();
    InputSystem::Instance().Reset();
  }

  std::unique_ptr<InputActionAsset> asset;
  InputActionMap* play = nullptr;
  InputActionMap* menu = nullptr;
  InputAction* move = nullptr;
  InputAction* jump = nullptr;
  InputAction* scroll = nullptr;
  InputAction* press = nullptr;
};

TEST_F(InputActionsTest, VectorCompositeIsNormalizedAndOppositeKeysCancel) {
  Frame({Key("w", true), Key("d", true)});
  Vec2 v = move->ReadValue<Vec2>();
  EXPECT_NEAR(v.x, 0.70710678f, 1e-5f);
  EXPECT_NEAR(v.y, 0.70710678f, 1e-5f);
  // Read as a float, a vector action gives its length, which is 1 after normalizing.
  EXPECT_NEAR(move->ReadValue<float>(), 1.0f, 1e-5f);

  Frame({Key("w", false)});
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(1, 0));

  // Attached while Move is already under way, so the log misses the earlier phases and should hold
  // just the cancel.
  PhaseLog log;
  log.Attach(*move);
  // With d still held, a brings the x axis to 1 - 1 = 0, and a value of zero ends the action as a
  // release would.
  Frame({Key("a", true)});
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 0));
  EXPECT_EQ(move->Phase(), InputActionPhase::Waiting);
  EXPECT_EQ(log.phases, (Phases{"Canceled"}));
}

TEST_F(InputActionsTest, PerformedOnlyInTheFrameOfThePress) {
  PhaseLog log;
  log.Attach(*jump);
  Frame({Key("space", true)});
  EXPECT_TRUE(jump->WasPerformedThisFrame());
  EXPECT_TRUE(jump->WasPressedThisFrame());
  EXPECT_TRUE(jump->IsPressed());
  EXPECT_EQ(jump->Phase(), InputActionPhase::Performed);

  // Two more frames pass with space held. The performed flag lasts for a single frame, while the
  // pressed state and the value stay.
  Frame();
  Frame({Key("a", true)});  // unrelated input does not repeat it
  EXPECT_FALSE(jump->WasPerformedThisFrame());
  EXPECT_TRUE(jump->ReadValue<bool>());

  Frame({Key("space", false)});
  EXPECT_TRUE(jump->WasReleasedThisFrame());
  EXPECT_FALSE(jump->WasPerformedThisFrame());
  EXPECT_FALSE(jump->IsPressed());
  EXPECT_EQ(log.phases, (Phases{"Started", "Performed", "Canceled"}));
}

TEST_F(InputActionsTest, TapInsideOneFramePerformsOnce) {
  PhaseLog log;
  log.Attach(*jump);
  // Both edges arrive in one frame. The events are handled one after another, so the full cycle is
  // announced although space is up again by the end, and the per-frame flags remember both edges
  // until the next frame.
  Frame({Key("space", true), Key("space", false)});
  EXPECT_EQ(log.phases, (Phases{"Started", "Performed", "Canceled"}));
  EXPECT_TRUE(jump->WasPerformedThisFrame());
  EXPECT_TRUE(jump->WasReleasedThisFrame());
  EXPECT_FALSE(jump->IsPressed());
  Frame();
  EXPECT_FALSE(jump->WasPerformedThisFrame());
}

TEST_F(InputActionsTest, DisablingAMapCancelsHeldActionsAndReadsNeutral) {
  Frame({Key("w", true), Key("space", true)});
  PhaseLog moveLog, jumpLog;
  moveLog.Attach(*move);
  jumpLog.Attach(*jump);
  // Starts at -1 so that a callback that never ran cannot pass for the expected 0.
  float valueSeenOnCancel = -1;
  move->canceled.Add(
      [&](const InputActionContext& c) { valueSeenOnCancel = c.ReadValue<Vec2>().Magnitude(); });

  // Disable announces the cancel before it returns; no frame is needed. The value already reads as
  // neutral inside that callback.
  play->Disable();
  EXPECT_EQ(moveLog.phases, (Phases{"Canceled"}));
  EXPECT_EQ(jumpLog.phases, (Phases{"Canceled"}));
  EXPECT_EQ(valueSeenOnCancel, 0.0f);
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 0));
  EXPECT_EQ(move->Phase(), InputActionPhase::Disabled);
  EXPECT_FALSE(jump->WasPerformedThisFrame());  // pressed this very frame, but the map is off now
  EXPECT_FALSE(jump->IsPressed());

  // Input while disabled reaches nothing in the map; the other map keeps working.
  Frame({Key("space", false), Key("space", true), Key("d", true)});
  EXPECT_FALSE(jump->WasPerformedThisFrame());
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 0));
  // Still the single cancel from Disable: the new press of space was not announced.
  EXPECT_EQ(jumpLog.phases.size(), 1u);
  // The d key reaches Scroll through the Menu map, which is still enabled.
  EXPECT_EQ(scroll->ReadValue<float>(), 1.0f);

  // Re-enabled with keys still held: values come back, but nothing counts as a fresh press.
  play->Enable();
  // This frame carries no events, so the values can come only from the keys the devices still
  // hold: w and d for Move, space for Jump.
  Frame();
  EXPECT_NEAR(move->ReadValue<Vec2>().x, 0.7071f, 1e-3f);
  EXPECT_TRUE(jump->IsPressed());
  EXPECT_FALSE(jump->WasPerformedThisFrame());
  EXPECT_FALSE(jump->WasPressedThisFrame());
  // Space was already down, so it must be released first for the second event to count as a press.
  Frame({Key("space", false), Key("space", true)});
  EXPECT_TRUE(jump->WasPerformedThisFrame());
}

TEST_F(InputActionsTest, GamepadSouthAndTouchPressReachTheirActions) {
  Frame({PadPlug(3, true), PadPress(3, "buttonSouth", true)});
  EXPECT_TRUE(jump->WasPerformedThisFrame());
  // The control is reported by its path, without the number of the pad that sent it.
  EXPECT_EQ(jump->ActiveControl(), "<Gamepad>/buttonSouth");

  PhaseLog log;
  log.Attach(*press);
  Frame({Touch(7, true, 100, 50)});
  EXPECT_TRUE(press->WasPerformedThisFrame());
  EXPECT_EQ(InputSystem::Instance().Devices().TouchPosition(), Vec2(100, 50));
  // Finger 8 goes down and up while 7 is still down. Its release must not end the press that 7
  // began.
  Frame({Touch(8, true), Touch(8, false)});  // a second finger is not the primary touch
  EXPECT_TRUE(press->IsPressed());
  Frame({Touch(7, false)});
  EXPECT_FALSE(press->IsPressed());
  Frame({Mouse(PlatformEventType::MouseDown, 1, 5, 6)});
  EXPECT_TRUE(press->WasPerformedThisFrame());
  // The second finger added nothing here: the first three phases belong to finger 7 and the last
  // two to the mouse button.
  EXPECT_EQ(log.phases, (Phases{"Started", "Performed", "Canceled", "Started", "Performed"}));
}

TEST_F(InputActionsTest, HotPluggedPadWorksAfterAddAndStopsAfterRemove) {
  Frame({PadPress(1, "buttonSouth", true)});  // not plugged in yet
  EXPECT_FALSE(jump->IsPressed());

  PhaseLog log;
  log.Attach(*jump);
  Frame({PadPlug(1, true), PadPress(1, "buttonSouth", true)});
  EXPECT_TRUE(jump->WasPerformedThisFrame());
  // The button is still down when the pad goes, so the removal has to release it and cancel the
  // action.
  Frame({PadPlug(1, false)});
  EXPECT_FALSE(jump->IsPressed());
  EXPECT_EQ(log.phases, (Phases{"Started", "Performed", "Canceled"}));

  // Events from a removed pad are dropped just like those from one that was never added.
  Frame({PadPress(1, "buttonSouth", true), PadMove(1, "leftStick/x", 1.0f)});
  EXPECT_FALSE(jump->IsPressed());
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 0));

  // Two pads at once: either drives the action; removing one leaves the other.
  Frame({PadPlug(1, true), PadPlug(2, true), PadMove(2, "leftStick/y", 1.0f),
         PadPress(1, "buttonSouth", true)});
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 1));
  EXPECT_TRUE(jump->IsPressed());
  // Only what pad 1 held is released. Move keeps its value because the stick belongs to pad 2.
  Frame({PadPlug(1, false)});
  EXPECT_FALSE(jump->IsPressed());
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 1));
}

TEST_F(InputActionsTest, StickHasASmallDeadZone) {
  // Both deflections lie inside the dead zone, so the value is exactly zero and the action never
  // leaves Waiting.
  Frame({PadPlug(1, true), PadMove(1, "leftStick/x", 0.1f), PadMove(1, "leftStick/y", -0.05f)});
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 0));
  EXPECT_EQ(move->Phase(), InputActionPhase::Waiting);
  Frame({PadMove(1, "leftStick/x", 0.6f), PadMove(1, "leftStick/y", 0)});
  // Past the dead zone the deflection is rescaled, so it grows from 0 at the lower limit to 1 at
  // the upper one instead of jumping.
  EXPECT_NEAR(move->ReadValue<Vec2>().x, (0.6f - kStickDeadZoneMin) / (kStickDeadZoneMax - kStickDeadZoneMin),
              1e-5f);
  // Beyond the upper limit the value is clamped to full deflection, hence the exact comparison
  // with -1.
  Frame({PadMove(1, "leftStick/x", -0.98f)});
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(-1, 0));
}

TEST_F(InputActionsTest, OneDimensionalAxis) {
  struct Case {
    std::vector<std::string> keys;
    float expected;
  };
  for (const Case& c : {Case{{"a"}, -1.0f}, Case{{"d"}, 1.0f}, Case{{"a", "d"}, 0.0f}, Case{{}, 0.0f}}) {
    // Each case releases the keys it pressed, so the next one starts from neutral. The last case
    // has no keys and checks the resting value with two empty frames.
    std::vector<PlatformEvent> down, up;
    for (const std::string& k : c.keys) {
      down.push_back(Key(k, true));
      up.push_back(Key(k, false));
    }
    Frame(down);
    EXPECT_EQ(scroll->ReadValue<float>(), c.expected) << ::testing::PrintToString(c.keys);
    Frame(up);
  }
  // Stick halves give the deflection past the dead zone, with their sign.
  Frame({PadPlug(1, true), PadMove(1, "leftStick/x", -0.525f)});
  // The expected half is (0.525 - min) / (max - min), which is 0.5 only while the two dead zone
  // limits add up to 1.05. Changing either limit can break this line.
  EXPECT_NEAR(scroll->ReadValue<float>(), -0.5f, 1e-5f);
}

TEST_F(InputActionsTest, BindingMaskKeepsUngroupedBindings) {
  // Space is bound in group Keys and is filtered out by this mask, although the device still
  // records it as down.
  asset->SetBindingMask("Pad");
  Frame({Key("space", true), Key("w", true)});
  EXPECT_FALSE(jump->IsPressed());
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 1));  // the composite's parts carry no group
  // Clearing the mask lets the held space key through on the next frame, with no new key event.
  asset->SetBindingMask(std::nullopt);
  Frame();
  EXPECT_TRUE(jump->IsPressed());
  EXPECT_FALSE(jump->WasPerformedThisFrame());  // a mask change is not a press
}

TEST_F(InputActionsTest, FocusLossReleasesEverything) {
  PhaseLog log;
  Frame({Key("w", true), PadPlug(1, true), PadPress(1, "buttonSouth", true)});
  // The logs are attached after the presses, so they hold one cancel for each of the two actions
  // and nothing else.
  log.Attach(*move);
  log.Attach(*jump);
  Frame({Simple(PlatformEventType::FocusLost)});
  EXPECT_EQ(log.phases, (Phases{"Canceled", "Canceled"}));
  // Losing focus releases the pad's controls but does not unplug it.
  EXPECT_EQ(InputSystem::Instance().Devices().Gamepads().size(), 1u);
}

TEST_F(InputActionsTest, SubscribersCanLeaveDuringANotification) {
  int first = 0, second = 0;
  // Declared ahead of the handler and captured by reference, because Add returns the id only after
  // the handler has been built.
  int id = 0;
  id = jump->performed.Add([&](const InputActionContext&) {
    ++first;
    jump->performed.Remove(id);
  });
  jump->performed.Add([&](const InputActionContext& c) {
    ++second;
    EXPECT_TRUE(c.performed());
    EXPECT_EQ(c.action, jump);
  });
  // The first press calls both handlers, and the first one removes itself without making the
  // second miss its turn. The second press calls only the remaining one, giving counts of 1 and 2.
  Frame({Key("space", true), Key("space", false), Key("space", true)});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  // The id has already been removed, so a second removal reports false.
  EXPECT_FALSE(jump->performed.Remove(id));
}

TEST_F(InputActionsTest, CallbackMayDisableItsOwnMap) {
  // The pause menu turns play input off from inside an input callback.
  PhaseLog log;
  log.Attach(*move);
  jump->performed.Add([&](const InputActionContext&) { play->Disable(); });
  // The w key starts Move, space runs the callback that turns the map off and cancels Move, and d
  // then arrives at a disabled map, adding no phase.
  Frame({Key("w", true), Key("space", true), Key("d", true)});
  EXPECT_FALSE(play->Enabled());
  EXPECT_EQ(log.phases, (Phases{"Started", "Performed", "Canceled"}));
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 0));
}

TEST(InputDefinition, RejectsUnknownNamesWithTheirPath) {
  // Wraps the given bindings in a map M with one action A, so whatever is wrong lies in the
  // bindings. Several bindings must be joined by commas in the argument.
  auto definition = [](const std::string& bindings) {
    return R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Value"}], "bindings": [)" +
           bindings + "]}]}";
  };
  auto part = [](const std::string& name, const std::string& path) {
    return R"({"name": ")" + name + R"(", "path": ")" + path +
           R"(", "action": "A", "isPartOfComposite": true})";
  };
  struct Case {
    std::string bindings;
    std::string expected;
  };
  // Each expected text is only a fragment of the message, searched for with find, so the wording
  // around it may change.
  const Case cases[] = {
      {R"({"path": "<Keyboard>/notAKey", "action": "A"})", "unknown control path \"<Keyboard>/notAKey\""},
      {R"({"path": "<Joystick>/trigger", "action": "A"})", "\"<Joystick>/trigger\""},
      {R"({"path": "<Gamepad>/leftStick/sideways", "action": "A"})", "\"<Gamepad>/leftStick/sideways\""},
      {R"({"path": "3DVector", "action": "A", "isComposite": true})", "unknown composite \"3DVector\""},
      {R"({"path": "2DVector", "action": "A", "isComposite": true},)" + part("forward", "<Keyboard>/w"),
       "unknown part \"forward\" of composite \"2DVector\" (path \"<Keyboard>/w\")"},
      {R"({"path": "1DAxis", "action": "A", "isComposite": true},)" + part("up", "<Keyboard>/w"),
       "unknown part \"up\" of composite \"1DAxis\""},
      {R"({"path": "2DVector", "action": "A", "isComposite": true},)" + part("up", "<Keyboard>/ww"),
       "unknown control path \"<Keyboard>/ww\""},
      {part("up", "<Keyboard>/w"), "\"<Keyboard>/w\" does not follow a composite"},
      {R"({"path": "<Keyboard>/w", "action": "B"})", "unknown action \"B\""},
  };
  for (const Case& c : cases) {
    try {
      InputActionAsset::FromJson(definition(c.bindings));
      // Reached only when the parser did not throw. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "accepted: " << c.bindings;
    } catch (const InputDefinitionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      // The message must also say where the bad entry is, by map and binding.
      EXPECT_NE(std::string(e.what()).find("map \"M\", binding"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(InputActionAsset::FromJson("{\"maps\": [ }"), InputDefinitionError);
  EXPECT_THROW(
      InputActionAsset::FromJson(R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Hold"}]}]})"),
      InputDefinitionError);
}

TEST(InputDefinition, EveryListedControlPathParses) {
  // Ties the published list to the parser: a path added to the list without parser support fails
  // here by name.
  for (const std::string& path : SupportedControlPaths()) EXPECT_TRUE(ParseControlPath(path)) << path;
  // The device must stand in angle brackets with its exact case and be followed by a control.
  EXPECT_FALSE(ParseControlPath("<Keyboard>"));
  EXPECT_FALSE(ParseControlPath("<keyboard>/w"));
  EXPECT_FALSE(ParseControlPath("Keyboard/w"));
}

}  // namespace
}  // namespace vw

namespace vw {
namespace {

TEST(InputPassThrough, PerformsOnEveryChangeIncludingBackToZero) {
  // There is no fixture here, so the test resets the shared system itself, both before and after.
  InputSystem::Instance().Reset();
  auto asset = InputActionAsset::FromJson(R"({"maps": [{"name": "M",
      "actions": [{"name": "Trigger", "type": "PassThrough", "expectedControlType": "Axis"}],
      "bindings": [{"path": "<Gamepad>/rightTrigger", "action": "Trigger"}]}]})");
  InputAction& trigger = *asset->FindAction("M/Trigger", true);
  std::vector<float> seen;
  trigger.performed.Add([&](const InputActionContext& c) { seen.push_back(c.ReadValue<float>()); });
  // A handler that fails the test when called, since no call to it is expected.
  trigger.started.Add([&](const InputActionContext&) { ADD_FAILURE() << "pass-through never starts"; });
  asset->Enable();
  test::Frame({test::PadPlug(1, true), test::PadMove(1, "rightTrigger", 0.25f),
               test::PadMove(1, "rightTrigger", 0.25f), test::PadMove(1, "rightTrigger", 0.75f),
               test::PadMove(1, "rightTrigger", 0)});
  // Four moves give three calls: the repeated 0.25 is no change, while the return to 0 is one. All
  // arrive in one frame, so changes are announced event by event and not once per frame.
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 0.0f}));
  EXPECT_TRUE(trigger.WasPerformedThisFrame());
  EXPECT_EQ(trigger.Phase(), InputActionPhase::Waiting);
  asset.reset();
  InputSystem::Instance().Reset();
}

}  // namespace
}  // namespace vw
