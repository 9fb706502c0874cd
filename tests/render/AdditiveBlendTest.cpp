// Lights add to the picture under them instead of covering it, on both drawing paths (a flat
// copy, and the triangles of a sprite turned out of the screen's plane).
#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace vw::test {
namespace {
using AdditiveBlend = RenderFixture;

TEST_F(AdditiveBlend, AdditiveSpritesAddTheirColourScaledByAlpha) {
  struct Case {
    const char* what;
    Vec3 euler;  // a tilt about y sends the sprite through the triangle path
  };
  for (const Case& c : {Case{"flat", {0, 0, 0}}, Case{"tilted", {0, 20, 0}}}) {
    SCOPED_TRACE(c.what);
    SpriteRenderer* under = AddSprite("Under", {0, 0.4f, 0, 1}, {0, 0, 1}, 0.5f);
    SpriteRenderer* a = AddSprite("LightA", {1, 0, 0, 0.5f}, {-0.5f, 0, 0});
    SpriteRenderer* b = AddSprite("LightB", {1, 0, 0, 0.5f}, {0.5f, 0, 0});
    for (SpriteRenderer* r : {a, b}) {
      r->blendMode = BlendMode::Additive;
      r->transform->SetEulerAngles(c.euler);
    }
    Frame();
    Pixels p = Read();
    // Where both lights overlap the red adds up; the green below stays.
    Color both = p.At(kW / 2, kH / 2);
    EXPECT_NEAR(both.r, 1.0f, 0.03f);
    EXPECT_NEAR(both.g, 0.4f, 0.03f);
    // Where one light shines on the blue background: half red added, the blue kept.
    int left = 0;
    while (left < kW / 2 && p.At(left, kH / 2).r < 0.3f) ++left;
    ASSERT_LT(left, kW / 2);
    Color one = p.At(left + 3, kH / 2);
    EXPECT_NEAR(one.r, 0.5f, 0.03f);
    EXPECT_NEAR(one.b, 1.0f, 0.03f);
    for (SpriteRenderer* r : {under, a, b}) Destroy(r->gameObject);
    Frame();
  }
}

TEST_F(AdditiveBlend, AnAdditiveSpriteLeavesTheNextAlphaSpriteOfTheSameImageOpaque) {
  auto image = Sprite::Solid(Color::White(), 200, 200);
  GameObject* light = engine_.CreateGameObject("Light");
  auto* l = light->AddComponent<SpriteRenderer>();
  l->SetSprite(image);
  l->color = {1, 0, 0, 1};
  l->blendMode = BlendMode::Additive;
  light->transform->SetPosition({-2, 0, 0});
  GameObject* plain = engine_.CreateGameObject("Plain");
  auto* s = plain->AddComponent<SpriteRenderer>();
  s->SetSprite(image);
  s->color = {1, 0, 0, 1};
  plain->transform->SetPosition({2, 0, 0});
  Frame();
  Pixels p = Read();
  EXPECT_TRUE(p.Is(kW / 2 - 40, kH / 2, {1, 0, 1, 1})) << "added onto the blue";
  EXPECT_TRUE(p.Is(kW / 2 + 40, kH / 2, {1, 0, 0, 1})) << "covers the blue";
}

}  // namespace
}  // namespace vw::test
