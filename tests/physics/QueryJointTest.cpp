/*
 * Checks the world queries (rays, overlaps, closest points), the hinge and distance joints, the
 * refusal of bad input, the splitting of polygons and the debug shape list. Several query tests
 * never run a frame, so a query has to see new or moved colliders without waiting for a step.
 * Joint tests do need Steps, first to connect the joint and then to let the bodies swing. Refusals
 * are read from the error lines the fixture collects.
 */
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/core/Scene.h"

namespace vw::test {

TEST_F(PhysicsTest, RayStopsAtTheFirstColliderAndHonoursTheMask) {
  GameObject* wall = Make("Wall", {0, 0});
  wall->layer = 7;
  Box(wall, {1, 2});
  GameObject* target = Make("Target", {3, 0});
  Body(target, RigidbodyType2D::Kinematic);
  target->AddComponent<CircleCollider2D>()->SetRadius(0.5f);

  // The direction is not of unit length, yet the distance comes back in world units: from -5 to
  // the wall's face at -0.5 is 4.5.
  RaycastHit2D hit = Physics2D::Raycast({-5, 0}, {2, 0}, 50);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject, wall);
  EXPECT_NEAR(hit.point.x, -0.5f, 0.02f);
  EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-4f);

  // The mask leaves out layer 7, so the ray passes through the wall and meets the circle at 3 -
  // 0.5 = 2.5, which is 7.5 from the start.
  hit = Physics2D::Raycast({-5, 0}, {1, 0}, 50, ~(1 << 7));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject, target);
  EXPECT_EQ(hit.rigidbody(), target->GetComponent<Rigidbody2D>());
  EXPECT_NEAR(hit.distance, 7.5f, 0.02f);

  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 4));   // too short
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {0, 0}, 50));  // no direction
  // The wall's top is at y = 1 and the circle's at 0.5, both below this ray.
  EXPECT_FALSE(Physics2D::Raycast({-5, 3}, {1, 0}, 50));  // passes above
}

TEST_F(PhysicsTest, RayStartingInsideAColliderReportsItAtDistanceZero) {
  GameObject* wall = Make("Wall", {0, 0});
  Box(wall, {2, 2});
  GameObject* area = Make("Area", {10, 0});
  Box(area, {4, 4}, true);
  // The start lies inside the box, which spans -1 to 1, so the hit point is the start itself and
  // not the far face.
  RaycastHit2D hit = Physics2D::Raycast({0.5f, 0.5f}, {1, 0}, 50);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject, wall);
  EXPECT_EQ(hit.distance, 0);
  EXPECT_EQ(hit.point, Vec2(0.5f, 0.5f));
  hit = Physics2D::Raycast({10, 0}, {1, 0}, 50);  // triggers count as well
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject, area);
}

TEST_F(PhysicsTest, OverlapCircleAllFindsTriggersAndSkipsInactiveAndMaskedObjects) {
  GameObject* area = Make("Area", {1, 0});
  Box(area, {1, 1}, true);
  GameObject* ground = Make("Ground", {-1, 0});
  ground->layer = 3;
  Box(ground, {1, 1});
  GameObject* hidden = Make("Hidden", {0, 0});
  Box(hidden, {0.5f, 0.5f});
  // It sits at the centre of the circles below and would be found by them if inactive objects
  // counted.
  hidden->SetActive(false);
  Box(Make("Far", {10, 0}), {1, 1});

  // Area begins at x = 0.5 and Ground ends at -0.5, so a radius of 0.7 reaches both while 0.4
  // reaches neither.
  auto found = Physics2D::OverlapCircleAll({0, 0}, 0.7f);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->gameObject, area);  // creation order
  EXPECT_EQ(found[1]->gameObject, ground);
  found = Physics2D::OverlapCircleAll({0, 0}, 0.7f, 1 << 3);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject, ground);
  EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 0.4f).empty());

  // Moved by code since the last step: the query sees where it is now.
  area->transform->SetPosition({0, 0, 0});
  // Area now spans -0.5 to 0.5 around the centre, while Ground's edge at -0.5 is still out of
  // reach of this small circle.
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 0.1f).size(), 1u);
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.2f})->gameObject, area);
  EXPECT_EQ(Physics2D::OverlapBoxAll({0, 0}, {4, 0.2f}, 0).size(), 2u);
}

TEST_F(PhysicsTest, ClosestPointLiesOnTheColliderOrIsThePointInside) {
  auto* box = Box(Make("Box", {0, 0}), {2, 2});
  // The box ends at x = 1 and covers y = 0.5, so the nearest point lies straight to the left of
  // the query point.
  Vec2 p = Physics2D::ClosestPoint(*box, {5, 0.5f});
  EXPECT_NEAR(p.x, 1.0f, 0.02f);
  EXPECT_NEAR(p.y, 0.5f, 1e-3f);
  EXPECT_EQ(box->ClosestPoint({0.3f, 0.2f}), Vec2(0.3f, 0.2f));
  auto* circle = Make("Ball", {0, 5})->AddComponent<CircleCollider2D>();
  // No radius is set: the expected 5.5 rests on the default of 0.5 above the centre at y = 5.
  p = circle->ClosestPoint({0, 10});
  EXPECT_NEAR(p.y, 5.5f, 1e-3f);
}

// Links laid out sideways swing down and hang below the anchor, joined end to end.
TEST_F(PhysicsTest, HingedChainHangsBelowItsAnchorWithoutComingApart) {
  const int links = 6;
  std::vector<HingeJoint2D*> hinges;
  std::vector<GameObject*> objs;
  for (int i = 0; i < links; ++i) {
    // Links are 1 long with centres at 0.5, 1.5 and so on, so neighbouring ends meet at whole
    // numbers and the joints start unstretched.
    GameObject* link = Make("Link" + std::to_string(i), {0.5f + static_cast<float>(i), 0});
    link->transform->SetEulerAngles({0, 0, 90});  // lying along +x, its local -y pointing to +x
    auto* rb = Body(link, RigidbodyType2D::Dynamic);
    rb->SetMass(5);
    rb->SetDrag(1);
    rb->SetAngularDrag(1);
    auto* cap = link->AddComponent<CapsuleCollider2D>();
    cap->SetSize({0.2f, 1});
    objs.push_back(link);
  }
  // The first link hangs from the world at its top end; each link holds the next at its bottom end.
  auto* top = objs[0]->AddComponent<HingeJoint2D>();
  // Turned by 90 degrees, the local point (0, 0.5) lies 0.5 to the left of the link's centre,
  // which is the world origin.
  top->SetAnchor({0, 0.5f});
  for (int i = 0; i + 1 < links; ++i) {
    auto* h = objs[static_cast<size_t>(i)]->AddComponent<HingeJoint2D>();
    h->SetAnchor({0, -0.5f});
    // Link i carries the hinge that holds link i + 1, so hinges[i] joins those two and the last
    // link carries none.
    h->connectedBody = objs[static_cast<size_t>(i) + 1]->GetComponent<Rigidbody2D>();
    hinges.push_back(h);
  }
  Steps(1);
  for (auto* h : hinges) EXPECT_TRUE(h->IsConnected());
  // With no connected body the other anchor is a world point, here the origin.
  EXPECT_NEAR(top->ConnectedAnchor().x, 0, 1e-4f);
  // Ten seconds, with drag on the links, for the swing to die down before the hanging pose is
  // measured.
  Steps(500);
  EXPECT_NEAR(top->WorldAnchor().x, 0, 0.02f);
  EXPECT_NEAR(top->WorldAnchor().y, 0, 0.02f);
  for (auto* h : hinges) EXPECT_LT((h->WorldAnchor() - h->WorldConnectedAnchor()).Magnitude(), 0.02f);
  Vec3 last = objs.back()->transform->Position();
  // Hanging straight, the last link's centre is at -5.5; the bound of -4.5 leaves one unit of
  // slack.
  EXPECT_LT(last.y, -links + 1.5f);
  EXPECT_LT(std::fabs(last.x), 0.3f);

  // Switching a hinge off lets the rest fall.
  hinges[2]->SetEnabled(false);
  Steps(50);
  EXPECT_LT(objs.back()->transform->Position().y, last.y - 1.5f);
  EXPECT_GT(objs[1]->transform->Position().y, -2.5f);
}

TEST_F(PhysicsTest, DistanceJointKeepsTheDistanceTakenAtCreation) {
  GameObject* weight = Make("Weight", {3, 0});
  Body(weight, RigidbodyType2D::Dynamic);
  weight->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
  auto* dj = weight->AddComponent<DistanceJoint2D>();
  Steps(1);
  // Neither a body nor an anchor is given, so the distance runs from the world origin to the
  // weight at x = 3.
  EXPECT_NEAR(dj->Distance(), 3, 1e-4f);
  for (int i = 0; i < 45; ++i) {  // about a quarter swing
    Steps(1);
    // Checked after every step, because a rope that stretches in mid-swing could be back at 3 by
    // the end.
    ASSERT_NEAR(weight->transform->Position().Magnitude(), 3, 0.03f) << i;
  }
  EXPECT_LT(weight->transform->Position().y, -2.5f);

  // Connected later to a body: the distance is taken again, against that body.
  GameObject* holder = Make("Holder", {0, 1});
  Body(holder, RigidbodyType2D::Static);
  dj->connectedBody = holder->GetComponent<Rigidbody2D>();
  Steps(1);
  // The tolerance is wider than before because the weight is still swinging during the step that
  // takes the new distance.
  EXPECT_NEAR(dj->Distance(), (weight->transform->Position() - Vec3(0, 1, 0)).Magnitude(), 0.05f);
  // One set by code stays.
  dj->SetDistance(1.5f);
  // The weight is farther out than 1.5 when the distance is set, so the joint gets 1.2 s to pull
  // it in.
  Steps(60);
  EXPECT_NEAR((weight->transform->Position() - Vec3(0, 1, 0)).Magnitude(), 1.5f, 0.03f);
}

TEST_F(PhysicsTest, BadInputIsRefusedWithALogLineAndTheGameGoesOn) {
  GameObject* go = Make("Crate", {0, 0});
  auto* rb = Body(go, RigidbodyType2D::Dynamic, 0);
  auto* box = Box(go, {1, 1});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();

  rb->SetMass(0);
  EXPECT_TRUE(Logged("Rigidbody2D on Crate: mass"));
  // A refused value leaves the old one in place, here the default mass.
  EXPECT_EQ(rb->Mass(), 1);
  rb->SetMass(-3);
  rb->SetVelocity({nan, 0});
  EXPECT_TRUE(Logged("Rigidbody2D on Crate: velocity"));
  rb->MovePosition({inf, 0});
  EXPECT_TRUE(Logged("MovePosition"));
  rb->AddForce({0, nan});
  rb->SetAngularVelocity(inf);
  // Setting a transform is not refused on the spot; the body reports it when the frames run.
  go->transform->SetPosition({nan, 0, 0});
  Steps(2);
  EXPECT_TRUE(Logged("Rigidbody2D on Crate: the transform was moved"));
  go->transform->SetPosition({0, 0, 0});
  Steps(1);
  // Gravity is off, so a body still at 0 after a step shows that none of the refused velocities,
  // forces or targets got through.
  EXPECT_NEAR(rb->Position().x, 0, 1e-6f);

  // Covers zero and negative sizes, too few points, points on one line, an outline that crosses
  // itself, repeated points and an edge of no length. The field is the name the error line has to
  // mention.
  struct Shape {
    const char* json;
    const char* field;
  } shapes[] = {
      {R"({"type": "BoxCollider2D", "size": [0, 1]})", "size"},
      {R"({"type": "BoxCollider2D", "size": [1, -2]})", "size"},
      {R"({"type": "CircleCollider2D", "radius": -1})", "radius"},
      {R"({"type": "CapsuleCollider2D", "size": [0, 0]})", "size"},
      {R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 1]]})", "points"},
      {R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 1], [2, 2], [3, 3]]})", "points"},
      {R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 1], [1, 0], [0, 1]]})", "points"},
      {R"({"type": "PolygonCollider2D", "points": [[0, 0], [0, 0], [0, 0]]})", "points"},
      {R"({"type": "EdgeCollider2D", "points": [[1, 1], [1, 1]]})", "points"},
  };
  // Numbers the objects so that Find and the check on the message cannot pick up an earlier case's
  // object.
  int n = 0;
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.json);
    // Cleared for each shape, so the count of one below means this shape was reported once and
    // nothing else was.
    errors.clear();
    std::string name = "Bad" + std::to_string(n++);
    // The shapes come in as scene text and not through the setters, so this covers bad values in
    // loaded data.
    std::string scene = R"({"objects": [{"name": ")" + name +
                        R"(", "components": [{"type": "Rigidbody2D"}, )" + s.json + "]}]}";
    SceneBuilder builder("test");
    for (GameObject* root : builder.BuildScene(Json::parse(scene))) engine.CommitStaged(root, nullptr);
    Steps(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(" on " + name + ": "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(s.field), std::string::npos) << errors[0];
    GameObject* bad = GameObject::Find(name);
    // The component survives a bad shape and merely has no outline, so code that looks it up still
    // finds it.
    EXPECT_FALSE(bad->GetComponent<Collider2D>()->HasShape());
  }
  // A zero scale collapses a good shape; scaling back restores it.
  go->transform->SetLocalScale({0, 1, 1});
  Steps(1);
  EXPECT_FALSE(box->HasShape());
  go->transform->SetLocalScale({1, 1, 1});
  Steps(1);
  EXPECT_TRUE(box->HasShape());
}

TEST_F(PhysicsTest, ConcaveAndLargePolygonsAreSplitIntoConvexPieces) {
  GameObject* go = Make("Star", {0, 0});
  auto* poly = go->AddComponent<PolygonCollider2D>();
  std::vector<Vec2> star;
  // Ten corners 36 degrees apart, alternating between radius 1 and 0.4: the outline is concave and
  // has more corners than the eight Box2D allows in one polygon.
  for (int i = 0; i < 10; ++i) {
    float a = static_cast<float>(i) * Mathf::PI / 5;
    float r = i % 2 ? 0.4f : 1.0f;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  poly->SetPoints(star);
  GameObject* l = Make("Ell", {5, 0});
  l->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  Steps(1);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(poly->HasShape());
  EXPECT_TRUE(poly->OverlapPoint({0.9f, 0}));       // a tip
  // This point is 0.75 from the centre at about 37 degrees, almost in line with the inner corner
  // at 36 degrees, where the star reaches only 0.4.
  EXPECT_FALSE(poly->OverlapPoint({0.6f, 0.45f}));  // between two tips
  EXPECT_TRUE(poly->OverlapPoint({0, 0}));
  // The L stands at x = 5, so its notch covers x from 6 to 7 and y from 1 to 2. A single convex
  // hull around the points would wrongly fill part of it.
  EXPECT_FALSE(Physics2D::OverlapPoint({6.5f, 1.5f}));  // the notch of the L
  EXPECT_TRUE(Physics2D::OverlapPoint({5.5f, 1.5f}));
}

TEST_F(PhysicsTest, DebugShapesListCollidersTriggersAndJoints) {
  GameObject* go = Make("Crate", {0, 0});
  Body(go, RigidbodyType2D::Dynamic, 0);
  Box(go, {1, 1});
  go->AddComponent<HingeJoint2D>();
  Box(Make("Area", {3, 0}), {1, 1}, true);
  // Asked for before a frame has run, so the shapes and the hinge must be listed without a step.
  auto shapes = engine.GetModule<PhysicsModule>()->DebugShapes();
  int kinds[3] = {0, 0, 0};
  // The kind's number is the index, so the array needs one slot for each kind the list can hold.
  for (auto& s : shapes) kinds[static_cast<int>(s.kind)]++;
  EXPECT_EQ(kinds[0], 1);
  EXPECT_EQ(kinds[1], 1);
  EXPECT_EQ(kinds[2], 1);
  EXPECT_EQ(shapes[0].points.size(), 4u);
}

}  // namespace vw::test
