// A stretched copy reaching past the off-screen surface is stretched only where it shows: the
// surface must end with exactly the bytes SDL's own whole-copy stretch leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/render/SdlRenderDevice.h"

#include "HeadlessDevice.h"

namespace {

using vw::BlendMode;
using vw::Color;
using vw::Rect;

// The same seed gives the same bytes on every run, since unsigned overflow wraps and the generator
// has no other state. The top byte of the state is taken because the low bits of such a generator
// repeat after short cycles.
std::vector<uint8_t> Noise(int w, int h, uint32_t seed, bool opaque) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (uint8_t& b : px) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  // Random alpha seldom lands on exactly 255 or 0, so both are planted: every seventh pixel from
  // pixel 0 becomes opaque and every ninth from pixel 1 becomes clear. Where the two meet, as at
  // pixel 28 (i = 115), the later line wins and the pixel is clear. With `opaque` set, no pixel
  // keeps an alpha below 255.
  for (size_t i = 3; i < px.size(); i += 4) {
    if (opaque || i % 28 == 3) px[i] = 255;
    if (!opaque && i % 36 == 7) px[i] = 0;
  }
  return px;
}

// One stretch to compare. Source and destination are in pixels, and the destination may be
// fractional or lie outside the surface.
struct CopyCase {
  const char* title;
  int texW, texH;
  Rect source;  // empty: the whole texture
  Rect destination;
  Color color;
  BlendMode blend;
  bool opaque;
};

// On a surface of 320 by 180 the first case shows only a sliver of its texture: columns from
// 3000.4 / 8908.2 * 256 = 86.2 to 3320.4 / 8908.2 * 256 = 95.4. A cut that rounds its start or
// step differently from the whole stretch shifts texels there. The last case ends at x = -200, so
// it must leave the ground untouched.
const CopyCase kCases[] = {
    {"a sky far wider than the screen",
     256,
     256,
     {},
     {-3000.4f, -700.7f, 8908.2f, 1782.5f},
     {1, 1, 1, 1},
     BlendMode::Alpha,
     true},
    {"tinted sky",
     256,
     256,
     {},
     {-1200.5f, -90.25f, 4400, 900},
     {0.72f, 0.95f, 0.9f, 1},
     BlendMode::Alpha,
     true},
    {"half see-through, past the left",
     64,
     48,
     {},
     {-37.3f, 10.2f, 150.9f, 77.1f},
     {0.5f, 0.8f, 1, 0.5f},
     BlendMode::Alpha,
     false},
    {"shrunk, past the bottom right",
     256,
     200,
     {},
     {250.6f, 150.2f, 100, 61},
     {1, 1, 1, 1},
     BlendMode::Alpha,
     false},
    {"a frame of a sheet, added",
     128,
     128,
     {16, 32, 40, 24},
     {-20, -30, 200.5f, 130},
     {1, 0.6f, 0.3f, 0.8f},
     BlendMode::Additive,
     false},
    {"two pixels over the screen", 2, 3, {}, {-10, -10, 400, 300}, {1, 1, 1, 1}, BlendMode::Alpha, false},
    {"past the top only", 90, 70, {}, {30.9f, -50.5f, 181, 141}, {1, 1, 1, 0.9f}, BlendMode::Alpha, false},
    {"wholly off the screen", 64, 64, {}, {-500, -10, 300, 100}, {1, 1, 1, 1}, BlendMode::Alpha, false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CopyCase. Without it a failing case is printed as raw bytes.
void PrintTo(const CopyCase& c, std::ostream* os) {
  *os << c.title;
}

class VisiblePart : public ::testing::TestWithParam<CopyCase> {};

// Draws the case twice on one device, through Draw and then by a direct SDL call, and compares the
// two pictures byte for byte with no tolerance.
TEST_P(VisiblePart, LeavesTheBytesOfTheWholeStretch) {
  const CopyCase& c = GetParam();
  constexpr vw::test::DeviceSize o{320, 180};
  auto device = vw::test::HeadlessDevice(o.width, o.height);
  ASSERT_TRUE(device);
  std::vector<uint8_t> ground = Noise(o.width, o.height, 7, false);
  std::vector<uint8_t> image = Noise(c.texW, c.texH, 99, c.opaque);
  vw::TexturePtr back = device->CreateTexture(ground.data(), o.width, o.height, o.width * 4);
  vw::TexturePtr tex = device->CreateTexture(image.data(), c.texW, c.texH, c.texW * 4);
  ASSERT_TRUE(back && tex);
  // Both passes clear and repaint the ground first, so the copy on top is the only thing that can
  // differ, and the second pass does not blend over the result of the first.
  auto frame = [&](bool throughDevice) {
    device->BeginFrame(Color{0.1f, 0.2f, 0.3f, 1});
    vw::DrawParams under;
    under.destination = {0, 0, static_cast<float>(o.width), static_cast<float>(o.height)};
    device->Draw(*back, under);
    vw::DrawParams p;
    p.source = c.source;
    p.destination = c.destination;
    p.color = c.color;
    p.blend = c.blend;
    if (throughDevice) {
      device->Draw(*tex, p);
    } else {
      // SDL's own copy of the same quad, as the device set it up.
      auto byte = [](float v) { return static_cast<Uint8>(v * 255.0f + 0.5f); };
      // Modulation and blend mode stay on an SDL texture from one call to the next, so all three
      // are set here rather than inherited from the device's pass. Levels round to nearest: 0.72
      // gives 184.1, hence 184, and 0.5 gives exactly 128.
      SDL_Texture* t = tex->Handle();
      SDL_SetTextureColorMod(t, byte(c.color.r), byte(c.color.g), byte(c.color.b));
      SDL_SetTextureAlphaMod(t, byte(c.color.a));
      SDL_SetTextureBlendMode(t, c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
      SDL_Rect src{static_cast<int>(c.source.x), static_cast<int>(c.source.y),
                   static_cast<int>(c.source.width), static_cast<int>(c.source.height)};
      SDL_FRect dst{c.destination.x, c.destination.y, c.destination.width, c.destination.height};
      // A source without width means the whole texture, which SDL takes as a null rectangle;
      // passing the empty rectangle itself would ask for no pixels.
      SDL_RenderCopyF(device->Renderer(), t, c.source.width > 0 ? &src : nullptr, &dst);
    }
    return vw::test::FramePixels(*device);
  };
  std::vector<uint8_t> ours = frame(true), sdl = frame(false);
  ASSERT_EQ(ours.size(), sdl.size());
  // Starting at the size, past the last index, lets the minimum settle on the first differing
  // byte. Byte 1283, for instance, is reported as pixel 320, byte 3, which is its alpha.
  size_t differing = 0, first = ours.size();
  for (size_t i = 0; i < ours.size(); ++i)
    if (ours[i] != sdl[i]) {
      ++differing;
      first = std::min(first, i);
    }
  EXPECT_EQ(differing, 0u) << c.title << ": first at pixel " << first / 4 << " byte " << first % 4;
}

// Test names may hold only letters, digits and underscores, so the titles with their spaces and
// commas cannot serve. The index gives Case0 to Case7 in table order; inserting a case renames
// those after it.
INSTANTIATE_TEST_SUITE_P(Copies, VisiblePart, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace

namespace {

// An opaque texture at full alpha is copied without blending; over a busy picture the bytes must be
// those of the blended copy, and anything see-through must still blend.
TEST(OpaqueCopies, LeaveTheBytesOfABlendedCopy) {
  constexpr vw::test::DeviceSize o{96, 64};
  auto device = vw::test::HeadlessDevice(o.width, o.height);
  ASSERT_TRUE(device);
  std::vector<uint8_t> ground = Noise(o.width, o.height, 3, false);
  std::vector<uint8_t> solid = Noise(40, 30, 5, true), almost = solid;
  // The alpha of pixel 17 drops by a single step, the smallest change that must stop the texture
  // from counting as opaque.
  almost[4 * 17 + 3] = 254;
  vw::TexturePtr back = device->CreateTexture(ground.data(), o.width, o.height, o.width * 4);
  vw::TexturePtr opaque = device->CreateTexture(solid.data(), 40, 30, 40 * 4);
  vw::TexturePtr nearly = device->CreateTexture(almost.data(), 40, 30, 40 * 4);
  ASSERT_TRUE(back && opaque && nearly);
  EXPECT_TRUE(opaque->Opaque());
  EXPECT_FALSE(nearly->Opaque());
  EXPECT_FALSE(back->Opaque());
  // Each texture is drawn at full and partial alpha, once at its own size on whole pixels and once
  // stretched to a fractional place. Only the opaque texture at alpha 1 may skip blending; at 0.6
  // even that one must let the ground through.
  for (const vw::TexturePtr& tex : {opaque, nearly})
    for (float alpha : {1.0f, 0.6f})
      for (Rect dst : {Rect{10, 8, 40, 30}, Rect{5.5f, 3.2f, 70.3f, 41.7f}}) {
        auto frame = [&](bool forceBlend) {
          device->BeginFrame(Color{0, 0, 0, 1});
          vw::DrawParams under;
          under.destination = {0, 0, static_cast<float>(o.width), static_cast<float>(o.height)};
          device->Draw(*back, under);
          vw::DrawParams p;
          p.destination = dst;
          p.color = {0.9f, 0.7f, 1, alpha};
          if (!forceBlend) {
            device->Draw(*tex, p);
          } else {
            auto byte = [](float v) { return static_cast<Uint8>(v * 255.0f + 0.5f); };
            SDL_SetTextureColorMod(tex->Handle(), byte(0.9f), byte(0.7f), 255);
            SDL_SetTextureAlphaMod(tex->Handle(), byte(alpha));
            SDL_SetTextureBlendMode(tex->Handle(), SDL_BLENDMODE_BLEND);
            SDL_FRect f{dst.x, dst.y, dst.width, dst.height};
            SDL_RenderCopyF(device->Renderer(), tex->Handle(), nullptr, &f);
          }
          return vw::test::FramePixels(*device);
        };
        // C++ leaves the order of these two calls open. That does no harm, because each pass
        // repaints from BeginFrame and the SDL branch sets every texture state it relies on.
        EXPECT_EQ(frame(false), frame(true)) << "alpha " << alpha << " at " << dst.x << "," << dst.y;
      }
}

}  // namespace

namespace {

// Tiles are drawn as two triangles; the software renderer takes an upright one-colour rectangle for
// a copy, and the device draws one mostly past the screen as that copy, stretched only where it
// shows. Whatever the rectangle, the surface must end with the bytes of SDL's own geometry.
TEST(QuadsAsCopies, LeaveTheBytesOfSdlGeometry) {
  constexpr vw::test::DeviceSize o{320, 180};
  auto device = vw::test::HeadlessDevice(o.width, o.height);
  ASSERT_TRUE(device);
  std::vector<uint8_t> ground = Noise(o.width, o.height, 11, false);
  vw::TexturePtr back = device->CreateTexture(ground.data(), o.width, o.height, o.width * 4);
  ASSERT_TRUE(back);
  uint32_t seed = 2024;
  // Keeps 24 bits, which a float holds exactly, so the result lies in [0, 1) and never reaches 1.
  // All rectangles draw from this one sequence: adding or dropping a call changes each rectangle
  // after it.
  auto unit = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
  };
  size_t failed = 0;
  for (int k = 0; k < 160; ++k) {
    // Sizes run from 8 to 257, as unit() stays below 1.
    const int tw = 8 + static_cast<int>(unit() * 250), th = 8 + static_cast<int>(unit() * 250);
    std::vector<uint8_t> image = Noise(tw, th, 300 + k, k % 2 == 0);
    vw::TexturePtr tex = device->CreateTexture(image.data(), tw, th, tw * 4);
    ASSERT_TRUE(tex);
    // Mostly a tile of sky reaching far past the screen; some wholly on it, some off it.
    float x0 = -900 + unit() * 1000, y0 = -600 + unit() * 650, w = 2 + unit() * 1500, h = 2 + unit() * 1100;
    // These fit wholly on the surface: the right edge stays below 150 + 163 = 313 of 320 and the
    // bottom below 80 + 93 = 173 of 180.
    if (k % 5 == 0) {
      x0 = unit() * 150;
      y0 = unit() * 80;
      w = 3 + unit() * 160;
      h = 3 + unit() * 90;
    }
    // Placed after the branch above so that it wins where both apply, as at k = 25. The left edge
    // is then 325, past the surface's right side.
    if (k % 11 == 3) x0 = o.width + 5.0f;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (k % 3 == 1) {
      u1 = 0.05f + 0.95f * unit();  // a cut tile at a rectangle's end
      v1 = 0.2f + 0.8f * unit();
    }
    // Together with a cut end, as at k = 16, u1 can fall below 0.25 and the texture then runs
    // backwards. v1 is at least 0.2, so v still runs forwards.
    if (k % 7 == 2) {
      u0 = 0.25f;
      v0 = 0.125f;
    }
    SDL_Color c{255, 255, 255, 255};
    if (k % 4 == 1) c = {204, 217, 242, 255};
    if (k % 4 == 2) c = {107, 92, 128, 200};
    // The moduli differ so that cuts, tints, mirroring and adding meet in many combinations over
    // the 160 rectangles. Mirroring swaps the x of the corners but leaves their u, which flips the
    // picture left to right.
    const bool mirrored = k % 6 == 5;
    const bool added = k % 9 == 4;
    const float xl = mirrored ? x0 + w : x0, xr = mirrored ? x0 : x0 + w;
    SDL_Vertex v[4] = {{{xl, y0}, c, {u0, v0}},
                       {{xr, y0}, c, {u1, v0}},
                       {{xr, y0 + h}, c, {u1, v1}},
                       {{xl, y0 + h}, c, {u0, v1}}};
    // Corner 2 belongs to both triangles, so neither keeps a single colour. No tint above has a
    // green of 10, so the change always takes effect.
    if (k % 13 == 6) v[2].color.g = 10;  // not one colour: triangles for SDL
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    auto frame = [&](bool throughDevice) {
      device->BeginFrame(Color{0.1f, 0.2f, 0.3f, 1});
      vw::DrawParams under;
      under.destination = {0, 0, static_cast<float>(o.width), static_cast<float>(o.height)};
      device->Draw(*back, under);
      const BlendMode blend = added ? BlendMode::Additive : BlendMode::Alpha;
      if (throughDevice) {
        device->DrawGeometry(tex.get(), v, 4, indices, 6, blend);
      } else {
        // The tint travels in the vertices, so the texture's own modulation must be neutral or the
        // colour would be applied twice.
        SDL_Texture* t = tex->Handle();
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, added ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(device->Renderer(), t, v, 4, indices, 6);
      }
      return vw::test::FramePixels(*device);
    };
    if (frame(true) != frame(false)) {
      // The loop goes on after a mismatch, so one run lists all the rectangles that differ, each
      // with its index.
      ++failed;
      ADD_FAILURE() << "rectangle " << k << ": " << tw << "x" << th << " at " << x0 << "," << y0 << " " << w
                    << "x" << h << " uv " << u0 << "," << v0 << "-" << u1 << "," << v1
                    << (mirrored ? " mirrored" : "") << (added ? " added" : "");
    }
  }
  EXPECT_EQ(failed, 0u);
}

}  // namespace
