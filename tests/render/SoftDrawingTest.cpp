// Off screen and in a window drawn in software, the device draws upright copies, tiles and fills
// itself, in bands of rows on several threads. Whatever the call (scaled or not, on the surface or
// past it, tinted, see-through, added, under a clip), the picture must end with the bytes SDL's
// software renderer leaves for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/SdlRenderDevice.h"

#include "HeadlessDevice.h"

namespace {

using vw::BlendMode;
using vw::Color;
using vw::Rect;

struct Lcg {
  uint32_t state;
  float Unit() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1 << 24);
  }
  int Below(int n) { return static_cast<int>(Unit() * static_cast<float>(n)); }
};

std::vector<uint8_t> Noise(int w, int h, Lcg& rng, bool opaque) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(rng.Below(256));
  for (size_t i = 3; i < px.size(); i += 4) {
    int k = rng.Below(6);
    if (opaque || k == 0) px[i] = 255;
    if (!opaque && k == 1) px[i] = 0;
  }
  return px;
}

enum class CallKind { Copy, Fill, Tile };

// Big enough that a full-width call splits into several bands.
constexpr vw::test::DeviceSize kSize{640, 360};

// The picture so far: a window's is its frame, ended and kept.
std::vector<uint8_t> Picture(vw::SdlRenderDevice& device) {
  if (!device.Headless()) device.EndFrame();
  return vw::test::FramePixels(device);
}

void ExpectSdlsBytes(std::unique_ptr<vw::SdlRenderDevice> device) {
  ASSERT_TRUE(device);
  Lcg rng{4242};
  std::vector<uint8_t> ground = Noise(kSize.width, kSize.height, rng, false);
  vw::TexturePtr back = device->CreateTexture(ground.data(), kSize.width, kSize.height, kSize.width * 4);
  ASSERT_TRUE(back);
  auto byte = [](float v) { return static_cast<Uint8>(v * 255.0f + 0.5f); };
  int failed = 0;
  for (int k = 0; k < 200 && failed < 5; ++k) {
    const CallKind kind = static_cast<CallKind>(k % 3);
    const bool opaque = rng.Below(3) == 0;
    const int tw = 2 + rng.Below(300), th = 2 + rng.Below(200);
    std::vector<uint8_t> image = Noise(tw, th, rng, opaque);
    if (!opaque && rng.Below(2) == 0) {
      // Clear round a box, as round a hill or a drop of rain: only the box is visible.
      const int x0 = rng.Below(tw), y0 = rng.Below(th), x1 = x0 + 1 + rng.Below(tw - x0),
                y1 = y0 + 1 + rng.Below(th - y0);
      for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
          if (x < x0 || x >= x1 || y < y0 || y >= y1) image[(static_cast<size_t>(y) * tw + x) * 4 + 3] = 0;
    }
    vw::TexturePtr tex = device->CreateTexture(image.data(), tw, th, tw * 4);
    ASSERT_TRUE(tex);
    // Where it lands: its own size (no stretch), stretched on the surface, or reaching past it.
    Rect dst{rng.Unit() * 500 - 50, rng.Unit() * 300 - 30, 1 + rng.Unit() * 600, 1 + rng.Unit() * 400};
    const int shape = rng.Below(4);
    if (shape == 0)
      dst = {static_cast<float>(rng.Below(600) - 40), static_cast<float>(rng.Below(320) - 20),
             static_cast<float>(tw), static_cast<float>(th)};
    if (shape == 1) dst = {rng.Unit() * 200, rng.Unit() * 100, 2 + rng.Unit() * 400, 2 + rng.Unit() * 250};
    if (shape == 2)
      dst = {-rng.Unit() * 900, -rng.Unit() * 500, 700 + rng.Unit() * 2000, 400 + rng.Unit() * 900};
    Rect source{};
    if (kind == CallKind::Copy && rng.Below(3) == 0) {
      source = {static_cast<float>(rng.Below(tw / 2)), static_cast<float>(rng.Below(th / 2)),
                static_cast<float>(1 + rng.Below(tw)), static_cast<float>(1 + rng.Below(th))};
      if (shape == 0) {
        dst.width = source.width;
        dst.height = source.height;
      }
    }
    Color color{1, 1, 1, 1};
    if (rng.Below(3) != 0) color = {rng.Unit(), rng.Unit(), rng.Unit(), rng.Below(2) ? 1.0f : rng.Unit()};
    const bool added = kind != CallKind::Fill && rng.Below(5) == 0;
    const BlendMode blend = added ? BlendMode::Additive : BlendMode::Alpha;
    const float angle = kind == CallKind::Copy && rng.Below(8) == 0 ? 360.0f : 0.0f;
    Rect clip{};
    if (rng.Below(3) == 0) {
      clip = {static_cast<float>(rng.Below(400)), static_cast<float>(rng.Below(200)),
              static_cast<float>(1 + rng.Below(500)), static_cast<float>(1 + rng.Below(300))};
    }
    const SDL_Color c{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    // A tile: two triangles over the destination, the texture's corners (or a cut of it) on its corners.
    const float u1 = rng.Below(3) == 0 ? 0.1f + 0.9f * rng.Unit() : 1.0f;
    SDL_Vertex v[4] = {{{dst.x, dst.y}, c, {0, 0}},
                       {{dst.x + dst.width, dst.y}, c, {u1, 0}},
                       {{dst.x + dst.width, dst.y + dst.height}, c, {u1, 1}},
                       {{dst.x, dst.y + dst.height}, c, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    auto frame = [&](bool throughDevice) {
      device->BeginFrame(Color{0.1f, 0.2f, 0.3f, 1});
      vw::DrawParams under;
      under.destination = {0, 0, static_cast<float>(kSize.width), static_cast<float>(kSize.height)};
      device->Draw(*back, under);
      if (throughDevice) {
        device->SetClip(clip);
        vw::DrawParams p;
        p.source = source;
        p.destination = dst;
        p.color = color;
        p.blend = blend;
        p.angleDegrees = angle;
        if (kind == CallKind::Copy) device->Draw(*tex, p);
        if (kind == CallKind::Fill) device->FillRect(dst, color);
        if (kind == CallKind::Tile) device->DrawGeometry(tex.get(), v, 4, indices, 6, blend);
      } else {
        SDL_Renderer* r = device->Renderer();
        SDL_Rect cr{static_cast<int>(clip.x), static_cast<int>(clip.y), static_cast<int>(clip.width),
                    static_cast<int>(clip.height)};
        SDL_RenderSetClipRect(r, clip.width > 0 ? &cr : nullptr);
        SDL_Texture* t = tex->Handle();
        SDL_SetTextureBlendMode(t, added ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        if (kind == CallKind::Copy) {
          SDL_SetTextureColorMod(t, c.r, c.g, c.b);
          SDL_SetTextureAlphaMod(t, c.a);
          SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.width),
                       static_cast<int>(source.height)};
          SDL_FRect d{dst.x, dst.y, dst.width, dst.height};
          SDL_RenderCopyExF(r, t, source.width > 0 ? &src : nullptr, &d, angle, nullptr, SDL_FLIP_NONE);
        }
        if (kind == CallKind::Fill) {
          SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
          SDL_FRect d{dst.x, dst.y, dst.width, dst.height};
          SDL_RenderFillRectF(r, &d);
        }
        if (kind == CallKind::Tile) {
          SDL_SetTextureColorMod(t, 255, 255, 255);
          SDL_SetTextureAlphaMod(t, 255);
          SDL_RenderGeometry(r, t, v, 4, indices, 6);
        }
        SDL_RenderSetClipRect(r, nullptr);
      }
      return Picture(*device);
    };
    std::vector<uint8_t> ours = frame(true), sdl = frame(false);
    if (ours != sdl) {
      ++failed;
      size_t i = 0;
      while (ours[i] == sdl[i]) ++i;
      ADD_FAILURE() << "call " << k << " kind " << static_cast<int>(kind) << " texture " << tw << "x" << th
                    << " to " << dst.x << "," << dst.y << " " << dst.width << "x" << dst.height << " clip "
                    << clip.x << "," << clip.y << " " << clip.width << "x" << clip.height << " colour "
                    << int{c.r} << "," << int{c.g} << "," << int{c.b} << "," << int{c.a}
                    << (added ? " added" : "") << ": first at pixel " << i / 4 << " byte " << i % 4;
    }
  }
  EXPECT_EQ(failed, 0);
}

TEST(SoftDrawing, LeavesTheBytesOfSdlsSoftwareRenderer) {
  ExpectSdlsBytes(vw::test::HeadlessDevice(kSize.width, kSize.height));
}

// The suite's video driver keeps a window's pixels in memory, as a display's window surface.
std::unique_ptr<vw::SdlRenderDevice> SoftwareWindow(vw::test::DeviceSize size) {
  vw::DeviceOptions o;
  o.headless = false;
  o.drawing = vw::WindowDrawing::Software;
  o.width = size.width;
  o.height = size.height;
  o.vsync = false;
  auto device = vw::SdlRenderDevice::Create(o);
  if (device && !device->Headless()) {
    EXPECT_TRUE(device->Software());
    device->SetKeepFrames(true);
  }
  return device;
}

TEST(SoftDrawing, InASoftwareWindowToo) {
  auto device = SoftwareWindow(kSize);
  ASSERT_TRUE(device);
  if (device->Headless()) GTEST_SKIP() << "no window opens here";
  ExpectSdlsBytes(std::move(device));
}

// SDL makes the window's surface again when the window changes size: drawing must follow it.
TEST(SoftDrawing, ASoftwareWindowDrawsAtItsNewSize) {
  auto window = SoftwareWindow({320, 180});
  ASSERT_TRUE(window);
  if (window->Headless()) GTEST_SKIP() << "no window opens here";
  Lcg rng{99};
  std::vector<uint8_t> image = Noise(64, 48, rng, false);
  auto frame = [&](vw::SdlRenderDevice& device) {
    vw::TexturePtr tex = device.CreateTexture(image.data(), 64, 48, 64 * 4);
    device.BeginFrame(Color{0.2f, 0.1f, 0.3f, 1});
    vw::DrawParams p;
    p.destination = {-10, 20, 450, 200};
    device.Draw(*tex, p);
    device.FillRect({30, 10, 380, 230}, Color{0.9f, 0.5f, 0.1f, 0.4f});
    return Picture(device);
  };
  frame(*window);
  SDL_SetWindowSize(window->Window(), 400, 240);
  SDL_PumpEvents();
  ASSERT_EQ(window->Width(), 400);
  ASSERT_EQ(window->Height(), 240);
  std::vector<uint8_t> resized = frame(*window);
  auto offScreen = vw::test::HeadlessDevice(400, 240);
  ASSERT_TRUE(offScreen);
  std::vector<uint8_t> expected = frame(*offScreen);
  // A window shows no alpha: its picture reads opaque, as every screenshot is written.
  for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
  EXPECT_EQ(resized, expected);
}

}  // namespace
