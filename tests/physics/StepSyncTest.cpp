// The step skips its transform sync while no transform has moved, and settles deep trigger
// overlaps without Box2D's distance test: neither may lose a move, a layer change or an overlap.
#include "PhysicsFixture.h"

namespace vw::test {

// Only the physics moves the parent here: its written-back pose must still carry the kinematic
// body of its child, whose trigger meets an area the parent's own collider never reaches.
TEST_F(PhysicsTest, APoseWrittenBackCarriesTheBodiesOfChildrenAtTheNextStep) {
  GameObject* cart = Make("Cart", {0, 0});
  Rigidbody2D* cartBody = Body(cart, RigidbodyType2D::Dynamic, 0);
  Box(cart, {1, 1});
  GameObject* lamp = Make("Lamp", {0, 3}, cart->transform);
  Rigidbody2D* lampBody = Body(lamp, RigidbodyType2D::Kinematic);
  Box(lamp, {0.5f, 0.5f}, true);
  GameObject* area = Make("Area", {4, 3});
  Box(area, {1, 1}, true);
  auto* seen = Record(area);
  cartBody->SetVelocity({5, 0});
  Steps(60);
  Vec2 drawn = lamp->transform->Position().XY();
  EXPECT_GT(drawn.x, 5.5f);
  EXPECT_NEAR(lampBody->Position().x, drawn.x, 0.2f);  // at most one step behind its transform
  EXPECT_EQ(seen->Count("enter Lamp"), 1);
  EXPECT_EQ(seen->Count("exit Lamp"), 1);
}

// Everything at rest, so the step would skip the sync: a layer change or one transform moved by
// code must still end the overlap at the next step, and a query between steps sees the move.
TEST_F(PhysicsTest, WithEverythingAtRestALayerChangeOrATeleportStillEndsTheOverlap) {
  enum class Change { Layer, TeleportTrigger, TeleportBody };
  struct Scene {
    GameObject* area;
    GameObject* post;
    PhysicsRecorder* seen;
  };
  std::vector<Scene> scenes;
  for (int i = 0; i < 3; ++i) {  // one pair per change, far apart
    float x = 100.0f * static_cast<float>(i);
    GameObject* area = Make("Area", {x, 0});
    Box(area, {2, 2}, true);
    GameObject* post = Make("Post", {x + 0.5f, 0});
    Body(post, RigidbodyType2D::Kinematic);
    Box(post, {0.5f, 0.5f});
    scenes.push_back({area, post, Record(area)});
  }
  Steps(10);
  for (const Scene& sc : scenes) ASSERT_EQ(sc.seen->Count("enter Post"), 1);
  PhysicsModule::Current()->SetLayersCollide(0, 5, false);
  Steps(1);
  scenes[0].post->layer = 5;
  scenes[1].area->transform->SetPosition({110, 0, 0});
  EXPECT_EQ(Physics2D::Raycast({110, 5}, {0, -1}).collider, scenes[1].area->GetComponent<BoxCollider2D>());
  scenes[2].post->transform->SetPosition({190, 0, 0});
  EXPECT_EQ(Physics2D::Raycast({190, 5}, {0, -1}).collider, scenes[2].post->GetComponent<BoxCollider2D>());
  Steps(1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Scene& sc = scenes[static_cast<size_t>(i)];
    EXPECT_EQ(sc.seen->Count("exit Post"), 1);
    int stays = sc.seen->Count("stay Post");
    Steps(5);
    EXPECT_EQ(sc.seen->Count("stay Post"), stays);
  }
}

// A kinematic ball against a static box trigger turned 45 degrees: inside the box's bounds but
// off its corner it never enters; deep in, or within the polygon's skin of an edge, it does.
TEST_F(PhysicsTest, TriggerOverlapIsExactAtTheCornersAndEdgesOfATurnedBox) {
  const float kRadius = 0.2f;
  // On the diagonal, `gap` beyond the edge (which lies 1 from the centre of the 2 x 2 box).
  auto beyondEdge = [&](float gap) {
    float t = (1 + kRadius + gap) / std::sqrt(2.0f);
    return Vec2{t, t};
  };
  struct Case {
    const char* where;
    Vec2 at;
    bool enters;
  };
  const Case cases[] = {
      {"deep inside", {0.3f, 0.3f}, true},
      {"in the bounds, off the corner", {1.2f, 1.2f}, false},
      {"inside the skin of an edge", beyondEdge(0.005f), true},
      {"just beyond the skin", beyondEdge(0.02f), false},
  };
  std::vector<PhysicsRecorder*> seen;
  for (size_t i = 0; i < std::size(cases); ++i) {
    float x = 100.0f * static_cast<float>(i);
    GameObject* area = Make("Area", {x, 0});
    area->transform->SetRotation(Quat::Euler(0, 0, 45));
    Box(area, {2, 2}, true);
    GameObject* ball = Make("Ball", {x + cases[i].at.x, cases[i].at.y});
    Body(ball, RigidbodyType2D::Kinematic);
    ball->AddComponent<CircleCollider2D>()->SetRadius(kRadius);
    seen.push_back(Record(area));
  }
  Steps(3);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].where);
    EXPECT_EQ(seen[i]->Count("enter Ball"), cases[i].enters ? 1 : 0);
  }
}

}  // namespace vw::test
