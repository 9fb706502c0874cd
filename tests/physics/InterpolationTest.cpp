// Drawing between physics steps: the drawn pose moves on every frame at 60 frames a second while
// the simulated pose (what every component reads) stays exactly as without interpolation.
#include "PhysicsFixture.h"

namespace vw::test {
namespace {

class Interpolation : public PhysicsTest {
 protected:
  Rigidbody2D* Glider(bool interpolate) {
    GameObject* go = Make("Glider", {0, 0});
    Rigidbody2D* rb = Body(go, RigidbodyType2D::Dynamic, 0);
    Box(go, {1, 1});
    rb->interpolation = interpolate ? RigidbodyInterpolation2D::Interpolate : RigidbodyInterpolation2D::None;
    rb->SetVelocity({3, 0});
    child_ = Make("Sprite", {0, 1}, go->transform);
    return rb;
  }
  void Frame() { engine.RunFrame(1.0 / 60); }
  GameObject* child_ = nullptr;
};

TEST_F(Interpolation, TheDrawnPoseGrowsEveryFrameAndTheSimulatedOneIsUntouched) {
  // The same motion without interpolation, well apart, gives the simulated poses to match.
  Rigidbody2D* plain = Glider(false);
  plain->transform->SetPosition({0, 20, 0});
  Rigidbody2D* rb = Glider(true);
  float lastDrawn = -1;
  int repeats = 0;
  for (int f = 0; f < 30; ++f) {
    float before = rb->transform->Position().x;
    Frame();
    float sim = rb->transform->Position().x;
    float drawn = rb->transform->RenderPosition().x;
    EXPECT_EQ(sim, plain->transform->Position().x) << "frame " << f;
    EXPECT_FALSE(plain->transform->HasRenderShift());
    repeats += sim == before;
    if (f > 0) {
      EXPECT_GT(drawn, lastDrawn) << "frame " << f;
    }
    EXPECT_LE(drawn, sim) << "frame " << f;  // between the last two steps: never ahead
    // Children are drawn with their body.
    EXPECT_FLOAT_EQ(child_->transform->RenderPosition().x, drawn);
    lastDrawn = drawn;
  }
  EXPECT_GT(repeats, 0);  // the steps alone repeat a pose now and then
}

TEST_F(Interpolation, ATeleportIsShownWhereItLandsAndNoneNeverShifts) {
  Rigidbody2D* rb = Glider(true);
  for (int f = 0; f < 5; ++f) Frame();
  ASSERT_TRUE(rb->transform->HasRenderShift());
  // Moved by code between steps (as a restart does): shown there, with no streak from the old place.
  for (int f = 0; f < 6; ++f) {
    rb->transform->SetPosition({50.0f + 10 * f, 0, 0});
    Frame();
    EXPECT_NEAR(rb->transform->RenderPosition().x, 50.0f + 10 * f, 0.07f) << "frame " << f;
  }
  rb->interpolation = RigidbodyInterpolation2D::None;
  Frame();
  EXPECT_FALSE(rb->transform->HasRenderShift());
  EXPECT_EQ(rb->transform->RenderPosition().x, rb->transform->Position().x);
}

}  // namespace
}  // namespace vw::test
