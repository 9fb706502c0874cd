#include "engine/camera/CameraConfiner.h"

#include <string>

#include "../core/CoreFixture.h"
#include "engine/camera/CameraRig.h"

namespace {

using vw::Vec2;
using vw::Vec3;

// A level-like scene: the main camera with its brain, an undamped framing camera following a
// target, and (when bounds are given) a top-level "CameraBounds" object.
class Confiner : public vwtest::CoreTest {
 protected:
  void Load(const std::string& bounds) {
    std::string json =
        R"({"objects": [
      {"id": 1, "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fieldOfView": 60},
                      {"type": "CameraBrain", "defaultBlend": 1, "blendStyle": "Linear"}]},
      {"id": 2, "name": "Target", "position": [0, 0, 0]},
      {"id": 3, "name": "Follow", "components": [{"type": "VirtualCamera", "priority": 10, "follow": 2,
        "cameraDistance": 10, "xDamping": 0, "yDamping": 0, "zDamping": 0}]},
      {"id": 4, "name": "Other", "position": [300, -300, -10],
       "components": [{"type": "VirtualCamera", "priority": 5}]})" +
        (bounds.empty() ? ""
                        : ",\n{\"id\": 5, \"name\": \"CameraBounds\", \"components\": [" + bounds + "]}") +
        "]}";
    WriteScene("Confined", json);
    ASSERT_TRUE(vw::SceneManager::LoadSceneNow("Confined"));
    camera_ = vw::GameObject::Find("Main Camera")->GetComponent<vw::Camera>();
    target_ = vw::GameObject::Find("Target");
  }
  void Aim(float x, float y, int frames = 2) {
    target_->transform->SetPosition({x, y, 0});
    Frame(frames);
  }
  // The view's corners on the gameplay plane: lower left and upper right.
  std::pair<Vec2, Vec2> View() const {
    vw::ViewProjection v = camera_->View();
    float depth = -v.position.z;
    Vec3 a = v.ScreenToWorld({0, v.height, depth});
    Vec3 b = v.ScreenToWorld({v.width, 0, depth});
    return {{a.x, a.y}, {b.x, b.y}};
  }
  vw::Camera* camera_ = nullptr;
  vw::GameObject* target_ = nullptr;
};

constexpr float kTol = 2e-3f;
const char* kRect = R"({"type": "CameraConfiner", "min": [-20, -5], "max": [20, 15]})";

TEST_F(Confiner, TheViewIsPinnedAtEachCornerOfTheRectangle) {
  Load(kRect);
  struct Case {
    Vec2 aim;
    bool left, bottom;
  };
  for (Case c : {Case{{-100, -100}, true, true}, Case{{100, -100}, false, true},
                 Case{{100, 100}, false, false}, Case{{-100, 100}, true, false}}) {
    Aim(c.aim.x, c.aim.y);
    auto [lo, hi] = View();
    SCOPED_TRACE(::testing::Message() << "aim " << c.aim.x << "," << c.aim.y);
    EXPECT_NEAR(c.left ? lo.x : hi.x, c.left ? -20 : 20, kTol);
    EXPECT_NEAR(c.bottom ? lo.y : hi.y, c.bottom ? -5 : 15, kTol);
    EXPECT_GE(lo.x, -20 - kTol);
    EXPECT_LE(hi.x, 20 + kTol);
    EXPECT_GE(lo.y, -5 - kTol);
    EXPECT_LE(hi.y, 15 + kTol);
    EXPECT_NEAR(camera_->transform->Position().z, -10, 1e-4f);  // the view fits: no nearer
  }
  // Well inside, the framing rules alone.
  Aim(1, 4);
  EXPECT_NEAR(camera_->transform->Position().x, 1, 1e-4f);
  EXPECT_NEAR(camera_->transform->Position().y, 4, 1e-4f);
}

TEST_F(Confiner, AViewLargerThanTheBoundsComesNearer) {
  Load(kRect);
  vw::GameObject::Find("Follow")->GetComponent<vw::VirtualCamera>()->SetCameraDistance(80);
  Aim(50, 50);
  auto [lo, hi] = View();
  EXPECT_GT(camera_->transform->Position().z, -80);
  EXPECT_GE(lo.x, -20 - kTol);
  EXPECT_LE(hi.x, 20 + kTol);
  EXPECT_GE(lo.y, -5 - kTol);
  EXPECT_LE(hi.y, 15 + kTol);
  // The tighter axis is filled exactly: the camera came no nearer than it had to.
  EXPECT_NEAR(hi.y - lo.y, 20, kTol);
}

TEST_F(Confiner, EveryFrameOfABlendStaysInside) {
  Load(kRect);
  Aim(-100, 0);
  auto* other = vw::GameObject::Find("Other")->GetComponent<vw::VirtualCamera>();
  other->SetPriority(50);  // far outside, at the other side
  for (int i = 0; i < 70; ++i) {
    Frame();
    auto [lo, hi] = View();
    ASSERT_GE(lo.x, -20 - kTol) << "frame " << i;
    ASSERT_LE(hi.x, 20 + kTol) << "frame " << i;
    ASSERT_GE(lo.y, -5 - kTol) << "frame " << i;
  }
  auto [lo, hi] = View();
  EXPECT_NEAR(hi.x, 20, kTol);
  EXPECT_NEAR(lo.y, -5, kTol);
}

TEST_F(Confiner, ALevelWithoutBoundsIsUnconfined) {
  Load("");
  Aim(-100, -100);
  EXPECT_NEAR(camera_->transform->Position().x, -100, 1e-3f);
  EXPECT_NEAR(camera_->transform->Position().y, -100, 1e-3f);
}

// An L: a wide low hall (x -30..30, y 0..12) and a tall shaft on its right (x 5..30, y up to 60),
// given clockwise to show the winding does not matter.
const char* kEll =
    R"({"type": "CameraConfiner", "points": [[-30, 0], [-30, 12], [5, 12], [5, 60], [30, 60], [30, 0]]})";

bool InsideEll(Vec2 p) {
  const float e = 2e-3f;
  bool hall = p.x >= -30 - e && p.x <= 30 + e && p.y >= -e && p.y <= 12 + e;
  bool shaft = p.x >= 5 - e && p.x <= 30 + e && p.y >= -e && p.y <= 60 + e;
  return hall || shaft;
}

TEST_F(Confiner, APolygonHoldsInsteadOfTheRectangle) {
  Load(kEll);
  // Sweep the target across and around the L; the whole view stays in it every frame: its corners
  // are inside and the inner corner (5, 12) never lies within it.
  for (float x = -60; x <= 60; x += 7.5f)
    for (float y = -20; y <= 80; y += 10) {
      Aim(x, y, 1);
      auto [lo, hi] = View();
      SCOPED_TRACE(::testing::Message() << "aim " << x << "," << y);
      ASSERT_TRUE(InsideEll(lo) && InsideEll(hi) && InsideEll({lo.x, hi.y}) && InsideEll({hi.x, lo.y}));
      ASSERT_FALSE(lo.x < 5 - kTol && hi.x > 5 + kTol && lo.y < 12 - kTol && hi.y > 12 + kTol);
    }
  // Pinned into the shaft's top: flush with its top and right, and the lens moved no nearer.
  Aim(100, 100);
  auto [lo, hi] = View();
  EXPECT_NEAR(hi.x, 30, 0.01f);
  EXPECT_NEAR(hi.y, 60, 0.01f);
  EXPECT_NEAR(camera_->transform->Position().z, -10, 1e-4f);
  // Below the hall's left end: flush with its floor and left wall.
  Aim(-100, -100);
  std::tie(lo, hi) = View();
  EXPECT_NEAR(lo.x, -30, 0.01f);
  EXPECT_NEAR(lo.y, 0, 0.01f);
  // Inside, the framing alone.
  Aim(-5, 6);
  EXPECT_NEAR(camera_->transform->Position().x, -5, 1e-4f);
  EXPECT_NEAR(camera_->transform->Position().y, 6, 1e-4f);
}

}  // namespace
