#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/core/Scene.h"

namespace vw::test {

VW_REGISTER(PhysicsRecorder) {}

int PhysicsRecorder::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

namespace {

// Built from a scene file, so the field names and body type names are covered too.
const char* kTriggerScene = R"({"objects": [
  {"id": 1, "name": "Area", "position": [0, 0],
   "components": [{"type": "BoxCollider2D", "size": [4, 4], "isTrigger": true}]},
  {"id": 2, "name": "Crate", "position": [0, 0.5],
   "components": [{"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0, "mass": 2},
                  {"type": "BoxCollider2D", "size": [1, 1]}]}
]})";

}  // namespace

TEST_F(PhysicsTest, TriggerStayComesOncePerPhysicsStep) {
  SceneBuilder builder("test");
  for (GameObject* root : builder.BuildScene(Json::parse(kTriggerScene))) engine.CommitStaged(root, nullptr);
  GameObject* area = GameObject::Find("Area");
  GameObject* crate = GameObject::Find("Crate");
  auto* a = Record(area);
  auto* c = Record(crate);
  EXPECT_EQ(crate->GetComponent<Rigidbody2D>()->Mass(), 2);

  Steps(5);
  engine.RunFrame(0.04);  // two steps in one frame
  engine.RunFrame(0.01);  // none
  EXPECT_EQ(a->Count("enter Crate"), 1);
  EXPECT_EQ(a->Count("stay Crate"), 7);
  EXPECT_EQ(c->Count("enter Area"), 1);
  EXPECT_EQ(c->Count("stay Area"), 7);
  EXPECT_EQ(a->calls.front(), "enter Crate");
  EXPECT_EQ(a->Count("exit Crate"), 0);

  // The state dump shows the body's values.
  Json dump = DumpScene();
  std::string text = dump.dump();
  EXPECT_NE(text.find(R"("bodyType":"Dynamic")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("mass":2)"), std::string::npos);
  EXPECT_NE(text.find(R"("isTrigger":true)"), std::string::npos);
}

// A kinematic trigger sweeping past a static collider and past a kinematic one: Box2D pairs
// neither, the module finds both.
TEST_F(PhysicsTest, KinematicTriggerPassingStaticAndKinematicCollidersGetsEnterStayExit) {
  for (bool otherKinematic : {false, true}) {
    SCOPED_TRACE(otherKinematic ? "kinematic" : "static");
    GameObject* wall = Make(otherKinematic ? "Mover" : "Wall", {3, 0});
    if (otherKinematic) Body(wall, RigidbodyType2D::Kinematic);
    Box(wall, {1, 1});
    GameObject* sweep = Make("Sweep", {0, 0});
    Body(sweep, RigidbodyType2D::Kinematic)->SetVelocity({5, 0});
    Box(sweep, {1, 1}, true);
    auto* w = Record(wall);
    auto* s = Record(sweep);
    Steps(60);  // passes x = 3 between t = 0.4 s and 0.8 s
    std::string other = wall->name;
    EXPECT_EQ(s->Count("enter " + other), 1);
    EXPECT_EQ(s->Count("exit " + other), 1);
    EXPECT_GT(s->Count("stay " + other), 5);
    EXPECT_EQ(w->Count("enter Sweep"), 1);
    EXPECT_EQ(w->Count("exit Sweep"), 1);
    ASSERT_FALSE(s->calls.empty());
    EXPECT_EQ(s->calls.front(), "enter " + other);
    EXPECT_EQ(s->calls.back(), "exit " + other);
    Destroy(wall);
    Destroy(sweep);
    Steps(1);
  }
}

TEST_F(PhysicsTest, StaticTriggerAndStaticColliderNeverPair) {
  Box(Make("Area", {0, 0}), {2, 2}, true);
  auto* r = Record(Make("Wall", {0, 0}));
  Box(r->gameObject, {1, 1});
  Steps(3);
  EXPECT_TRUE(r->calls.empty());
}

TEST_F(PhysicsTest, ContactBeginsOnLandingAndEndsWhenLifted) {
  GameObject* ground = Make("Ground", {0, 0});
  Box(ground, {10, 1});
  GameObject* crate = Make("Crate", {0, 2});
  auto* rb = Body(crate, RigidbodyType2D::Dynamic);
  Box(crate, {1, 1});
  auto* g = Record(ground);
  auto* c = Record(crate);
  Steps(60);
  ASSERT_EQ(c->Count("hit Ground"), 1);
  EXPECT_EQ(g->Count("hit Crate"), 1);
  const Collision2D& hit = c->hits.front();
  EXPECT_EQ(hit.gameObject, ground);
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.otherRigidbody, rb);
  EXPECT_GT(hit.relativeVelocity.y, 1.0f);  // the ground comes up at the falling crate
  ASSERT_FALSE(hit.contacts.empty());
  for (const ContactPoint2D& p : hit.contacts) {
    EXPECT_NEAR(p.point.y, 0.5f, 0.05f);
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // away from the ground, toward the crate
  }
  EXPECT_NEAR(g->hits.front().contacts.front().normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(crate->transform->Position().y, 1.0f, 0.02f);

  crate->transform->SetPosition({0, 5, 0});  // a teleport by code
  Steps(1);
  EXPECT_EQ(c->Count("unhit Ground"), 1);
  EXPECT_EQ(g->Count("unhit Crate"), 1);
  EXPECT_EQ(c->Count("hit Ground"), 1);
}

TEST_F(PhysicsTest, CallsReachTheObjectThatCarriesTheBody) {
  GameObject* player = Make("Player", {0, 0});
  Body(player, RigidbodyType2D::Dynamic, 0);
  GameObject* hand = Make("Hand", {0, 0}, player->transform);
  hand->transform->SetLocalPosition({1, 0, 0});
  Box(hand, {0.2f, 0.2f}, true);
  auto* p = Record(player);
  auto* h = Record(hand);
  Box(Make("Rung", {1, 0}), {0.5f, 0.5f});
  Steps(1);
  EXPECT_EQ(h->Count("enter Rung"), 1);
  EXPECT_EQ(p->Count("enter Rung"), 1);
}

TEST_F(PhysicsTest, ExitArrivesWhenTheOverlapEndsAbruptly) {
  enum Action { DisableCollider, DestroyObject, Deactivate, Unsimulate, DisableOther };
  for (Action action : {DisableCollider, DestroyObject, Deactivate, Unsimulate, DisableOther}) {
    SCOPED_TRACE(static_cast<int>(action));
    GameObject* area = Make("Area", {0, 0});
    auto* areaBox = Box(area, {4, 4}, true);
    GameObject* crate = Make("Crate", {0, 0});
    auto* rb = Body(crate, RigidbodyType2D::Dynamic, 0);
    auto* crateBox = Box(crate, {1, 1});
    auto* a = Record(area);
    Steps(2);
    ASSERT_EQ(a->Count("enter Crate"), 1);
    switch (action) {
      case DisableCollider:
        crateBox->SetEnabled(false);
        break;
      case DestroyObject:
        Destroy(crate);
        break;
      case Deactivate:
        crate->SetActive(false);
        break;
      case Unsimulate:
        rb->SetSimulated(false);
        break;
      case DisableOther:
        areaBox->SetEnabled(false);
        break;
    }
    Steps(3);
    EXPECT_EQ(a->Count("exit Crate"), 1);
    EXPECT_EQ(a->Count("stay Crate"), 2);
    if (action == Unsimulate) {
      rb->SetSimulated(true);
      Steps(1);
      EXPECT_EQ(a->Count("enter Crate"), 2);
    }
    Destroy(area);
    if (action != DestroyObject) Destroy(crate);
    Steps(1);
  }
}

namespace {
// Switches off whatever enters, and adds a new trigger to its own object while the calls run.
class Zapper : public Behaviour {
  VW_COMPONENT(Zapper, Behaviour)
 public:
  void OnTriggerEnter2D(Collider2D& other) override {
    other.SetEnabled(false);
    gameObject->AddComponent<CircleCollider2D>()->SetIsTrigger(true);
  }
};
}  // namespace
VW_REGISTER(Zapper) {}

TEST_F(PhysicsTest, HandlersMayDisableCollidersWhileCallsAreDelivered) {
  GameObject* zap = Make("Zap", {0, 0});
  Box(zap, {2, 2}, true);
  zap->AddComponent<Zapper>();
  std::vector<PhysicsRecorder*> crates;
  for (int i = 0; i < 3; ++i) {
    GameObject* c = Make("Crate" + std::to_string(i), {0, 0});
    Body(c, RigidbodyType2D::Dynamic, 0);
    Box(c, {0.5f, 0.5f});
    crates.push_back(Record(c));
  }
  Steps(3);
  for (auto* r : crates) {
    // Each crate entered, then left as soon as it was switched off; a crate switched off by
    // an earlier call in the same step never entered at all.
    EXPECT_EQ(r->Count("enter Zap"), r->Count("exit Zap"));
    EXPECT_LE(r->Count("enter Zap"), 1);
    EXPECT_EQ(r->Count("stay Zap"), 0);
  }
}

TEST_F(PhysicsTest, ContactExitWhenABodyIsDestroyed) {
  Box(Make("Ground", {0, 0}), {10, 1});
  GameObject* crate = Make("Crate", {0, 1.0f});
  Body(crate, RigidbodyType2D::Dynamic);
  Box(crate, {1, 1});
  auto* g = Record(GameObject::Find("Ground"));
  Steps(5);
  ASSERT_EQ(g->Count("hit Crate"), 1);
  Destroy(crate);
  Steps(1);
  EXPECT_EQ(g->Count("unhit Crate"), 1);
}

TEST_F(PhysicsTest, CollisionMatrixFiltersContactsAndTriggers) {
  ProjectSettings saved = ProjectSettings::Get();
  ProjectSettings s = saved;
  s.raw["collisionMatrix"] = Json::parse(R"([["Player", "Ground"], ["Player", "Trigger"]])");
  ProjectSettings::Set(s);
  engine.GetModule<PhysicsModule>()->LoadCollisionMatrix();
  ProjectSettings::Set(saved);

  const int ground = s.LayerIndex("Ground"), player = s.LayerIndex("Player"), box = s.LayerIndex("Box"),
            trigger = s.LayerIndex("Trigger");
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(player, ground));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(box, ground));

  GameObject* floor = Make("Floor", {0, 0});
  floor->layer = ground;
  Box(floor, {20, 1});
  GameObject* area = Make("Area", {0, 3});
  area->layer = trigger;
  Box(area, {20, 1}, true);
  GameObject* hero = Make("Hero", {-2, 5});
  hero->layer = player;
  Body(hero, RigidbodyType2D::Dynamic);
  Box(hero, {1, 1});
  GameObject* crate = Make("Crate", {2, 5});
  crate->layer = box;
  Body(crate, RigidbodyType2D::Dynamic);
  Box(crate, {1, 1});
  auto* h = Record(hero);
  auto* c = Record(crate);
  Steps(75);
  EXPECT_TRUE(h->calls.empty());
  EXPECT_LT(hero->transform->Position().y, -1.0f);  // fell through the floor
  EXPECT_EQ(c->Count("enter Area"), 1);
  EXPECT_EQ(c->Count("hit Floor"), 1);
  EXPECT_NEAR(crate->transform->Position().y, 1.0f, 0.05f);

  // A layer change at run time is noticed.
  hero->layer = box;
  hero->transform->SetPosition({-2, 5, 0});
  hero->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  Steps(75);
  EXPECT_EQ(h->Count("hit Floor"), 1);
}

// Pairs that Box2D's own sensor contacts leave out, or leave stale, still come and go.
TEST_F(PhysicsTest, TriggerPairsBox2DDoesNotTrackStillComeAndGo) {
  // A trigger hinged to the body it overlaps: Box2D makes no contact between joined bodies.
  {
    GameObject* anchor = Make("Anchor", {0, 0});
    Body(anchor, RigidbodyType2D::Dynamic, 0);
    Box(anchor, {1, 1});
    GameObject* hand = Make("Hand", {0.5f, 0});
    Body(hand, RigidbodyType2D::Dynamic, 0);
    Box(hand, {1, 1}, true);
    auto* hinge = hand->AddComponent<HingeJoint2D>();
    hinge->SetConnectedBody(anchor->GetComponent<Rigidbody2D>());
    auto* r = Record(hand);
    Steps(3);
    EXPECT_EQ(r->Count("enter Anchor"), 1);
    EXPECT_EQ(r->Count("stay Anchor"), 3);
    // Once the hinge goes the pair carries on, though neither body moves.
    Destroy(hinge);
    Steps(3);
    EXPECT_EQ(r->Count("exit Anchor"), 0);
    EXPECT_EQ(r->Count("enter Anchor"), 1);
    EXPECT_EQ(r->Count("stay Anchor"), 6);
    Destroy(hand);
    Destroy(anchor);
    Steps(1);
  }
  // A static trigger moved onto and off a body that has fallen asleep on the floor.
  {
    GameObject* floor = Make("Floor", {0, -0.5f});
    Box(floor, {20, 1});
    GameObject* crate = Make("Crate", {0, 0.5f});
    auto* rb = Body(crate, RigidbodyType2D::Dynamic);
    Box(crate, {1, 1});
    GameObject* area = Make("Area", {6, 0.5f});
    Box(area, {2, 2}, true);
    auto* r = Record(crate);
    Steps(100);
    ASSERT_FALSE(rb->IsAwake());
    area->transform->SetPosition({0, 0.5f, 0});
    Steps(2);
    EXPECT_EQ(r->Count("enter Area"), 1);
    area->transform->SetPosition({6, 0.5f, 0});
    Steps(2);
    EXPECT_EQ(r->Count("exit Area"), 1);
    EXPECT_FALSE(rb->IsAwake());
  }
}

// A kinematic body that code moves by its transform, step after step, across a crate asleep on
// the floor: a trigger gets its pairs and rests between moves, leaving the crate asleep; a solid
// one shoves the crate awake; one that also has a velocity keeps moving by it.
TEST_F(PhysicsTest, KinematicBodiesMovedByTheirTransformsAcrossASleepingCrate) {
  struct Case {
    const char* name;
    bool trigger;
    Vec2 velocity;
    bool crateWakes;
  };
  for (const Case& k : {Case{"trigger", true, {0, 0}, false}, Case{"solid", false, {0, 0}, true},
                        Case{"trigger with velocity", true, {0, 1}, false}}) {
    SCOPED_TRACE(k.name);
    GameObject* floor = Make("Floor", {0, -0.5f});
    Box(floor, {40, 1});
    GameObject* crate = Make("Crate", {0, 0.5f});
    auto* crateBody = Body(crate, RigidbodyType2D::Dynamic);
    Box(crate, {1, 1});
    Steps(100);
    ASSERT_FALSE(crateBody->IsAwake());
    GameObject* mover = Make("Mover", {-6, 0.5f});
    auto* moverBody = Body(mover, RigidbodyType2D::Kinematic);
    moverBody->SetVelocity(k.velocity);
    Box(mover, {1, 0.2f}, k.trigger);
    auto* r = Record(crate);
    float y = 0.5f;
    for (int i = 0; i < 40; ++i) {  // 0.3 a step, from x = -6 to 6
      Vec3 p = mover->transform->Position();
      mover->transform->SetPosition({p.x + 0.3f, p.y, 0});
      Steps(1);
      y += k.velocity.y * PhysicsModule::kStep;
      if (k.crateWakes && crateBody->IsAwake()) break;
    }
    EXPECT_EQ(crateBody->IsAwake(), k.crateWakes);
    if (k.trigger) {
      EXPECT_EQ(r->Count("enter Mover"), 1);
      EXPECT_EQ(r->Count("exit Mover"), 1);
      EXPECT_NEAR(mover->transform->Position().y, y, 1e-3f);
      EXPECT_EQ(moverBody->IsAwake(), k.velocity.y != 0);
    }
    Destroy(floor);
    Destroy(crate);
    Destroy(mover);
    Steps(1);
  }
}

}  // namespace vw::test
