// The last level's Death, the little birds and the bat, each in a tiny scene built from its prefab.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "game/hazards/BirdTrigger.h"
#include "game/hazards/CurveMovement.h"
#include "game/hazards/DeathLastLevel.h"
#include "game/hazards/LittleBird.h"

namespace {

using vw::GameObject;
using vw::Vec3;

class ActorsTest : public gametest::GameTest {
 protected:
  // A girl (a trigger collider tagged "Player"), a stone (untagged) and the given prefab instance; the
  // girl and the stone stand far off, so only the test's own calls enter the actor's area.
  void Stage(const std::string& actor) {
    Build(R"({"objects": [
      {"id": 1, "name": "Girl", "tag": "Player", "position": [-60, 60, 0], "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
      {"id": 2, "name": "Stone", "position": [60, -60, 0], "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
      )" + actor +
          "]}");
    Frame();  // Start runs
  }
  static GameObject* Obj(const std::string& name) { return GameObject::Find(name); }
  static vw::Collider2D& Col(const std::string& name) { return *Obj(name)->GetComponent<vw::Collider2D>(); }
};

TEST_F(ActorsTest, DeathLastLevelPointsInsideItsBandAndTurnsOnceSheIsPast) {
  Stage(R"({"prefab": "DeathLastLevel", "id": 5, "position": [0, 0, 0],
            "overrides": [{"type": "DeathLastLevel", "fields": {"sara": 1}}]})");
  GameObject* girl = Obj("Girl");
  vw::Animator* anim = Obj("DeathLastLevel")->GetComponent<vw::Animator>();
  ASSERT_EQ(Obj("DeathLastLevel")->GetComponent<DeathLastLevel>()->animator.Get(), anim);
  struct Step {
    float girlX;  // the Death stands at 0
    bool pointRight, turn;
  };
  // One walk from far left to past it: each row is reached from the one before.
  const Step steps[] = {{-40, false, false}, {-30, false, false}, {-29, true, false}, {-5, false, false},
                        {-4, false, false},  {-10, true, false},  {6, true, true},    {5, false, false},
                        {8, false, true},    {0, false, false},   {-31, false, false}};
  for (Step s : steps) {
    SCOPED_TRACE(s.girlX);
    girl->transform->SetPosition({s.girlX, 0, 0});
    Frame();
    EXPECT_EQ(anim->GetBool("pointRight"), s.pointRight);
    EXPECT_EQ(anim->GetBool("turn"), s.turn);
  }
}

// Bird at the origin: a walk of 3 units to the right, a flight of 4 units up; 2 units a second,
// a first walk of 0.5 s and a pause of 0.5 s.
std::string Bird(bool flyNow) {
  return R"({"prefab": "LittleBird", "id": 5, "overrides": [{"type": "LittleBird", "fields": {
      "offsetWalkingPoint": [3, 0, 0], "offsetFlyingPoint": [0, 4, 0], "speed": 2,
      "timeToIdle": 0.5, "timeToStayIdle": 0.5, "flyNow": )" +
         std::string(flyNow ? "true" : "false") + "}}]}";
}

TEST_F(ActorsTest, TheBirdWalksPausesWalksOnAndFliesAway) {
  Stage(Bird(false));
  GameObject* bird = Obj("LittleBird");
  auto* b = bird->GetComponent<LittleBird>();
  vw::Animator* anim = bird->GetComponent<vw::Animator>();
  b->OnTriggerEnter2D(Col("Stone"));
  Frame(10);
  EXPECT_EQ(bird->transform->Position(), Vec3(0, 0, 0)) << "only the girl wakes it";
  EXPECT_EQ(b->flyingPoint, Vec3(3, 4, 0));

  b->OnTriggerEnter2D(Col("Girl"));
  Frame(15);
  EXPECT_TRUE(anim->GetBool("walking"));
  EXPECT_NEAR(bird->transform->Position().x, 0.5f, 0.05f);
  Frame(30);  // the first walk is over: idle, one unit along
  EXPECT_TRUE(anim->GetBool("idle"));
  EXPECT_FALSE(anim->GetBool("walking"));
  EXPECT_NEAR(bird->transform->Position().x, 1.0f, 0.05f);
  Frame(45);  // the pause is over and it walks on
  EXPECT_TRUE(anim->GetBool("walking"));
  EXPECT_FALSE(anim->GetBool("flying"));
  EXPECT_NEAR(bird->transform->Position().x, 2.0f, 0.1f);
  Frame(60);  // at the end of the walk it takes off
  EXPECT_TRUE(anim->GetBool("flying"));
  EXPECT_TRUE(b->bool1);
  EXPECT_NEAR(bird->transform->Position().x, 3.0f, 1e-4f);
  EXPECT_GT(bird->transform->Position().y, 0.5f);
  Frame(120);
  EXPECT_EQ(Obj("LittleBird"), nullptr) << "gone at the end of its flight";
}

TEST_F(ActorsTest, WithFlyNowTheBirdOnlyPausesThenFliesStraightToItsEnd) {
  Stage(Bird(true));
  GameObject* bird = Obj("LittleBird");
  vw::Animator* anim = bird->GetComponent<vw::Animator>();
  bird->GetComponent<LittleBird>()->OnTriggerEnter2D(Col("Girl"));
  Frame(20);
  EXPECT_TRUE(anim->GetBool("flying"));
  EXPECT_FALSE(anim->GetBool("walking"));
  EXPECT_EQ(bird->transform->Position(), Vec3(0, 0, 0)) << "still during the pause";
  Frame(70);  // one second of flight along (3, 4) / 5
  Vec3 p = bird->transform->Position();
  EXPECT_NEAR(p.x, 1.2f, 0.1f);
  EXPECT_NEAR(p.y, 1.6f, 0.1f);
  EXPECT_NEAR(p.x * 4, p.y * 3, 1e-3f) << "a straight line, no walk first";
  Frame(100);
  EXPECT_EQ(Obj("LittleBird"), nullptr);
}

TEST_F(ActorsTest, EachEntryAddsARoutineSoTwoEntriesWalkTwiceAsFast) {
  Stage(Bird(false));
  GameObject* bird = Obj("LittleBird");
  auto* b = bird->GetComponent<LittleBird>();
  b->OnTriggerEnter2D(Col("Girl"));
  b->OnTriggerEnter2D(Col("Girl"));
  Frame(10);
  EXPECT_NEAR(b->elapsedTime, 2 * 11 / 60.0f, 0.02f);
  EXPECT_NEAR(bird->transform->Position().x, 2 * 2 * 11 / 60.0f, 0.05f);
}

// The point of the cubic curve with control points a..d at t, by its polynomial form.
Vec3 Cubic(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float t) {
  float u = 1 - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

TEST_F(ActorsTest, TheBatFliesOnePassAlongItsCurveAndIsGoneAtNinetyFivePercent) {
  Stage(R"({"prefab": "Bat", "id": 5, "position": [10, 2, 0]})");
  auto* bat = Obj("Bat")->GetComponent<CurveMovement>();
  GameObject* body = Obj("Bat/BatBody");
  const Vec3 a{10, 2, 0}, b{13, -2, 0}, c{18, 6, 0}, d{22, 8, 0};  // the prefab's points, moved
  Frame(5);
  EXPECT_EQ(body->transform->Position(), Vec3(10, 2, 0)) << "asleep until the girl comes";
  bat->OnTriggerEnter2D(Col("Girl"));
  int frames = 0;
  while (Obj("Bat") && frames < 120) {
    Frame();
    ++frames;
    if (!Obj("Bat")) break;
    float t = bat->interpolateValue;
    ASSERT_NEAR(t, frames / 60.0f, 1e-4f);
    Vec3 want = Cubic(a, b, c, d, t), got = body->transform->Position();
    ASSERT_NEAR(got.x, want.x, 1e-3f) << "frame " << frames;
    ASSERT_NEAR(got.y, want.y, 1e-3f) << "frame " << frames;
    EXPECT_TRUE(body->GetComponent<vw::Animator>()->GetBool("fly"));
  }
  EXPECT_EQ(Obj("Bat"), nullptr);
  EXPECT_NEAR(frames, 57, 1) << "removed in the first frame that reaches 0.95";
}

TEST_F(ActorsTest, ALongFrameCarriesTheBatPastTheEndIntoAnotherPass) {
  Stage(R"({"prefab": "Bat", "id": 5})");
  auto* bat = Obj("Bat")->GetComponent<CurveMovement>();
  bat->OnTriggerEnter2D(Col("Girl"));
  Frame(54);  // t = 0.9
  engine_->RunFrame(0.12, {});
  ASSERT_NE(Obj("Bat"), nullptr) << "wrapped to 0.02 rather than ended";
  EXPECT_NEAR(bat->interpolateValue, 0.02f, 1e-3f);
  Vec3 p = Obj("Bat/BatBody")->transform->Position();
  EXPECT_NEAR(p.x, Cubic({0, 0, 0}, {3, -4, 0}, {8, 4, 0}, {12, 6, 0}, 0.02f).x, 1e-3f);
}

// The waiting bird of the forest's end: her arrival in its area sends it off; a stone does not.
TEST_F(ActorsTest, TheBirdTriggerSendsTheBirdOffWhenTheGirlArrives) {
  Stage(R"({"prefab": "WaitingBird", "id": 5, "position": [0, 0, 0]})");
  GameObject* bird = Obj("WaitingBird");
  auto* trigger = Obj("WaitingBird/BirdTrigger")->GetComponent<BirdTrigger>();
  vw::Animator* anim = bird->GetComponent<vw::Animator>();
  ASSERT_EQ(trigger->bird.Get(), bird);
  trigger->OnTriggerEnter2D(Col("Stone"));
  Frame(5);
  EXPECT_FALSE(anim->GetBool("EndOf19"));
  EXPECT_EQ(anim->CurrentStateName(), "Perch");
  trigger->OnTriggerEnter2D(Col("Girl"));
  Frame(120);
  EXPECT_TRUE(anim->GetBool("EndOf19"));
  EXPECT_EQ(anim->CurrentStateName(), "TakeOff");
  EXPECT_GT(Obj("WaitingBird/Sprite")->transform->Position().y, 2.0f) << "two seconds into its climb";
}

}  // namespace
