/*
 * Drives Animator through whole engine frames, using controllers written as inline JSON, and
 * checks the resulting states, parameters and animated values. The fixture's Make parses a
 * controller and attaches an Animator to root_, and Frames then steps the engine by 0.125 seconds
 * a time, so eight frames fill a one-second state. Parameters are set between frames and take
 * effect when the next frame runs. Evidence comes back three ways: the animator's getters, the
 * objects that tracks write to, and two logs, one of state entries and exits and one of engine
 * messages.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"

namespace vw {

// A component with a few plain fields for generic field tracks.
class AnimProbe : public Behaviour {
  VW_COMPONENT(AnimProbe, Behaviour)
 public:
  float glow = 0;
  int count = 0;
  Color tint;
  std::string label;
};

VW_REGISTER(AnimProbe) {
  // Track JSON finds these fields by the strings given here, so renaming one breaks the tracks
  // that use it. The four types cover interpolated, rounded, stepped and per-channel values.
  t.Field("glow", &AnimProbe::glow)
      .Field("count", &AnimProbe::count)
      .Field("label", &AnimProbe::label)
      .Field("tint", &AnimProbe::tint);
}

// Records every entry and exit, by the tag the controller gives it.
class RecordEntries : public StateMachineBehaviour {
  VW_STATE_BEHAVIOUR(RecordEntries)
 public:
  std::string tag;
  // Static, so all instances write to one list and the order across states can be checked. It
  // outlives a single test and has to be cleared before use.
  static inline std::vector<std::string> log;
  void OnStateEnter(Animator&, const StateInfo& state) override {
    log.push_back("enter " + tag + " " + state.name);
  }
  void OnStateExit(Animator&, const StateInfo& state) override {
    log.push_back("exit " + tag + " " + state.name);
  }
};

VW_REGISTER_STATE_BEHAVIOUR(RecordEntries) {
  // Lets a controller set the tag with a "tag" key beside "type", which tells apart behaviours
  // attached to different states.
  t.Field("tag", &RecordEntries::tag);
}

namespace {

class AnimatorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordEntries::log.clear();
    // Keeps warnings and errors but drops Info, so tests can count exact messages. The text is
    // copied out of the string_view into logged_.
    logId_ = Log::AddListener([this](LogLevel level, std::string_view m) {
      if (level != LogLevel::Info) logged_.emplace_back(m);
    });
    root_ = engine_.CreateGameObject("Girl");
  }
  // The listener captures this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { Log::RemoveListener(logId_); }

  // An animator on root_ running the given controller JSON.
  Animator* Make(const std::string& json) {
    std::string error;
    auto c = AnimatorController::Parse(Json::parse(json), "test.controller.json", error);
    EXPECT_TRUE(c) << error;
    // Attaches to whatever root_ points at now. Tests that need a second animator first point
    // root_ at a new object.
    auto* a = root_->AddComponent<Animator>();
    a->SetController(c);
    return a;
  }
  // 0.125 is an exact binary fraction, so sums of frame times carry no rounding error and a
  // threshold such as 0.5 is met exactly on the fourth frame.
  void Frames(int n, double dt = 0.125) {
    for (int i = 0; i < n; ++i) engine_.RunFrame(dt);
  }
  // The name matters: track paths such as "Arm/Hand" are built from the names given here.
  GameObject* Child(const std::string& name, GameObject* parent) {
    return engine_.CreateGameObject(name, parent->transform);
  }

  Engine engine_;
  GameObject* root_ = nullptr;
  std::vector<std::string> logged_;
  int logId_ = 0;
};

// Three states in a row, each step taken by the same trigger.
const char* kTriggerChain = R"({
  "parameters": [{"name": "go", "type": "trigger"}, {"name": "ready", "type": "bool"}],
  "states": [
    {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "go"},
                                                             {"parameter": "ready", "mode": "true"}]}]},
    {"name": "B", "transitions": [{"to": "C", "conditions": [{"parameter": "go"}]}]},
    {"name": "C"}]})";

// One trigger must move the chain one step. "go" waits while "ready" is false, is cleared when A
// -> B is taken, and so cannot also carry B -> C on a later frame.
TEST_F(AnimatorFixture, TriggerStaysSetUntilATransitionTakesItAndIsTakenOnce) {
  Animator* a = Make(kTriggerChain);
  a->SetTrigger("go");
  Frames(3);
  EXPECT_EQ(a->CurrentStateName(), "A") << "the transition also needs ready";
  EXPECT_TRUE(a->GetBool("go")) << "an untaken trigger stays set";
  a->SetBool("ready", true);
  Frames(1);
  EXPECT_EQ(a->CurrentStateName(), "B");
  EXPECT_FALSE(a->GetBool("go"));
  Frames(3);
  EXPECT_EQ(a->CurrentStateName(), "B") << "B -> C would take the same trigger, but it was consumed";
  a->SetTrigger("go");
  // Reset before a frame has run, so the trigger is never seen and B stays current.
  a->ResetTrigger("go");
  Frames(1);
  EXPECT_EQ(a->CurrentStateName(), "B");
  a->SetTrigger("go");
  Frames(1);
  EXPECT_EQ(a->CurrentStateName(), "C");
}

struct ConditionCase {
  const char* type;
  const char* mode;
  const char* value;  // JSON threshold, or "" for none
  // A plain function pointer, so the lambdas in the table must capture nothing.
  void (*set)(Animator&);
  bool taken;
};

// Builds a two-state controller per row and checks whether a single frame moves it from A to B.
// The rows at exactly 0.5 and 2 pin greater and less as strict comparisons.
TEST_F(AnimatorFixture, ConditionsCompareParameters) {
  const ConditionCase cases[] = {
      {"bool", "true", "", [](Animator& a) { a.SetBool("p", true); }, true},
      {"bool", "true", "", [](Animator& a) { a.SetBool("p", false); }, false},
      {"bool", "false", "", [](Animator& a) { a.SetBool("p", false); }, true},
      {"float", "greater", "0.5", [](Animator& a) { a.SetFloat("p", 0.6f); }, true},
      {"float", "greater", "0.5", [](Animator& a) { a.SetFloat("p", 0.5f); }, false},
      {"float", "less", "0.5", [](Animator& a) { a.SetFloat("p", -3.0f); }, true},
      {"float", "less", "0.5", [](Animator& a) { a.SetFloat("p", 0.5f); }, false},
      {"int", "equals", "2", [](Animator& a) { a.SetInteger("p", 2); }, true},
      {"int", "equals", "2", [](Animator& a) { a.SetInteger("p", 3); }, false},
      {"int", "notEquals", "2", [](Animator& a) { a.SetInteger("p", 3); }, true},
      {"int", "greater", "2", [](Animator& a) { a.SetInteger("p", 2); }, false},
      {"int", "less", "2", [](Animator& a) { a.SetInteger("p", 1); }, true},
  };
  for (const ConditionCase& c : cases) {
    // An empty string's first character is the terminator, so bool rows get no "value" key at all.
    std::string value = *c.value ? std::string(", \"value\": ") + c.value : "";
    // The defaults make a lost setter visible in several rows: a float starts at 1, which is
    // greater than 0.5, so the row that sets 0.5 and expects no transition would fail if the set
    // did nothing.
    std::string json = std::string(R"({"parameters": [{"name": "p", "type": ")") + c.type +
                       R"(", "default": )" + (std::string(c.type) == "bool" ? "true" : "1") +
                       R"(}], "states": [{"name": "A", "transitions": [{"to": "B", "conditions": [
                       {"parameter": "p", "mode": ")" +
                       c.mode + "\"" + value + R"(}]}]}, {"name": "B"}]})";
    // Make uses root_, so it is swapped for a fresh object and then put back. This gives each row
    // its own animator.
    GameObject* holder = root_;
    root_ = engine_.CreateGameObject(std::string(c.type) + " " + c.mode);
    Animator* a = Make(json);
    root_ = holder;
    c.set(*a);
    Frames(1);
    EXPECT_EQ(a->CurrentStateName(), c.taken ? "B" : "A") << c.type << " " << c.mode << " " << c.value;
  }
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(logged_.empty()) << logged_.front();
}

// Without a condition the exit is taken once 0.5 is reached, on the fourth frame. With one, the
// condition must hold as the exit time is passed; being true later in the same loop is not enough,
// and the next chance comes one loop on, at 1.25.
TEST_F(AnimatorFixture, ExitTimeInANonLoopingAndALoopingState) {
  Animator* a = Make(R"({
    "parameters": [{"name": "leave", "type": "bool"}],
    "states": [
      {"name": "Once", "loop": false, "transitions": [{"to": "Loop", "exitTime": 0.5}]},
      {"name": "Loop", "transitions": [{"to": "Done", "exitTime": 0.25,
                                        "conditions": [{"parameter": "leave", "mode": "true"}]}]},
      {"name": "Done"}]})");
  Frames(3);  // 0.375 of the one-second state
  EXPECT_EQ(a->CurrentStateName(), "Once");
  Frames(1);
  EXPECT_EQ(a->CurrentStateName(), "Loop");
  Frames(4);  // passes 0.25 with leave still false
  a->SetBool("leave", true);
  Frames(5);  // up to 0.125 of the second loop: 0.25 not yet passed again
  EXPECT_EQ(a->CurrentStateName(), "Loop");
  // Normalized time keeps counting across loops: nine frames after entry it is 1.125, not 0.125.
  EXPECT_NEAR(a->NormalizedTime(), 1.125f, 1e-5f);
  Frames(1);
  EXPECT_EQ(a->CurrentStateName(), "Done");
}

TEST_F(AnimatorFixture, AnyStateTransitionsAndTransitionsToSelf) {
  for (bool toSelf : {false, true}) {
    // Both passes share the static log, so entries from the first would be counted in the second.
    RecordEntries::log.clear();
    root_ = engine_.CreateGameObject(toSelf ? "self" : "noself");
    Animator* a = Make(std::string(R"({
      "parameters": [{"name": "dead", "type": "bool"}, {"name": "walk", "type": "bool"}],
      "states": [{"name": "Idle", "transitions": [{"to": "Walk", "conditions": [{"parameter": "walk", "mode": "true"}]}]},
                 {"name": "Walk"},
                 {"name": "Dead", "behaviours": [{"type": "RecordEntries", "tag": "d"}]}],
      "anyState": [{"to": "Dead", "conditions": [{"parameter": "dead", "mode": "true"}],
                    "canTransitionToSelf": )") +
                       (toSelf ? "true" : "false") + "}]}");
    a->SetBool("walk", true);
    Frames(1);
    ASSERT_EQ(a->CurrentStateName(), "Walk");
    a->SetBool("dead", true);
    // The condition stays true for all three frames. With canTransitionToSelf, Dead is entered
    // again on each of them, giving 3 entries; without it the first entry is the last.
    Frames(3);
    EXPECT_EQ(a->CurrentStateName(), "Dead");
    size_t entries = std::count(RecordEntries::log.begin(), RecordEntries::log.end(), "enter d Dead");
    EXPECT_EQ(entries, toSelf ? 3u : 1u) << "toSelf " << toSelf;
  }
}

// Jump is listed first but defaultState names Idle, so the first recorded entry is Idle's. The
// second half checks that Play changes the reported state immediately while behaviours are told
// during the next frame.
TEST_F(AnimatorFixture, PlayJumpsAndStateBehavioursHearEachEntryOnce) {
  Animator* a = Make(R"({
    "parameters": [{"name": "jump", "type": "trigger"}],
    "defaultState": "Idle",
    "states": [
      {"name": "Jump", "behaviours": [{"type": "RecordEntries", "tag": "j"}],
       "transitions": [{"to": "Idle", "exitTime": 1}]},
      {"name": "Idle", "behaviours": [{"type": "RecordEntries", "tag": "i"}],
       "transitions": [{"to": "Jump", "conditions": [{"parameter": "jump"}]}]},
      {"name": "Fall"}]})");
  Frames(2);
  a->SetTrigger("jump");
  // The first frame takes the transition and leaves Jump at time 0; the other two bring it to
  // 0.25. Six more reach 1.0, the exit time.
  Frames(3);
  EXPECT_EQ(a->CurrentStateName(), "Jump");
  Frames(6);  // one second in Jump, then back
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  std::vector<std::string> expected = {"enter i Idle", "exit i Idle", "enter j Jump", "exit j Jump",
                                       "enter i Idle"};
  EXPECT_EQ(RecordEntries::log, expected);

  RecordEntries::log.clear();
  a->Play("Fall");
  EXPECT_EQ(a->CurrentStateName(), "Fall") << "current at once";
  // Replaces the Fall request before a frame has run, so behaviours see a single change from Idle
  // to Jump.
  a->Play("Jump");
  EXPECT_TRUE(RecordEntries::log.empty()) << "behaviours hear of it in the animation step";
  Frames(1);
  a->Play("Jump");  // already there: plays on
  Frames(1);
  // Two frames since Jump was entered: 0.125 + 0.125. A restart by the second Play would have left
  // 0.125.
  EXPECT_NEAR(a->NormalizedTime(), 0.25f, 1e-5f);
  a->Play("Jump", 0.5f);  // re-entered at a time
  Frames(1);
  // An explicit time restarts even the current state, and the next frame advances from there: 0.5
  // + 0.125.
  EXPECT_NEAR(a->NormalizedTime(), 0.625f, 1e-5f);
  expected = {"exit i Idle", "enter j Jump", "exit j Jump", "enter j Jump"};
  EXPECT_EQ(RecordEntries::log, expected) << "Fall was never entered as far as behaviours know";

  // An unknown name logs one message containing it and leaves the current state alone.
  a->Play("Nowhere");
  EXPECT_EQ(a->CurrentStateName(), "Jump");
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_NE(logged_[0].find("Nowhere"), std::string::npos);
}

// A printf template whose %s becomes the loop flag. The key values make x ten times the normalized
// time, so positions in the tests read directly as clip time.
const char* kSlide = R"({"states": [{"name": "Slide", "loop": %s, "clip": {"length": 1, "tracks": [
  {"property": "localPosition.x", "keys": [[0, 0], [1, 10]]}]}}]})";

std::string Slide(bool loop) {
  char buf[512];
  std::snprintf(buf, sizeof buf, kSlide, loop ? "true" : "false");
  return buf;
}

TEST_F(AnimatorFixture, NegativeSpeedPlaysBackwards) {
  Animator* a = Make(Slide(true));
  a->speed = -1;
  Frames(1);
  // 0 - 0.125 wraps to 0.875, hence x = 8.75. Two more frames give 0.625 and x = 6.25.
  EXPECT_NEAR(root_->transform->LocalPosition().x, 8.75f, 1e-4f) << "wraps to the end of the loop";
  Frames(2);
  EXPECT_NEAR(root_->transform->LocalPosition().x, 6.25f, 1e-4f);

  root_ = engine_.CreateGameObject("once");
  Animator* b = Make(Slide(false));
  // Starts at the end, since a clip that does not loop has nowhere to go backwards from 0.
  b->Play("Slide", 1.0f);
  b->speed = -2;
  // At speed -2 each frame takes off 0.25, so two frames go from 1.0 to 0.5. Two of the next five
  // reach 0, and the rest must hold there.
  Frames(2);
  EXPECT_NEAR(root_->transform->LocalPosition().x, 5.0f, 1e-4f);
  Frames(5);
  EXPECT_NEAR(root_->transform->LocalPosition().x, 0.0f, 1e-4f)
      << "a clip that does not loop stops at its start";
  EXPECT_FLOAT_EQ(b->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorFixture, TimeScaleZeroFreezesUnlessTheAnimatorRunsOnRealTime) {
  Animator* a = Make(Slide(true));
  // Moving root_ puts the second animator on its own object; menu keeps a handle to it for the
  // position checks.
  GameObject* menu = root_ = engine_.CreateGameObject("menu");
  Animator* m = Make(Slide(true));
  m->unscaledTime = true;
  Frames(2);
  // A static setting shared by the whole process, so it must go back to 1 before the test ends or
  // later tests would stand still.
  Time::timeScale = 0;
  Frames(3);
  EXPECT_NEAR(a->NormalizedTime(), 0.25f, 1e-5f);
  // The real-time animator has run all five frames: 5 x 0.125 = 0.625, so x = 6.25.
  EXPECT_NEAR(menu->transform->LocalPosition().x, 6.25f, 1e-4f);
  a->speed = 3;  // speed multiplies the scaled time, which is still 0
  Frames(1);
  EXPECT_NEAR(a->NormalizedTime(), 0.25f, 1e-5f);
  Time::timeScale = 1;
  Frames(1);
  // Only this frame counts for the scaled animator: 0.25 + 3 x 0.125 = 0.625.
  EXPECT_NEAR(a->NormalizedTime(), 0.625f, 1e-5f);
}

TEST_F(AnimatorFixture, UnknownParameterOrWrongTypeWarnsAndChangesNothing) {
  Animator* a = Make(kTriggerChain);
  a->SetBool("Jumping", true);
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_NE(logged_[0].find("\"Jumping\""), std::string::npos) << logged_[0];
  EXPECT_NE(logged_[0].find("Girl"), std::string::npos) << logged_[0];
  // Both names exist but with other types, so each call logs its own message and neither value
  // changes. If "go" were set here, the check below would find it true.
  a->SetFloat("ready", 1.0f);
  a->SetInteger("go", 1);
  ASSERT_EQ(logged_.size(), 3u);
  EXPECT_NE(logged_[1].find("type bool, not float"), std::string::npos) << logged_[1];
  EXPECT_FALSE(a->GetBool("ready"));
  EXPECT_FALSE(a->GetBool("go"));
  // Reading an unknown float gives 0 and logs nothing, as the unchanged count of 3 below confirms.
  EXPECT_EQ(a->GetFloat("Jumping"), 0.0f);
  a->SetBool("Jumping", true);  // said once is enough for code that sets it every frame
  EXPECT_EQ(logged_.size(), 3u);
  Frames(2);
  EXPECT_EQ(a->CurrentStateName(), "A");
}

// Covers transform and active tracks on the animator's own object and on descendants found by
// path. Hand's z and Arm's y start at values the tracks do not key, to show that those survive.
TEST_F(AnimatorFixture, CurvesMoveChildrenAndSwitchObjects) {
  GameObject* arm = Child("Arm", root_);
  GameObject* hand = Child("Hand", arm);
  GameObject* lamp = Child("Lamp", root_);
  hand->transform->SetLocalPosition({0, 0, 7});
  arm->transform->SetLocalEulerAngles({0, 180, 0});  // turned round, as a character facing left
  Animator* a = Make(R"({"states": [{"name": "Wave", "clip": {"length": 1, "tracks": [
    {"path": "Arm/Hand", "property": "localPosition", "keys": [[0, [0, 0]], [0.5, [2, 4]], [1, [0, 0]]]},
    {"path": "Arm", "property": "localRotation", "keys": [[0, 0], [1, 90]]},
    {"property": "localScale", "keys": [[0, [1, 1, 1]], [1, [3, 3, 3]]]},
    {"path": "Lamp", "property": "active", "keys": [[0, true], [0.5, false]]}]}}]})");
  // At 0.125 the hand is a quarter of the way to its key at 0.5, giving (0.5, 1). The arm's turn
  // is 90 x 0.125 = 11.25 degrees and the scale is 1 + 2 x 0.125.
  Frames(1);
  EXPECT_NEAR(hand->transform->LocalPosition().x, 0.5f, 1e-5f);
  EXPECT_NEAR(hand->transform->LocalPosition().y, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(hand->transform->LocalPosition().z, 7.0f) << "[x, y] keys keep z";
  Vec3 armAngles = arm->transform->LocalEulerAngles();
  EXPECT_NEAR(armAngles.y, 180.0f, 1e-3f) << "a rotation track turns about z only";
  EXPECT_NEAR(armAngles.z, 11.25f, 1e-3f);
  EXPECT_NEAR(root_->transform->LocalScale().x, 1.25f, 1e-5f);
  EXPECT_TRUE(lamp->ActiveSelf());
  // Reaches 0.5 exactly: the middle position key, and the moment Lamp's step to false applies.
  Frames(3);
  EXPECT_NEAR(hand->transform->LocalPosition().x, 2.0f, 1e-5f);
  EXPECT_FALSE(lamp->ActiveSelf());
  Frames(2);
  EXPECT_NEAR(hand->transform->LocalPosition().y, 2.0f, 1e-5f);
  // Lamp is inactive at this point, so its track must still reach it to switch it back on.
  Frames(2);  // wraps into the next loop
  EXPECT_TRUE(lamp->ActiveSelf());
  EXPECT_TRUE(logged_.empty());
  (void)a;
}

// Tracks name a component and a field, and each field type takes its value its own way: glow is
// interpolated, count is rounded, label steps through frames, tint blends per channel and enabled
// switches at its key.
TEST_F(AnimatorFixture, FieldTracksWriteThroughReflectedFields) {
  GameObject* body = Child("Body", root_);
  auto* probe = body->AddComponent<AnimProbe>();
  Animator* a = Make(R"({"states": [{"name": "Glow", "clip": {"length": 1, "frameRate": 4, "tracks": [
    {"path": "Body", "component": "AnimProbe", "field": "glow", "keys": [[0, 0], [1, 2]]},
    {"path": "Body", "component": "AnimProbe", "field": "count", "keys": [[0, 0], [1, 4]]},
    {"path": "Body", "component": "AnimProbe", "field": "label", "frames": ["a", "b", "c", "d"]},
    {"path": "Body", "component": "AnimProbe", "field": "tint", "keys": [[0, [1, 1, 1, 1]], [1, [0, 1, 1, 0]]]},
    {"path": "Body", "component": "AnimProbe", "field": "enabled", "keys": [[0, true], [0.75, false]]}]}}]})");
  // At 0.125, label is at 0.125 x 4 = 0.5 frames, which is still index 0. Tint's red and alpha
  // have fallen from 1 to 0.875 while green and blue stay at 1.
  Frames(1);
  EXPECT_FLOAT_EQ(probe->glow, 0.25f);
  EXPECT_EQ(probe->count, 1) << "0.5 rounds to the nearest whole number";
  EXPECT_EQ(probe->label, "a");
  EXPECT_EQ(probe->tint, Color(0.875f, 1, 1, 0.875f));
  // Time is 0.375, so label is at 1.5 frames and shows index 1, "b".
  Frames(2);
  EXPECT_FLOAT_EQ(probe->glow, 0.75f);
  EXPECT_EQ(probe->label, "b");
  EXPECT_TRUE(probe->Enabled());
  // Time is 0.75: frame index 3, and exactly the key that turns enabled off.
  Frames(3);
  EXPECT_EQ(probe->label, "d");
  EXPECT_FALSE(probe->Enabled());
  (void)a;
}

TEST_F(AnimatorFixture, TransitionDurationReportsTheNewStateAtOnce) {
  Animator* a = Make(R"({"parameters": [{"name": "t", "type": "trigger"}],
    "states": [{"name": "A", "transitions": [{"to": "B", "duration": 0.3, "conditions": [{"parameter": "t"}]}]},
               {"name": "B", "transitions": [{"to": "A", "conditions": [{"parameter": "t"}]}]}]})");
  a->SetTrigger("t");
  Frames(1);
  EXPECT_EQ(a->CurrentStateName(), "B");
  EXPECT_TRUE(a->IsInTransition());
  a->SetTrigger("t");
  // These bring the blend to 0.25 of its 0.3, so the waiting trigger is held, not lost.
  Frames(2);
  EXPECT_EQ(a->CurrentStateName(), "B") << "no transition is taken during one";
  EXPECT_TRUE(a->GetBool("t"));
  // The blend passes 0.3 at 0.375, and the held trigger is taken in the same frame. B -> A has no
  // duration, so no transition is reported although the state has changed.
  Frames(1);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_EQ(a->CurrentStateName(), "A");
}

}  // namespace
}  // namespace vw
