// Kinematic triggers that code moves by their transforms (arrows, say): the module keeps them out of
// Box2D's broad phase and finds their pairs and query hits itself, so these check that every pair
// still comes and goes on its step, in the order of a step's deliveries, and that queries see them.
#include <functional>
#include <map>

#include "PhysicsFixture.h"

namespace vw::test {

namespace {

// Steps a transform-moved trigger travels: 0.3 along x per step.
constexpr float kStride = 0.3f;

}  // namespace

class MovedTriggerTest : public PhysicsTest {
 protected:
  GameObject* Mover(const std::string& name, Vec2 at) {
    GameObject* go = Make(name, at);
    Body(go, RigidbodyType2D::Kinematic);
    Box(go, {1.4f, 0.2f}, true);
    return go;
  }
  static void Shift(GameObject* go, float dx) {
    Vec3 p = go->transform->Position();
    go->transform->SetPosition({p.x + dx, p.y, 0});
  }
};

// Two movers head at each other across a static wall and a dynamic crate; each pair's enter and
// exit fall on the steps where the boxes (1.4 x 0.2 against 1 x 1, and against each other) begin
// and stop overlapping, and a step delivers its exits before its enters.
TEST_F(MovedTriggerTest, PairsComeAndGoOnTheStepsTheBoxesMeetAndPart) {
  Box(Make("Wall", {-2.9f, 0.5f}), {1, 1});
  GameObject* crate = Make("Crate", {2, 0.5f});
  Body(crate, RigidbodyType2D::Dynamic, 0);
  Box(crate, {1, 1});
  GameObject* mover = Mover("Mover", {-6, 0.5f});
  GameObject* counter = Mover("Counter", {6, 0.5f});
  PhysicsRecorder* recorders[] = {Record(mover), Record(counter), Record(crate)};
  // "who: call" -> the step it first came on.
  std::map<std::string, int> first;
  std::vector<std::string> moverAt23;
  for (int step = 1; step <= 40; ++step) {
    size_t before[3];
    for (int i = 0; i < 3; ++i) before[i] = recorders[i]->calls.size();
    Shift(mover, kStride);
    Shift(counter, -kStride);
    Steps(1);
    for (int i = 0; i < 3; ++i) {
      const auto& calls = recorders[i]->calls;
      for (size_t k = before[i]; k < calls.size(); ++k)
        first.emplace(recorders[i]->gameObject->name + ": " + calls[k], step);
    }
    if (step == 23) moverAt23.assign(recorders[0]->calls.begin() + before[0], recorders[0]->calls.end());
  }
  const std::map<std::string, int> expected = {
      {"Mover: enter Wall", 7},     {"Mover: exit Wall", 15},    {"Mover: enter Counter", 18},
      {"Mover: exit Counter", 23},  {"Mover: enter Crate", 23},  {"Mover: exit Crate", 31},
      {"Counter: enter Crate", 10}, {"Counter: exit Crate", 18}, {"Counter: enter Mover", 18},
      {"Counter: exit Mover", 23},  {"Counter: enter Wall", 26}, {"Counter: exit Wall", 34},
      {"Crate: enter Counter", 10}, {"Crate: exit Counter", 18}, {"Crate: enter Mover", 23},
      {"Crate: exit Mover", 31}};
  for (const auto& [call, step] : expected) {
    auto it = first.find(call);
    ASSERT_NE(it, first.end()) << call;
    EXPECT_EQ(it->second, step) << call;
  }
  EXPECT_EQ(recorders[0]->Count("stay Crate"), 31 - 23);
  EXPECT_EQ(recorders[1]->Count("stay Mover"), 23 - 18);
  EXPECT_EQ(moverAt23, (std::vector<std::string>{"exit Counter", "enter Crate", "stay Crate"}));
  EXPECT_TRUE(errors.empty());
}

// Point, shape and ray queries find a resting mover, and one that leaves the simulation and comes
// back leaves its pairs and meets them again.
TEST_F(MovedTriggerTest, QueriesAndSimulationSwitchSeeARestingMover) {
  GameObject* crate = Make("Crate", {0, 0});
  Body(crate, RigidbodyType2D::Dynamic, 0);
  Box(crate, {1, 1});
  GameObject* mover = Mover("Mover", {-0.3f, 3});
  auto* r = Record(crate);
  Shift(mover, kStride);
  Steps(2);
  ASSERT_FALSE(mover->GetComponent<Rigidbody2D>()->IsAwake());
  auto* box = mover->GetComponent<BoxCollider2D>();
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 3}), box);
  auto around = Physics2D::OverlapCircleAll({0, 2.5f}, 0.45f);
  EXPECT_EQ(around, std::vector<Collider2D*>{box});
  RaycastHit2D hit = Physics2D::Raycast({0, 10}, {0, -1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.point.y, 3.1f, 1e-4f);
  EXPECT_NEAR(hit.distance, 6.9f, 1e-4f);
  hit = Physics2D::Raycast({0, 2.5f}, {0, -1}, 20);  // starts between them: the crate
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject, crate);

  mover->transform->SetPosition({0, 0.2f, 0});
  Steps(1);
  EXPECT_EQ(r->Count("enter Mover"), 1);
  auto* body = mover->GetComponent<Rigidbody2D>();
  body->SetSimulated(false);
  EXPECT_EQ(r->Count("exit Mover"), 1);
  EXPECT_EQ(Physics2D::OverlapPoint({0.6f, 0.2f}), nullptr);
  Steps(2);
  EXPECT_EQ(r->Count("enter Mover"), 1);
  body->SetSimulated(true);
  Steps(1);
  EXPECT_EQ(r->Count("enter Mover"), 2);
  Shift(mover, 0.01f);
  Steps(1);
  EXPECT_EQ(Physics2D::OverlapPoint({0.6f, 0.2f}), box);
  EXPECT_EQ(r->Count("exit Mover"), 1);
  EXPECT_TRUE(errors.empty());
}

// A resting mover that is given a velocity, a MovePosition or a solid shape is simulated by Box2D
// again from the next step: it travels by its velocity or to its target, and meets the crate
// ahead as a trigger or, solid, shoves it.
TEST_F(MovedTriggerTest, AMoverThatStopsRestingIsSimulatedAgain) {
  enum class Change { Velocity, MovePosition, Solid };
  for (Change change : {Change::Velocity, Change::MovePosition, Change::Solid}) {
    SCOPED_TRACE(static_cast<int>(change));
    GameObject* crate = Make("Crate", {2, 0});
    Body(crate, RigidbodyType2D::Dynamic, 0);
    Box(crate, {1, 1});
    GameObject* mover = Mover("Mover", {-0.3f, 0});
    auto* body = mover->GetComponent<Rigidbody2D>();
    auto* r = Record(crate);
    Shift(mover, kStride);
    Steps(1);
    ASSERT_FALSE(body->IsAwake());
    if (change == Change::Solid) mover->GetComponent<BoxCollider2D>()->SetIsTrigger(false);
    if (change != Change::MovePosition) body->SetVelocity({4, 0});
    for (int i = 1; i <= 12; ++i) {
      if (change == Change::MovePosition) body->MovePosition({0.08f * static_cast<float>(i), 0});
      Steps(1);
    }
    if (change == Change::Solid) {
      EXPECT_EQ(r->Count("hit Mover"), 1);
      EXPECT_GT(crate->transform->Position().x, 2.0f);
    } else {
      EXPECT_NEAR(mover->transform->Position().x, 0.96f, 1e-3f);
      EXPECT_EQ(r->Count("enter Mover"), 1);
    }
    Destroy(crate);
    Destroy(mover);
    Steps(1);
  }
  EXPECT_TRUE(errors.empty());
}

// A mover that has only travelled keeps its outline on its body without it being worked out
// again; once it or its parent turns or grows, or it changes parent, queries find the new outline
// at once. Each case: a mover 1.4 x 0.2 one unit right of its root, moved twice, then changed.
TEST_F(MovedTriggerTest, AMoverThatTurnsGrowsOrChangesParentTakesItsNewOutline) {
  struct Case {
    const char* name;
    std::function<void(GameObject* mover, GameObject* rig, GameObject* other)> change;
    Vec2 inside, outside;  // from the rig's origin
  };
  const Case cases[] = {
      {"moved", [](GameObject* m, GameObject*, GameObject*) { Shift(m, kStride); }, {2.5f, 0}, {1.1f, 0}},
      {"turned",
       [](GameObject* m, GameObject*, GameObject*) {
         m->transform->SetEulerAngles({0, 0, 90});
       },
       {1.6f, 0.6f},
       {2.2f, 0}},
      {"grown",
       [](GameObject* m, GameObject*, GameObject*) {
         m->transform->SetLocalScale({2, 1, 1});
       },
       {2.9f, 0},
       {0.1f, 0.15f}},
      {"parent turned",
       [](GameObject*, GameObject* rig, GameObject*) {
         rig->transform->SetEulerAngles({0, 0, 90});
       },
       {0, 2.2f},
       {1.6f, 0}},
      {"parent grown",
       [](GameObject*, GameObject* rig, GameObject*) {
         rig->transform->SetLocalScale({2, 2, 1});
       },
       {4.5f, 0.15f},
       {1.7f, 0}},
      {"parent moved",
       [](GameObject*, GameObject* rig, GameObject*) { Shift(rig, 5); },
       {6.6f, 0},
       {1.6f, 0}},
      {"moved to a turned parent",
       [](GameObject* m, GameObject*, GameObject* other) {
         m->transform->SetParent(other->transform, false);
       },
       {0, 2.2f},
       {1.6f, 0}},
  };
  float y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    y += 10;
    GameObject* rig = Make(std::string("Rig ") + c.name, {0, y});
    GameObject* other = Make(std::string("Other ") + c.name, {0, y});
    other->transform->SetEulerAngles({0, 0, 90});
    GameObject* mover = Make(std::string("Mover ") + c.name, {1, y}, rig->transform);
    Body(mover, RigidbodyType2D::Kinematic);
    Collider2D* box = Box(mover, {1.4f, 0.2f}, true);
    Steps(1);
    for (int i = 0; i < 2; ++i) {
      Shift(mover, kStride);
      Steps(1);
    }
    ASSERT_EQ(Physics2D::OverlapPoint({1.6f, y}), box);
    c.change(mover, rig, other);
    EXPECT_EQ(Physics2D::OverlapPoint({c.inside.x, y + c.inside.y}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({c.outside.x, y + c.outside.y}), nullptr);
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({c.inside.x, y + c.inside.y}), box);
    Destroy(rig);
    Destroy(other);
    Steps(1);
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace vw::test
