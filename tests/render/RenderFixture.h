/*
 * Gives each test its own engine and reads back what it drew. A test adds objects, calls Frame()
 * to step and draw, then Read() to copy the picture out; changes to the scene show only after
 * another Frame(). Pixel rows count from the top, while world y points up.
 */
#pragma once
// A small off-screen engine with a main camera, and pixel helpers for reading frames back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"

namespace vw::test {

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kW = 320;
  static constexpr int kH = 180;
  static constexpr Color kBackground{0, 0, 1, 1};

  RenderFixture() : engine_(Config()) {
    cameraObject_ = engine_.CreateGameObject("Main Camera");
    cameraObject_->tag = "MainCamera";
    // The camera looks along +z, so a sprite at z = 0 is 10 m away and one below z = -10 is behind
    // it.
    cameraObject_->transform->SetPosition({0, 0, -10});
    camera_ = cameraObject_->AddComponent<Camera>();
    camera_->backgroundColor = kBackground;
  }
  static EngineConfig Config() {
    EngineConfig c;
    c.width = kW;
    c.height = kH;
    return c;
  }

  SpriteRenderer* AddSprite(const char* name, Color color, Vec3 position, float widthMetres = 2) {
    GameObject* go = engine_.CreateGameObject(name);
    go->transform->SetPosition(position);
    auto* r = go->AddComponent<SpriteRenderer>();
    // 100 pixels make a metre, so the default 2 m is a 200 pixel square.
    int px = static_cast<int>(widthMetres * 100);
    r->SetSprite(Sprite::Solid(color, px, px));
    return r;
  }

  void Frame(double dt = 1.0 / 60) { engine_.RunFrame(dt); }

  struct Pixels {
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    // The position must lie inside the picture, and the alpha read is dropped.
    Color At(int x, int y) const {
      const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
      return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    bool Is(int x, int y, Color c) const {
      Color a = At(x, y);
      // 0.02 allows 5 steps of 255 per channel, for rounding and blending.
      return std::abs(a.r - c.r) < 0.02f && std::abs(a.g - c.g) < 0.02f && std::abs(a.b - c.b) < 0.02f;
    }
    // The mean column of the pixels of one colour; -1 if none.
    float CentreX(Color c) const {
      double sum = 0;
      int n = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (Is(x, y, c)) {
            sum += x;
            ++n;
          }
      return n ? static_cast<float>(sum / n) : -1.0f;
    }
  };
  Pixels Read() {
    Pixels p;
    EXPECT_TRUE(RenderDevice::Get()->ReadPixels(p.rgba, p.w, p.h));
    return p;
  }

  // Declared first, so it is built before the pointers below, which refer to objects it created.
  Engine engine_;
  GameObject* cameraObject_ = nullptr;
  Camera* camera_ = nullptr;
};

}  // namespace vw::test
