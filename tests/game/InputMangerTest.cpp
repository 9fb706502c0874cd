// The input manager's named buttons, the pause of the "Player" map, and the input definition.
#include <fstream>
#include <sstream>
#include <string>

#include "../input/InputTestEvents.h"
#include "GameFixture.h"
#include "game/input/CorvaneAsset.h"
#include "game/input/InputManger.h"

namespace gametest {
namespace {

using vw::test::Key;
using vw::test::Mouse;
using Input = GameTest;

constexpr const char* kInputScene =
    R"({"objects": [{"id": 1, "name": "InputManger", "components": [{"type": "InputManger"}]}]})";

// There are two kinds of button: "jump" and "cancel" are true only in the frame of the press,
// while "action" and "mouse" stay true until the release.
TEST_F(Input, NamedButtons) {
  Build(kInputScene);
  Frame();
  InputManger& in = *InputManger::_instance;

  Frame(1, {Key("space", true), Key("leftCtrl", true), Key("escape", true)});
  EXPECT_TRUE(in.GetButton("jump"));
  EXPECT_TRUE(in.GetButton("action"));
  EXPECT_TRUE(in.GetButton("cancel"));
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_FALSE(in.GetButton("jump")) << "holding does not repeat";
    EXPECT_FALSE(in.GetButton("cancel"));
    EXPECT_TRUE(in.GetButton("action")) << "held";
  }
  Frame(1, {Key("leftCtrl", false)});
  EXPECT_FALSE(in.GetButton("action"));

  EXPECT_FALSE(in.GetButton("mouse"));
  Frame(1, {Mouse(vw::PlatformEventType::MouseDown, 1)});
  Frame();
  EXPECT_TRUE(in.GetButton("mouse"));
  Frame(1, {Mouse(vw::PlatformEventType::MouseUp, 1)});
  EXPECT_FALSE(in.GetButton("mouse"));

  Frame(1, {Key("w", true), Key("d", true)});
  Frame();
  // Two keys at right angles give a vector of length 1, not (1, 1): each part is 1 / sqrt(2),
  // about 0.707. The UI axis follows the "d" key and stays at a full 1.
  EXPECT_NEAR(in.GetAxis().x, 0.707f, 1e-3f);
  EXPECT_NEAR(in.GetAxis().y, 0.707f, 1e-3f);
  EXPECT_EQ(in.GetUiAxis(), 1.0f);

  for (const char* wrong : {"Jump", "", "jump "}) {
    // Cleared for each name, so the size check below counts the lines of this one lookup.
    log_.clear();
    EXPECT_FALSE(in.GetButton(wrong));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].level, vw::LogLevel::Error);
    // The message puts a space on both sides of the name, so "jump " ends in two spaces before the
    // closing quote.
    EXPECT_EQ(log_[0].text, std::string("Button Name Not Found \" ") + wrong + " \"");
  }
}

TEST_F(Input, DisablingThePlayerMapLeavesTheMenuInput) {
  Build(kInputScene);
  Frame();
  InputManger& in = *InputManger::_instance;
  Frame(1, {Key("leftCtrl", true), Key("d", true)});
  Frame();
  // Both values must be set before the map goes off, otherwise the checks for false and zero below
  // would prove nothing.
  ASSERT_TRUE(in.actionButton);
  ASSERT_EQ(in.movementAxis.x, 1.0f);

  in.DisablePlayerInput();
  // Read without a frame in between: the cancel happens inside DisablePlayerInput itself.
  EXPECT_FALSE(in.actionButton) << "a held action is canceled";
  Frame(1, {Key("space", true), Key("escape", true)});
  EXPECT_FALSE(in.GetButton("jump"));
  EXPECT_TRUE(in.GetButton("cancel"));
  EXPECT_EQ(in.movementAxis, vw::Vec2(0, 0));
  EXPECT_EQ(in.uiMovementAxis, 1.0f) << "the UI map still reads 'd'";

  in.EnablePlayerInput();
  // The "d" key has been down all along, so the axis comes back without a new press.
  Frame(2);
  EXPECT_EQ(in.movementAxis.x, 1.0f);
  // Space went down while the map was off and is still held. It has to be released first, so that
  // the next event is a new press.
  Frame(1, {Key("space", false)});
  Frame(1, {Key("space", true)});
  EXPECT_TRUE(in.GetButton("jump"));
}

TEST_F(Input, ACopyLeavesTheFirstInstance) {
  Build(kInputScene);
  Frame();
  InputManger* first = InputManger::_instance;
  Build(kInputScene);
  // Lets the removal of the second copy take effect before the objects are counted.
  Frame(2);
  EXPECT_EQ(InputManger::_instance.Get(), first);
  int count = 0;
  engine_->ForEachObject([&](vw::GameObject* go) { count += go->GetComponent<InputManger>() != nullptr; });
  EXPECT_EQ(count, 1);
}

// The definition against the input engine's own transcription of the same tables; only the
// identifiers may differ.
TEST(CorvaneAssetTest, DefinitionMatchesTheTablesAndLookupsFailLoudly) {
  std::ifstream in(VW_TESTS_DIR "/input/game_actions.json");
  std::stringstream ss;
  ss << in.rdbuf();
  // Takes its argument by value, so erasing the ids changes only the copy. Everything else in
  // maps, actions and bindings still has to match.
  auto strip = [](vw::Json j) {
    for (auto& m : j["maps"]) {
      m.erase("id");
      for (auto& a : m["actions"]) a.erase("id");
      for (auto& b : m["bindings"]) b.erase("id");
    }
    return j;
  };
  EXPECT_EQ(strip(vw::Json::parse(CorvaneAsset::DefinitionJson())), strip(vw::Json::parse(ss.str())));

  CorvaneAsset asset;
  // Must come before the first KeyboradScheme call: the index is -1 until a scheme has been looked
  // up.
  EXPECT_EQ(asset.m_KeyboradSchemeIndex, -1);
  EXPECT_EQ(asset.KeyboradScheme().bindingGroup, "Keyborad");
  EXPECT_EQ(asset.GamepadScheme().name, "Gamepad");
  EXPECT_EQ(asset.m_GamepadSchemeIndex, 1);
  // Compares addresses: the accessor and the lookup by path must lead to the same action object,
  // not to an equal one.
  EXPECT_EQ(&asset.Player().Jump(), asset.FindAction("Player/Jump"));
  EXPECT_EQ(asset.bindings().size(), 38u);
  vw::InputAction* found = nullptr;
  vw::InputBinding mask;
  // Only the path is filled in, so the key alone selects the binding; its action comes back
  // through found.
  mask.path = "<Keyboard>/space";
  EXPECT_EQ(asset.FindBinding(mask, found), 2);
  EXPECT_EQ(found, &asset.Player().Jump());

  std::string def(CorvaneAsset::DefinitionJson());
  for (const char* name : {"\"Scroll View Mous\"", "\"Jump\"", "\"UI\""}) {
    std::string broken = def;
    // Puts an X after the opening quote wherever the name occurs, so "Jump" becomes "XJump". The
    // text remains valid JSON, and the constructor has to fail because a name it needs is gone.
    for (size_t at = broken.find(name); at != std::string::npos; at = broken.find(name, at + 1))
      broken.replace(at + 1, 0, "X");
    EXPECT_ANY_THROW(CorvaneAsset{broken}) << name;
  }
}

TEST(CorvaneAssetTest, SetCallbacksReplacesTheSubscriber) {
  // This test has no fixture, so it resets the shared input system itself, before and after.
  vw::InputSystem::Instance().Reset();
  struct Counter : CorvaneAsset::IPlayerActions {
    int jumps = 0;
    void OnMovement(const vw::InputActionContext&) override {}
    void OnAction(const vw::InputActionContext&) override {}
    void OnJump(const vw::InputActionContext&) override { ++jumps; }
  } a, b;
  CorvaneAsset asset;
  asset.Player().Enable();
  asset.Player().SetCallbacks(&a);
  asset.Player().SetCallbacks(&b);
  vw::test::Frame({Key("space", true)});
  EXPECT_EQ(a.jumps, 0);
  // OnJump counts every call and does not look at the phase, so the check asks for more than none
  // and not for an exact number.
  EXPECT_GT(b.jumps, 0);
  asset.Player().SetCallbacks(nullptr);
  int before = b.jumps;
  // The release is one more event on the jump action; with the subscriber removed it must not
  // reach b.
  vw::test::Frame({Key("space", false)});
  EXPECT_EQ(b.jumps, before);
  asset.Dispose();
  vw::InputSystem::Instance().Reset();
}

}  // namespace
}  // namespace gametest
