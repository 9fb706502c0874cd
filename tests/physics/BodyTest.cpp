/*
 * Checks how a rigidbody and its colliders follow what code asks of them: forces, velocities,
 * target positions, parents, scale, late attachment and copying. A test builds its objects with
 * the fixture's helpers, runs frames with Steps and compares poses or speeds with values worked
 * out by hand. Steps passes 0.02 s a frame, so 50 steps are one second of motion. Gravity is
 * switched off where it would disturb the number being checked, and the rider test runs shorter
 * frames so that some fall between two physics steps.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Time.h"

namespace vw::test {

namespace {

// Moves its object by code every frame, as platforms do.
class SlideByCode : public Behaviour {
  VW_COMPONENT(SlideByCode, Behaviour)
 public:
  Vec2 speed{2, 1};
  void Update() override {
    // Moves the transform and leaves the body's velocity alone, so a rider can keep up only by
    // being parented to the object.
    transform->SetPosition(transform->Position() + Vec3(speed.x, speed.y, 0) * Time::deltaTime);
  }
};

}  // namespace

VW_REGISTER(SlideByCode) {}

TEST_F(PhysicsTest, AddForceIsAForceOverOneStep) {
  struct Case {
    // The expected speed is force times step over mass: 600 * 0.02 / 2 = 6, and -100 * 0.02 / 0.5
    // = -4.
    float mass, force, expected;
  } cases[] = {{1, 600, 12}, {2, 600, 6}, {0.5f, -100, -4}};
  for (const Case& k : cases) {
    GameObject* go = Make("Crate", {0, 0});
    auto* rb = Body(go, RigidbodyType2D::Dynamic, 0);
    Box(go, {3, 1});  // the shape's own area must not change the mass
    rb->SetMass(k.mass);
    rb->AddForce({k.force, 0});
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, k.expected, 1e-4f) << k.mass;
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, k.expected, 1e-4f) << "the force lasts one step";
    // An impulse is not scaled by the step: 10 on a mass of 0.5 gives a speed of 20 at once.
    rb->AddForce({0, 10}, ForceMode2D::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().y, 10 / k.mass, 1e-3f);
    // The next case builds its crate at the same spot, so this one has to be gone first or the two
    // would push each other.
    Destroy(go);
    Steps(1);
  }
}

TEST_F(PhysicsTest, MovePositionReachesTheTargetInOneStep) {
  GameObject* lift = Make("Lift", {0, 0});
  auto* rb = Body(lift, RigidbodyType2D::Kinematic);
  Box(lift, {2, 0.5f});
  // Getting there in one step takes a speed of 50 along x and 100 along y, which must not be left
  // on the body afterwards.
  rb->MovePosition({1, 2});
  Steps(1);
  EXPECT_NEAR(lift->transform->Position().x, 1, 1e-4f);
  EXPECT_NEAR(lift->transform->Position().y, 2, 1e-4f);
  EXPECT_NEAR(rb->Velocity().x, 0, 1e-6f);  // the speed was for that step only
  Steps(1);
  EXPECT_NEAR(lift->transform->Position().x, 1, 1e-4f);
}

TEST_F(PhysicsTest, AngularVelocityIsInDegreesAndFreezeRotationHolds) {
  GameObject* wheel = Make("Wheel", {0, 0});
  auto* rb = Body(wheel, RigidbodyType2D::Dynamic, 0);
  rb->SetAngularDrag(0);
  wheel->AddComponent<CircleCollider2D>();
  rb->SetAngularVelocity(90);
  // One second at 90 degrees a second, with no angular drag to slow it, is a quarter turn.
  Steps(50);
  EXPECT_NEAR(rb->Rotation(), 90, 1.0f);
  EXPECT_NEAR(wheel->transform->Rotation().ZAngle(), 90, 1.0f);
  rb->SetFreezeRotation(true);
  // Were the freeze not respected, ten steps at this speed would add 18 degrees.
  rb->SetAngularVelocity(90);
  Steps(10);
  EXPECT_NEAR(rb->Rotation(), 90, 1.0f);
  // The circle's area is not 1, so this also shows that the mass does not come from the shape.
  EXPECT_EQ(rb->Mass(), 1);
}

TEST_F(PhysicsTest, RiderReparentedToAMovingKinematicPlatformKeepsItsOffset) {
  GameObject* platform = Make("Platform", {0, 0});
  Body(platform, RigidbodyType2D::Kinematic);
  Box(platform, {4, 0.5f});
  // Half the platform's height plus half the crate's is 0.25 + 0.5 = 0.75, so the crate starts
  // just touching.
  GameObject* crate = Make("Crate", {0.5f, 0.75f});
  Body(crate, RigidbodyType2D::Dynamic);
  Box(crate, {1, 1});
  Steps(25);  // settles
  Vec3 offset = crate->transform->Position() - platform->transform->Position();
  crate->transform->SetParent(platform->transform);
  platform->AddComponent<SlideByCode>();
  // Three seconds at speed (2, 1) carry the platform about 6 right and 3 up. A frame of 1/60 s is
  // shorter than a step, hence the mix.
  for (int i = 0; i < 180; ++i) engine.RunFrame(1.0 / 60);  // frames with no step and with one
  Vec3 now = crate->transform->Position() - platform->transform->Position();
  EXPECT_GT(platform->transform->Position().x, 5.5f);
  EXPECT_NEAR(now.x, offset.x, 0.05f);
  EXPECT_NEAR(now.y, offset.y, 0.05f);
  EXPECT_NEAR(crate->transform->LocalPosition().x, offset.x, 0.05f);
  // Released, it stays where it was in the world.
  Vec3 world = crate->transform->Position();
  crate->transform->SetParent(nullptr);
  Steps(1);
  EXPECT_NEAR(crate->transform->Position().x, world.x, 0.01f);
}

TEST_F(PhysicsTest, CollidersFollowScaleAndMirroring) {
  GameObject* go = Make("Plank", {0, 0});
  auto* box = Box(go, {1, 1});
  box->SetOffset({1, 0});
  Steps(1);
  // The box is 1 wide around x = 1, so its left edge lies near 0.5.
  EXPECT_NEAR(box->Bounds().x, 0.5f - 0.01f, 0.02f);
  go->transform->SetLocalScale({-2, 1, 1});  // mirrored and doubled
  Steps(1);
  Rect r = box->Bounds();
  // Scaling by -2 takes the centre from 1 to -2 and the width from 1 to 2, so the box spans -3 to
  // -1 and no longer covers x = 1.
  EXPECT_NEAR(r.x, -3, 0.02f);
  EXPECT_NEAR(r.width, 2, 0.03f);
  EXPECT_TRUE(box->OverlapPoint({-2.8f, 0}));
  EXPECT_FALSE(box->OverlapPoint({1, 0}));
}

TEST_F(PhysicsTest, ABodyAddedLaterTakesTheCollidersBelowIt) {
  GameObject* go = Make("Crate", {0, 3});
  Box(go, {1, 1});
  GameObject* child = Make("Lid", {0, 3.6f}, go->transform);
  auto* lid = Box(child, {1, 0.2f});
  EXPECT_EQ(lid->AttachedRigidbody(), nullptr);
  auto* rb = Body(go, RigidbodyType2D::Dynamic);
  EXPECT_EQ(lid->AttachedRigidbody(), rb);
  EXPECT_EQ(rb->AttachedColliders().size(), 2u);
  Steps(10);
  EXPECT_LT(child->transform->Position().y, 3.5f);  // the lid falls with the crate
  // Without the body neither collider is simulated, so the lid must then keep exactly the same
  // height.
  Destroy(rb);
  Steps(1);
  EXPECT_EQ(lid->AttachedRigidbody(), nullptr);
  float y = child->transform->Position().y;
  Steps(5);
  EXPECT_EQ(child->transform->Position().y, y);
}

}  // namespace vw::test

namespace vw::test {

TEST_F(PhysicsTest, AnInstantiatedCopyHasItsOwnBodyAndShapes) {
  GameObject* crate = Make("Crate", {0, 5});
  auto* rb = Body(crate, RigidbodyType2D::Dynamic, 0);
  rb->SetMass(3);
  rb->SetVelocity({1, 0});
  Box(crate, {2, 1});
  GameObject* copy = Instantiate(crate, {10, 5, 0}, Quat::Identity());
  auto* crb = copy->GetComponent<Rigidbody2D>();
  ASSERT_NE(crb, nullptr);
  EXPECT_EQ(crb->Mass(), 3);
  // After one second at speed 1 both have moved by 1, which shows that the copy took over the
  // velocity as well as the mass.
  Steps(50);
  EXPECT_NEAR(copy->transform->Position().x, 11, 0.01f);
  EXPECT_NEAR(crate->transform->Position().x, 1, 0.01f);
  // The copy's box is 2 wide around x = 11 and reaches 12, so this point tests its own shape near
  // the edge.
  EXPECT_EQ(Physics2D::OverlapPoint({11.9f, 5})->gameObject, copy);
}

}  // namespace vw::test
