// Buttons, toggles, sliders and bindings driven by mouse, touch, keys and pads.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Serialization.h"

namespace vw::uitest {

// The bindings in the JSON scenes find their methods by these strings. A method missing from this
// list cannot be bound by name, even if the class has it.
VW_REGISTER(UiProbe) {
  t.State("hits", &UiProbe::hits)
      .Method("Hit", &UiProbe::Hit)
      .Method("TakeInt", &UiProbe::TakeInt)
      .Method("TakeFloat", &UiProbe::TakeFloat)
      .Method("TakeBool", &UiProbe::TakeBool)
      .Method("TakeButton", &UiProbe::TakeButton)
      .Method("Down", &UiProbe::Down)
      .Method("Up", &UiProbe::Up);
}

namespace {

using T = PlatformEventType;

// A column of three buttons at canvas y 700, 500, 300 (centre x 960), each bound to the probe,
// and an image over the lowest one that takes no touches.
const char* kMenu = R"({"objects": [
  {"id": 1, "name": "Probe", "components": [{"type": "UiProbe"}]},
  {"id": 2, "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": 10, "name": "Play", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 160], "sizeDelta": [400, 100]},
      {"type": "Image", "color": [0.2, 0.3, 0.4, 1]},
      {"type": "Button", "onClick": [
        {"target": 1, "component": "UiProbe", "method": "Hit"},
        {"target": 1, "method": "TakeInt", "argument": 3},
        {"target": 1, "component": "UiProbe", "method": "TakeButton", "argument": {"id": 10}}]}],
     "children": [{"name": "Label", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Text", "text": "Play", "alignment": "MiddleCenter"}]}]},
    {"id": 11, "name": "Options", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -40], "sizeDelta": [400, 100]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": 1, "method": "TakeInt", "argument": 10}]}]},
    {"id": 12, "name": "Quit", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -240], "sizeDelta": [400, 100]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": 1, "method": "TakeInt", "argument": 100}]}]},
    {"id": 13, "name": "Veil", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -240], "sizeDelta": [600, 300]},
      {"type": "Image", "color": [0, 0, 0, 0.5], "raycastTarget": false}]}
  ]}
]})";

// Runs the tests on small scenes given as JSON. Probe() looks the object up by name at each call,
// so a scene used with it needs an object called Probe that carries a UiProbe.
class UiControls : public UiFixture {
 protected:
  UiProbe* Probe() { return Get<UiProbe>("Probe"); }
};

TEST_F(UiControls, MouseClickOnAButtonCallsItsBindingsWithTheirArguments) {
  Load(kMenu);
  Click(Centre("Canvas/Play/Label"));  // the label is hit and the press rises to the button
  EXPECT_EQ(Probe()->hits, 1);
  // ints adds up the arguments it receives. The menu's buttons send 3, 10 and 100, so the total
  // shows which of them were clicked and how often.
  EXPECT_EQ(Probe()->ints, 3);
  // The argument is the button with id 10, and the probe notes the name of its object.
  EXPECT_EQ(Probe()->lastName, "Play");
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Play"));

  // Outside every button nothing is called.
  Click({20, 20});
  EXPECT_EQ(Probe()->hits, 1);

  // Pressed on one button and released on another: no click at all.
  Frame({Mouse(T::MouseDown, Centre("Canvas/Play"))});
  Frame({Mouse(T::MouseUp, Centre("Canvas/Options"))});
  EXPECT_EQ(Probe()->hits, 1);
  // Had the release counted as a click on Options, its 10 would have been added here.
  EXPECT_EQ(Probe()->ints, 3);

  // A button that cannot be used takes the press but calls nothing.
  Get<Button>("Canvas/Play")->interactable = false;
  Click(Centre("Canvas/Play"));
  EXPECT_EQ(Probe()->hits, 1);
}

TEST_F(UiControls, TouchesGoThroughAnImageThatTakesNoTouchesAndAreStoppedByOneThatDoes) {
  Load(kMenu);
  // Veil is centred on the same spot and measures 600 by 300 against the button's 400 by 100, so a
  // touch here is under it wherever it falls on Quit.
  Vec2 quit = Centre("Canvas/Quit");
  Frame({Touch(T::TouchDown, 0, quit)});
  Frame({Touch(T::TouchUp, 0, quit)});
  EXPECT_EQ(Probe()->ints, 100);

  Get<Image>("Canvas/Veil")->raycastTarget = true;
  Frame({Touch(T::TouchDown, 0, quit)});
  Frame({Touch(T::TouchUp, 0, quit)});
  // A second touch that got through would have made this 200.
  EXPECT_EQ(Probe()->ints, 100);
  EXPECT_EQ(Events().Raycast(quit)->gameObject, Obj("Canvas/Veil"));
}

TEST_F(UiControls, ArrowsMoveTheSelectionByGeometryAndSubmitPressesIt) {
  Load(kMenu);
  // Nothing selected: the first move only picks the top control.
  Frame({Key(T::KeyDown, "downArrow")});
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Play"));
  // Released so that the next KeyDown is a new press and not a key still held.
  Frame({Key(T::KeyUp, "downArrow")});

  // A press and release within one frame still counts as one step.
  Frame({Key(T::KeyDown, "downArrow"), Key(T::KeyUp, "downArrow")});
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Options"));
  Frame({Key(T::KeyDown, "enter")});
  EXPECT_EQ(Probe()->ints, 10);
  EXPECT_TRUE(Events().SubmitThisFrame());

  // Gamepad: d-pad down, then the stick up, then south presses.
  Frame({Pad(T::PadButtonDown, "dpad/down"), Pad(T::PadButtonUp, "dpad/down")});
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Quit"));
  Frame({Pad(T::PadButtonDown, "dpad/down"), Pad(T::PadButtonUp, "dpad/down")});
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Quit")) << "nothing lies below the last button";
  // Positive y is up, so the selection goes back from Quit to Options.
  Frame({Pad(T::PadAxis, "leftStick/y", 0.9f)});
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Options"));
  Frame({Pad(T::PadAxis, "leftStick/y", 0.8f)});  // still up: no second step
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Options"));
  // The stick returns to the centre before south is pressed, so the selection stays on Options and
  // its 10 is added a second time.
  Frame({Pad(T::PadAxis, "leftStick/y", 0.0f), Pad(T::PadButtonDown, "buttonSouth")});
  EXPECT_EQ(Probe()->ints, 20);

  // Escape is reported as cancel and presses nothing.
  Frame({Key(T::KeyDown, "escape")});
  EXPECT_TRUE(Events().CancelThisFrame());
  EXPECT_EQ(Probe()->ints, 20);
}

TEST_F(UiControls, AHeldDirectionRepeatsAfterTheDelay) {
  Load(kMenu);
  Events().SetSelected(Obj("Canvas/Play"));
  // No KeyUp follows in this test, so the key counts as held through the frames below.
  Frame({Key(T::KeyDown, "downArrow")});
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Options"));
  Frames(20);  // a third of a second: below the half-second delay
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Options"));
  // At 60 frames a second the key has now been held for 32 frames after the press, about 0.53
  // seconds, which is past the delay.
  Frames(12);
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Quit"));
}

TEST_F(UiControls, ExplicitNavigationFollowsItsReferences) {
  Load(kMenu);
  auto* play = Get<Button>("Canvas/Play");
  play->navigation = NavigationMode::Explicit;
  // Options lies between the two, so navigation by geometry would have stopped there; reaching
  // Quit shows that the reference decides.
  play->selectOnDown = Get<Button>("Canvas/Quit");
  Events().SetSelected(play->gameObject);
  Frame({Key(T::KeyDown, "downArrow")});
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Quit"));
}

TEST_F(UiControls, SelectionSkipsControlsThatCannotBeUsed) {
  Load(kMenu);
  // Options is the nearest control below Play, and being unusable it must be passed over rather
  // than end the move.
  Get<Button>("Canvas/Options")->interactable = false;
  Events().SetSelected(Obj("Canvas/Play"));
  Frame({Key(T::KeyDown, "downArrow")});
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Quit"));
}

TEST_F(UiControls, ClickCommandPressesAControlByPath) {
  Load(kMenu);
  // The command carries a path in its text and no position, so it does not depend on where the
  // control lies on the screen.
  PlatformEvent e;
  e.type = T::Command;
  e.control = "click";
  e.text = "Canvas/Options";
  Frame({e});
  EXPECT_EQ(Probe()->ints, 10);

  // Covered by a graphic that takes touches: the click still reaches the control.
  Get<Image>("Canvas/Veil")->raycastTarget = true;
  e.text = "Canvas/Quit";
  Frame({e});
  // 10 from Options and 100 from Quit.
  EXPECT_EQ(Probe()->ints, 110);

  // A path to nothing, or to an inactive control, does nothing.
  e.text = "Canvas/Nowhere";
  Frame({e});
  Obj("Canvas/Play")->SetActive(false);
  e.text = "Canvas/Play";
  Frame({e});
  // Play is the button that calls Hit, so a click on it while inactive would show up here.
  EXPECT_EQ(Probe()->hits, 0);
  EXPECT_EQ(Probe()->ints, 110);
}

TEST_F(UiControls, TwoFingersHoldTwoControlsAtOnce) {
  // Both images have an alpha of 0 and still take touches. The two triggers report to the same
  // probe, so its counters show how many controls are held and released, not which.
  Load(R"({"objects": [
    {"id": 1, "name": "Probe", "components": [{"type": "UiProbe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Left", "components": [
        {"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [200, 200]},
        {"type": "Image", "color": [1, 1, 1, 0]},
        {"type": "EventTrigger", "pointerDown": [{"target": 1, "method": "Down"}],
                                 "pointerUp": [{"target": 1, "method": "Up"}]}]},
      {"name": "Right", "components": [
        {"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [200, 200]},
        {"type": "Image", "color": [1, 1, 1, 0]},
        {"type": "EventTrigger", "pointerDown": [{"target": 1, "method": "Down"}],
                                 "pointerUp": [{"target": 1, "method": "Up"}]}]}]}]})");
  Vec2 l = Centre("Canvas/Left"), r = Centre("Canvas/Right");
  Frame({Touch(T::TouchDown, 0, l)});
  Frame({Touch(T::TouchDown, 1, r)});
  // The second finger's press must arrive while the first is still down, and must not release it.
  EXPECT_EQ(Probe()->downs, 2);
  EXPECT_EQ(Probe()->ups, 0);
  // The small move stays well inside the 200 by 200 control. Lifting finger 0 releases Left alone;
  // Right stays held by finger 1.
  Frame({Touch(T::TouchMove, 0, l + Vec2{4, 3}), Touch(T::TouchUp, 0, l + Vec2{4, 3})});
  EXPECT_EQ(Probe()->ups, 1);
  Frame({Touch(T::TouchUp, 1, r)});
  EXPECT_EQ(Probe()->ups, 2);
  // A release with no press before it changes nothing.
  Frame({Touch(T::TouchUp, 5, r)});
  EXPECT_EQ(Probe()->ups, 2);
}

// A horizontal slider at half its range. It refers to its fill and handle by the ids 7 and 8, and
// both areas stretch over the full slider, so a fraction of the track's width equals the value.
// The images are on the fill and the handle; the slider's own object has none.
const char* kSlider = R"({"objects": [
  {"id": 1, "name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": 5, "name": "Volume", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 40]},
      {"type": "Slider", "value": 0.5, "fillRect": 7, "handleRect": 8,
       "onValueChanged": [{"target": 1, "method": "TakeFloat"}]}],
     "children": [
      {"name": "Fill Area", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"id": 7, "name": "Fill", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
      {"name": "Handle Area", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"id": 8, "name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [40, 60]}, {"type": "Image"}]}]}]}]}]})";

TEST_F(UiControls, SliderFollowsADragAndTheKeysAndReportsItsValue) {
  Load(kSlider);
  auto* slider = Get<Slider>("Canvas/Volume");
  // Positions below are worked out from this rectangle in screen space, so they hold whatever
  // scale the canvas has.
  Rect track = Get<RectTransform>("Canvas/Volume/Handle Area")->ScreenRect();
  // The handle and fill show the value.
  EXPECT_NEAR(Centre("Canvas/Volume/Handle Area/Handle").x, track.x + track.width * 0.5f, 0.01f);
  EXPECT_NEAR(Get<RectTransform>("Canvas/Volume/Fill Area/Fill")->ScreenRect().width, track.width * 0.5f,
              0.01f);

  // Grab the handle and drag it to three quarters.
  Vec2 handle = Centre("Canvas/Volume/Handle Area/Handle") + Vec2{5, 0};
  Frame({Mouse(T::MouseDown, handle)});
  // The press is 5 to the right of the handle's centre. That offset is kept during the drag
  // instead of being taken as a new value.
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f) << "grabbing the handle does not make it jump";
  // A quarter of the track to the right takes 0.5 to 0.75. The 30 in y shows that movement across
  // the track has no effect.
  Vec2 to = handle + Vec2{track.width * 0.25f, 30};
  Frame({Mouse(T::MouseMove, handle + Vec2{20, 0}), Mouse(T::MouseMove, to)});
  Frame({Mouse(T::MouseUp, to)});
  EXPECT_NEAR(slider->Value(), 0.75f, 1e-4f);
  EXPECT_NEAR(Get<UiProbe>("Probe")->lastFloat, 0.75f, 1e-4f);

  // Pressing the track jumps there; dragging past the end stops at the maximum.
  Frame({Mouse(T::MouseDown, {track.x + track.width * 0.1f, track.y + track.height * 0.5f})});
  EXPECT_NEAR(slider->Value(), 0.1f, 1e-4f);
  Frame({Mouse(T::MouseMove, {track.XMax() + 300, track.y})});
  Frame({Mouse(T::MouseUp, {track.XMax() + 300, track.y})});
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);

  // Selected, left and right step by a tenth; up and down still navigate.
  int calls = Get<UiProbe>("Probe")->floatCalls;
  Frame({Key(T::KeyDown, "leftArrow"), Key(T::KeyUp, "leftArrow")});
  Frame({Key(T::KeyDown, "leftArrow"), Key(T::KeyUp, "leftArrow")});
  // Two steps from the maximum: 1.0, 0.9, 0.8.
  EXPECT_NEAR(slider->Value(), 0.8f, 1e-4f);
  EXPECT_EQ(Get<UiProbe>("Probe")->floatCalls, calls + 2);
  Frame({Key(T::KeyDown, "rightArrow"), Key(T::KeyUp, "rightArrow")});
  Frame({Key(T::KeyDown, "rightArrow"), Key(T::KeyUp, "rightArrow")});
  // The first two presses go to 0.9 and 1.0. This third one finds the value at its maximum, so it
  // adds no call: 2 to the left and 2 to the right make 4.
  Frame({Key(T::KeyDown, "rightArrow"), Key(T::KeyUp, "rightArrow")});
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
  EXPECT_EQ(Get<UiProbe>("Probe")->floatCalls, calls + 4) << "no event when the value stays at the end";

  // Code sets it without an event, and whole numbers round.
  slider->SetValueWithoutNotify(0.25f);
  EXPECT_EQ(Get<UiProbe>("Probe")->floatCalls, calls + 4);
  // Raised before the value is set, since with the old maximum of 1 the 3.6 would be cut down
  // before it could show any rounding.
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  slider->SetValue(3.6f);
  EXPECT_FLOAT_EQ(slider->Value(), 4.0f);
}

TEST_F(UiControls, ToggleFlipsOnClickAndSubmitAndAGroupKeepsOneOn) {
  // A and B share the ToggleGroup on the canvas, and Free belongs to no group. A and Free report
  // to the probe while B has no binding, so boolCalls leaves B's changes out.
  Load(R"({"objects": [
    {"id": 1, "name": "Probe", "components": [{"type": "UiProbe"}]},
    {"id": 2, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "ToggleGroup"}], "children": [
      {"name": "A", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 100]}, {"type": "Image"},
        {"type": "Toggle", "isOn": true, "graphic": 20, "group": 2,
         "onValueChanged": [{"target": 1, "method": "TakeBool"}]}],
       "children": [{"id": 20, "name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
      {"name": "B", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -100]}, {"type": "Image"},
        {"type": "Toggle", "isOn": false, "group": 2}]},
      {"name": "Free", "components": [
        {"type": "RectTransform", "anchoredPosition": [400, 0]}, {"type": "Image"},
        {"type": "Toggle", "isOn": false, "onValueChanged": [{"target": 1, "method": "TakeBool"}]}]}]}]})");
  auto* a = Get<Toggle>("Canvas/A");
  auto* b = Get<Toggle>("Canvas/B");
  auto* free = Get<Toggle>("Canvas/Free");
  auto* probe = Get<UiProbe>("Probe");

  Click(Centre("Canvas/Free"));
  EXPECT_TRUE(free->IsOn());
  EXPECT_TRUE(probe->lastBool);
  // Space works here as one of the default submit keys.
  Frame({Key(T::KeyDown, "space")});  // the clicked toggle is selected: space flips it back
  EXPECT_FALSE(free->IsOn());
  EXPECT_FALSE(probe->lastBool);
  EXPECT_EQ(probe->boolCalls, 2);

  // In the group: turning B on turns A off (and hides A's check mark); A cannot be switched off alone.
  Click(Centre("Canvas/A"));
  EXPECT_TRUE(a->IsOn());
  Click(Centre("Canvas/B"));
  EXPECT_TRUE(b->IsOn());
  EXPECT_FALSE(a->IsOn());
  EXPECT_FALSE(Get<Image>("Canvas/A/Check")->Enabled());
  // Two calls came from Free and one from A being switched off by B. The click that left A on
  // added none.
  EXPECT_EQ(probe->boolCalls, 3);
}

TEST_F(UiControls, ACopiedButtonKeepsItsBindingsAndPointsItsOwnArgumentAtTheCopy) {
  Load(kMenu);
  // References inside the copied tree must move to the copy, while those leading out of it, such
  // as the probe as target, stay as they are.
  GameObject* copy = Instantiate(Obj("Canvas/Play"), Obj("Canvas")->transform);
  // Renamed so that both the path lookups and the name the probe reports can tell the copy from
  // the original.
  copy->name = "Again";
  // Play lies at y 160 and is 100 high, so at 400 the copy is clear of it and the click can reach
  // just one of them.
  Get<RectTransform>("Canvas/Again")->anchoredPosition = {0, 400};
  Frame();
  Click(Centre("Canvas/Again"));
  EXPECT_EQ(Probe()->hits, 1);
  // The original's argument was its own button. Reading "Play" here would mean that the copy still
  // pointed at the original.
  EXPECT_EQ(Probe()->lastName, "Again");
}

TEST_F(UiControls, SubmitKeysCanBeChosen) {
  Load(kMenu);
  Events().SetSelected(Obj("Canvas/Options"));
  // Assigning the list replaces the defaults, so space stops submitting although it does so in the
  // toggle test.
  Events().submitKeys = {"enter"};
  Frame({Key(T::KeyDown, "space")});
  EXPECT_EQ(Probe()->ints, 0);
  Frame({Key(T::KeyDown, "enter")});
  EXPECT_EQ(Probe()->ints, 10);
}

TEST_F(UiControls, ButtonStatesTintTheTargetGraphic) {
  Load(kMenu);
  auto* play = Get<Button>("Canvas/Play");
  // The scene names no target graphic, so the button has to have found one itself. The colour
  // checked at the end is that of the Image on Play.
  Graphic* g = play->targetGraphic;
  ASSERT_NE(g, nullptr);
  Frame({Mouse(T::MouseMove, Centre("Canvas/Play"))});
  EXPECT_EQ(g->tint, play->highlightedColor);
  Frame({Mouse(T::MouseDown, Centre("Canvas/Play"))});
  EXPECT_EQ(g->tint, play->pressedColor);
  // The press selected the button, so when the pointer leaves it goes to the selected tint and not
  // back to the normal one.
  Frame({Mouse(T::MouseUp, Centre("Canvas/Play")), Mouse(T::MouseMove, {5, 5})});
  EXPECT_EQ(g->tint, play->selectedColor);
  play->interactable = false;
  Frame();
  // The button is still selected, so this also shows that the disabled tint takes precedence.
  EXPECT_EQ(g->tint, play->disabledColor);
  // The state colours go into tint, a field separate from color, so a change of state cannot lose
  // what the scene file set.
  EXPECT_EQ(g->color, (Color{0.2f, 0.3f, 0.4f, 1})) << "the designer colour is left alone";
}

TEST(UiBindings, BadBindingsAreRejectedWithTheReason) {
  Engine engine;
  GameObject* probe = engine.CreateGameObject("Probe");
  probe->AddComponent<UiProbe>();
  // What the scene loader does with a field: read it, then resolve references once all exist.
  auto fails = [&](const std::string& binding) {
    LoadContext ctx;
    // Stands in for a loaded scene with one object, so target 1 is the probe and another id leads
    // nowhere.
    ctx.ids[1] = probe;
    UiEvent<> ev;
    try {
      // An event field is a list of bindings, hence the brackets around the single one under test.
      FieldCodec<UiEvent<>>::Read(Json::parse("[" + binding + "]"), ev, ctx);
      for (auto& fix : ctx.fixups) fix();
    } catch (const FieldError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_NE(fails(R"({"target": 1, "method": "Nope"})").find("Nope"), std::string::npos);
  EXPECT_NE(fails(R"({"target": 1, "component": "Nothing", "method": "Hit"})").find("Nothing"),
            std::string::npos);
  // Button is a known component type, unlike Nothing above, but the probe's object does not carry
  // one; the two mistakes get different messages.
  EXPECT_NE(fails(R"({"target": 1, "component": "Button", "method": "Press"})").find("has no Button"),
            std::string::npos);
  EXPECT_NE(fails(R"({"target": 1, "method": "Hit", "argument": 2})").find("takes no argument"),
            std::string::npos);
  EXPECT_NE(fails(R"({"target": 1, "method": "TakeInt"})").find("needs an"), std::string::npos);
  EXPECT_NE(fails(R"({"target": 9, "method": "Hit"})").find("no object has id 9"), std::string::npos);
  EXPECT_NE(fails(R"({"target": 1, "method": "Hit", "extra": 0})").find("extra"), std::string::npos);
  // The same binding without a fault passes, so the failures above come from the one part changed
  // in them.
  EXPECT_EQ(fails(R"({"target": 1, "method": "Hit"})"), "");
}

TEST(UiBindings, CodeListenersRunAfterTheBindingsAndATargetThatIsGoneIsSkipped) {
  Engine engine;
  UiEvent<float> ev;
  std::vector<float> seen;
  int id = ev.AddListener([&](float v) { seen.push_back(v); });
  ev.Invoke(0.5f);
  ev.RemoveListener(id);
  ev.Invoke(0.7f);
  // The listener was removed before 0.7 was sent, so that value must be missing.
  EXPECT_EQ(seen, std::vector<float>{0.5f});

  GameObject* go = engine.CreateGameObject("P");
  auto* probe = go->AddComponent<UiProbe>();
  UiBinding b;
  b.target = go;
  // No argument is set, so the method receives the value given to Invoke.
  b.method = "TakeFloat";
  ev.bindings.push_back(b);
  ev.Invoke(0.25f);
  EXPECT_FLOAT_EQ(probe->lastFloat, 0.25f);
  Destroy(go);
  // A frame runs so that the destruction is carried out before the next Invoke. The binding stays
  // in the list with its target gone, and probe must not be used from here on.
  engine.RunFrame(1.0 / 60);
  ev.Invoke(0.3f);  // nothing to call, nothing breaks
}

}  // namespace
}  // namespace vw::uitest
