// The cart and its buttons, the rolling ball's track and the rock gate, in small built scenes.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "game/audio/AudioManager.h"
#include "game/mechanisms/Ball.h"
#include "game/mechanisms/CartRider.h"
#include "game/mechanisms/RockGate.h"
#include "game/mechanisms/WagenButton.h"
#include "game/mechanisms/Wegan.h"

namespace {

using vw::GameObject;
using vw::Vec3;

// One entry for a scene's objects array, with no trailing comma, so a test that splices it in has
// to add the comma before its own objects. Id 90 stays clear of the small ids those tests use.
constexpr const char* kAudio = R"(
  {"id": 90, "name": "AudioManager", "components": [{"type": "AudioManager", "sounds": [
    {"name": "Wegan", "clip": "sounds/Wegan.wav", "loop": true},
    {"name": "Rockgate", "clip": "sounds/Rockgate.wav"}]}]})";

// Adds lookups by object name to the game fixture. Tests build a scene from JSON, push objects
// around and step frames, so each name they look up has to be unique in its scene.
class CartPropsTest : public gametest::GameTest {
 protected:
  GameObject* Obj(const std::string& name) { return GameObject::Find(name); }
  // Dereferences without a check: the object must exist and carry a collider.
  vw::Collider2D& Col(const std::string& name) { return *Obj(name)->GetComponent<vw::Collider2D>(); }
  // Also false when the scene has no AudioManager, so a negative check means something only beside
  // a positive one in the same test.
  bool Playing(const char* name) { return AudioManager::instance && AudioManager::instance->played(name); }
};

// Each step relies on the one before, because the cart remembers its last three positions. Adding
// or dropping a frame shifts which old position is compared and so changes the expected results.
TEST_F(CartPropsTest, RollingSoundComparesWithThePositionThreeFramesBack) {
  Build(std::string(R"({"objects": [)") + kAudio + R"(,
    {"id": 1, "name": "Cart", "components": [{"type": "Wegan"}]}]})");
  GameObject* cart = Obj("Cart");
  // One call is exactly one frame, so the number of calls is the number of positions recorded.
  auto at = [&](float x, float y = 0) {
    cart->transform->SetPosition({x, y, 0});
    Frame();
  };
  at(0);
  EXPECT_FALSE(Playing("Wegan")) << "standing at the origin matches the zeroed ring";
  at(1);
  EXPECT_TRUE(Playing("Wegan"));
  at(1);
  at(1);
  EXPECT_TRUE(Playing("Wegan")) << "the slots of one and two frames back still hold 0";
  // This fourth frame at 1 is the first whose position three frames back is also 1; the earlier
  // ones were compared with 0.
  at(1);
  EXPECT_FALSE(Playing("Wegan")) << "three frames at one spot stop it";

  // Creeping 0.00002 over three frames counts as rolling; it starts and keeps the sound.
  float x = 5;
  // Fills all three remembered positions with 5, so the jump from 1 cannot pass for creeping.
  for (int i = 0; i < 3; ++i) at(x);
  for (int i = 0; i < 9; ++i) {
    // Near 5 a float resolves steps of about 0.0000005, so these steps of about 0.0000067 survive
    // rounding.
    x += 0.00002f / 3;
    at(x);
    // Only from the third step on does the comparison span the full 0.00002; the first step is
    // just 0.0000067 away from 5.
    if (i >= 2) {
      EXPECT_TRUE(Playing("Wegan")) << "frame " << i;
    }
  }
  // A drift below the engine's vector tolerance counts as standing still and stops it.
  for (int i = 0; i < 3; ++i) {
    // After three such steps the position compared with is the last creeping one, about 0.000006
    // away. Fewer steps would still include some of the faster creep.
    x += 0.000002f;
    at(x);
  }
  EXPECT_FALSE(Playing("Wegan"));
  // Vertical motion counts too: a cart on a slope.
  at(x, 0.5f);
  EXPECT_TRUE(Playing("Wegan"));
}

TEST_F(CartPropsTest, StandingCartLeavesAnotherCartsRumbleAlone) {
  // The standing cart updates after the rolling one, so it would have the last word each frame.
  Build(std::string(R"({"objects": [)") + kAudio + R"(,
    {"id": 1, "name": "Rolling", "components": [{"type": "Wegan"}]},
    {"id": 2, "name": "Standing", "position": [50, 0, 0], "components": [{"type": "Wegan"}]}]})");
  // For three frames the standing cart's 50 is compared with the initial zeros and counts as
  // rolling; the fourth is the first to compare 50 with 50.
  Frame(4);  // the standing cart has moved from the origin to its place and settled
  GameObject* rolling = Obj("Rolling");
  for (int i = 1; i <= 10; ++i) {
    rolling->transform->SetPosition({0.1f * static_cast<float>(i), 0, 0});
    Frame();
    EXPECT_TRUE(Playing("Wegan")) << "frame " << i;
  }
  // The cart stopped at 1.0. The next frames compare that with 0.8, then 0.9, then 1.0, so three
  // is the fewest that can silence it.
  Frame(3);
  EXPECT_FALSE(Playing("Wegan")) << "the cart that rolled stops it once it stands";
}

// A cart on a long floor with a pad at each end, and a body tagged "Player" (or not) dropped on one.
std::string CartScene(const std::string& riderTag, float riderX) {
  // The low-friction base fills y 0 to 0.2 and rests on the floor's top at 0. Body and pads rise
  // from 0.2 to 1.8, the pads reaching from 1.9 to 2.9 on either side. The rider's underside
  // starts at 2.3, half a unit above, and its 0.6 width fits within a pad. Both buttons name the
  // cart by its id, 2, so renumbering it means changing wagenRigi too.
  return std::string(R"({"objects": [
    {"id": 1, "name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider2D", "size": [400, 1]}]},
    {"id": 2, "name": "Cart", "position": [0, 0, 0], "components": [
      {"type": "Rigidbody2D", "mass": 10, "gravityScale": 3, "drag": 1.5, "freezeRotation": true},
      {"type": "BoxCollider2D", "size": [3.8, 1.6], "offset": [0, 1.0], "friction": 0.6},
      {"type": "BoxCollider2D", "size": [5.8, 0.2], "offset": [0, 0.1], "friction": 0.05}],
     "children": [
      {"id": 3, "name": "Forward", "position": [-2.4, 0, 0], "components": [
        {"type": "BoxCollider2D", "size": [1, 1.6], "offset": [0, 1.0]},
        {"type": "Animator", "controller": "Plate"},
        {"type": "WagenButton", "move": "Forward", "speed": 110, "wagenRigi": 2}],
       "children": [{"id": 4, "name": "Top"}]},
      {"id": 5, "name": "Backward", "position": [2.4, 0, 0], "components": [
        {"type": "BoxCollider2D", "size": [1, 1.6], "offset": [0, 1.0]},
        {"type": "Animator", "controller": "Plate"},
        {"type": "WagenButton", "move": "Backward", "speed": 110, "wagenRigi": 2}],
       "children": [{"id": 6, "name": "Top"}]}]},
    {"id": 7, "name": "Rider", "tag": ")") +
         riderTag + R"(", "position": [)" + std::to_string(riderX) + R"(, 2.3, 0], "components": [
      {"type": "Rigidbody2D", "mass": 1, "gravityScale": 3, "freezeRotation": true},
      {"type": "BoxCollider2D", "size": [0.6, 0.6], "offset": [0, 0.3], "friction": 1}]}]})";
}

TEST_F(CartPropsTest, ButtonsDriveTheCartOnlyWhileTheCharacterStandsOnThem) {
  struct Case {
    const char* tag;
    float x;
    const char* pad;
    int sign;  // expected direction of the cart, 0 for none
  } cases[] = {
      {"Player", -2.4f, "Forward", 1}, {"Player", 2.4f, "Backward", -1}, {"Untagged", -2.4f, "Forward", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pad + std::string(" ") + c.tag);
    // The old engine must go first: assigning from make_unique alone would construct the new
    // engine while the old one still existed.
    engine_.reset();
    vw::SceneManager::ResetState();
    engine_ = std::make_unique<vw::Engine>();
    Build(CartScene(c.tag, c.x));
    Frame(30);  // the rider lands on the pad
    auto* button = Obj(c.pad)->GetComponent<WagenButton>();
    auto* cart = Obj("Cart")->GetComponent<vw::Rigidbody2D>();
    EXPECT_EQ(button->activeButton, c.sign != 0);
    EXPECT_EQ(button->wagen.Get(), Obj("Cart")->transform);
    Frame(30);
    float vx = cart->Velocity().x;
    if (c.sign == 0) {
      EXPECT_NEAR(vx, 0, 1e-3);
      EXPECT_EQ(button->animator->CurrentStateName(), "Up");
      // This pad was never pressed, so there is no release to check.
      continue;
    }
    // Multiplying by the sign lets one check serve both directions: a speed of -3 on the backward
    // pad becomes 3.
    EXPECT_GT(vx * static_cast<float>(c.sign), 1) << "pressed for half a second";
    EXPECT_EQ(button->animator->CurrentStateName(), "Down");
    EXPECT_FALSE(Obj(c.sign > 0 ? "Backward" : "Forward")->GetComponent<WagenButton>()->activeButton);

    // Lifting the rider off ends the contact: the pad springs up and the cart coasts to a stop.
    Obj("Rider")->transform->SetPosition({cart->Position().x, 30, 0});
    Frame(2);
    EXPECT_FALSE(button->activeButton);
    EXPECT_EQ(button->animator->CurrentStateName(), "Up");
    Frame(240);
    EXPECT_NEAR(cart->Velocity().x, 0, 0.05f);
  }
}

// The marks stand 10 apart and are 1 wide, so stops such as 5, 15 and 35 touch none of them. The
// ball is placed, not rolled, so going from 35 back to 10 skips the marks between.
TEST_F(CartPropsTest, BallKillsOnlyBetweenItsMarksAndGoesAtTheEnd) {
  Build(R"({"objects": [
    {"id": 1, "name": "Ball", "tag": "Pushable", "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.5}, {"type": "Ball"}]},
    {"id": 2, "name": "Start", "tag": "BallDeadStart", "position": [10, 0, 0],
     "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 4]}]},
    {"id": 3, "name": "Other", "tag": "Losing", "position": [20, 0, 0],
     "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 4]}]},
    {"id": 4, "name": "End", "tag": "BallDeadEnd", "position": [30, 0, 0],
     "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 4]}]},
    {"id": 5, "name": "endBall", "tag": "Untagged", "position": [40, 0, 0],
     "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 4]}]}]})");
  auto moveTo = [&](float x) {
    Obj("Ball")->transform->SetPosition({x, 0, 0});
    // A frame lasts 1/60 s and a physics step 0.02 s, so one frame may pass without a step; two
    // always contain at least one, which is needed for the trigger to be noticed.
    Frame(2);
  };
  auto tagAt = [&](float x) {
    moveTo(x);
    return Obj("Ball")->tag;
  };
  EXPECT_EQ(tagAt(5), "Pushable");
  EXPECT_EQ(tagAt(10), "Losing");
  EXPECT_EQ(tagAt(15), "Losing") << "deadly after leaving the start mark";
  EXPECT_EQ(tagAt(20), "Losing") << "another deadly area changes nothing";
  EXPECT_EQ(tagAt(30), "Pushable");
  EXPECT_EQ(tagAt(35), "Pushable");
  EXPECT_EQ(tagAt(10), "Losing") << "rolling back over the start arms it again";
  // Uses moveTo because tagAt would read the tag through a null pointer once the ball is gone. The
  // ball is still "Losing" here from the previous check.
  moveTo(40);
  EXPECT_EQ(Obj("Ball"), nullptr) << "gone at the end area, whatever its tag";
}

// Calls the handler directly instead of stepping frames. The crate has to come first, since after
// the girl's entry the sound has already played.
TEST_F(CartPropsTest, RockGateGrindsForTheCharacterOnly) {
  Build(std::string(R"({"objects": [)") + kAudio + R"(,
    {"id": 1, "name": "Gate", "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "RockGate"}]},
    {"id": 2, "name": "Girl", "tag": "Player", "components": [{"type": "BoxCollider2D"}]},
    {"id": 3, "name": "Crate", "tag": "Pushable", "components": [{"type": "BoxCollider2D"}]}]})");
  auto* gate = Obj("Gate")->GetComponent<RockGate>();
  gate->OnTriggerEnter2D(Col("Crate"));
  EXPECT_FALSE(Playing("Rockgate"));
  gate->OnTriggerEnter2D(Col("Girl"));
  EXPECT_TRUE(Playing("Rockgate"));
}

// Riders float in the deck area without touching the cart, so only the area can carry them.
TEST_F(CartPropsTest, DeckCarriesTheCharacterByTheCartsMotionAndNothingElse) {
  // The area covers x -3 to 3 and y 0 to 2, with both riders well inside. Gravity is off and the
  // cart has no solid collider, so nothing else moves them.
  Build(R"({"objects": [
    {"id": 1, "name": "Cart", "components": [{"type": "Rigidbody2D", "gravityScale": 0}],
     "children": [{"id": 2, "name": "Deck", "components": [
       {"type": "BoxCollider2D", "isTrigger": true, "size": [6, 2], "offset": [0, 1]}, {"type": "CartRider"}]}]},
    {"id": 3, "name": "Girl", "tag": "Player", "position": [1, 1, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.5, 0.5]},
      {"type": "CircleCollider2D", "radius": 0.2}]},
    {"id": 4, "name": "Crate", "position": [-1, 1, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]}]})");
  // Lets physics register the riders in the area before the cart starts moving.
  Frame(3);
  auto* cart = Obj("Cart")->GetComponent<vw::Rigidbody2D>();
  cart->SetVelocity({4, 1});
  auto offset = [&] { return Obj("Girl")->GetComponent<vw::Rigidbody2D>()->Position() - cart->Position(); };
  Frame(30);
  vw::Vec2 early = offset();
  Frame(30);
  vw::Vec2 c = cart->Position();
  // Sixty frames at speed 4 make about 4 units. Without this check a cart that never moved could
  // go unnoticed until the offsets below.
  ASSERT_GT(c.x, 3);
  // She follows one physics step behind (0.02 s of the cart's motion) and never drifts further.
  EXPECT_NEAR(offset().x, 1 - 4 * 0.02f, 1e-3);
  EXPECT_NEAR(offset().y, 1 - 1 * 0.02f, 1e-3);
  // Half a second separates the two offsets, so even a small slip per step would add up and show.
  EXPECT_NEAR(offset().x, early.x, 1e-4);
  EXPECT_NEAR(Obj("Crate")->GetComponent<vw::Rigidbody2D>()->Position().x, -1, 1e-4)
      << "only the character rides";

  // One of her colliders switched off leaves the area, the other still rides.
  Obj("Girl")->GetComponent<vw::CircleCollider2D>()->SetEnabled(false);
  // Both her colliders entered the area, so one leaving must not clear the rider while the other
  // is still inside.
  Frame(2);
  EXPECT_NE(Obj("Deck")->GetComponent<CartRider>()->rider.Get(), nullptr);

  // Off the deck she is left behind.
  Obj("Girl")->GetComponent<vw::Rigidbody2D>()->SetPosition({c.x, 20});
  Frame(2);
  EXPECT_EQ(Obj("Deck")->GetComponent<CartRider>()->rider.Get(), nullptr);
  Frame(30);
  // The cart covers about 2 units in these 32 frames, so a girl still being carried would miss the
  // 0.2 tolerance by far.
  EXPECT_NEAR(Obj("Girl")->GetComponent<vw::Rigidbody2D>()->Position().x, c.x, 0.2f);
}

}  // namespace
