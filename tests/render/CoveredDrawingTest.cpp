// Drawing under an opaque draw that covers the whole surface is skipped: the frame must end with
// the same bytes as when everything is drawn, and anything that does not quite cover must not skip.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/render/SdlRenderDevice.h"

#include "HeadlessDevice.h"

namespace {

using vw::BlendMode;
using vw::Color;
using vw::Rect;

// The rectangles in the tables below are chosen against this size, so changing it can turn a
// covering case into one that does not cover.
constexpr int kW = 160;
constexpr int kH = 90;

// Repeatable noise: the same seed gives the same bytes, so the two frames a test compares draw
// identical textures. Without the opaque flag the alpha is random too.
std::vector<uint8_t> Noise(int w, int h, uint32_t seed, bool opaque) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (uint8_t& b : px) {
    seed = seed * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a multiply-and-add generator repeat after
    // short periods.
    b = static_cast<uint8_t>(seed >> 24);
  }
  // Alpha is the fourth byte of each pixel.
  for (size_t i = 3; i < px.size(); i += 4)
    if (opaque) px[i] = 255;
  return px;
}

// A headless device of the tests' small size.
std::unique_ptr<vw::SdlRenderDevice> SmallDevice() {
  return vw::test::HeadlessDevice(kW, kH);
}

struct Textures {
  vw::TexturePtr busy, opaque, seeThrough;
};

// The last draw of a frame, over a busy picture of copies, triangles, lines, fills and a clip.
struct TopCase {
  const char* title;
  bool covers;  // whether everything before it may be skipped
  // May leave a clip set; the test clears it before ending the frame.
  std::function<void(vw::SdlRenderDevice&, const Textures&)> draw;
};

vw::DrawParams Copy(Rect destination, Color color = Color::White()) {
  vw::DrawParams p;
  p.destination = destination;
  p.color = color;
  return p;
}

const TopCase kTops[] = {
    {"an opaque copy of the surface's size", true,
     [](auto& d, const Textures& t) {
       d.Draw(*t.opaque, Copy({0, 0, kW, kH}));
     }},
    {"an opaque copy stretched past every edge", true,
     [](auto& d, const Textures& t) {
       // Reaches from -310.6 to 589.6 across and from -40.3 to 260.4 down, well past 160 by 90.
       d.Draw(*t.opaque, Copy({-310.6f, -40.3f, 900.2f, 300.7f}));
     }},
    {"a tinted opaque copy", true,
     [](auto& d, const Textures& t) {
       // The tint changes the colours but keeps alpha at 1, so nothing beneath shows through.
       d.Draw(*t.opaque, Copy({-2, -2, kW + 4, kH + 4}, {0.5f, 0.9f, 0.3f, 1}));
     }},
    {"an opaque fill", true,
     [](auto& d, const Textures&) {
       d.FillRect({0, 0, kW, kH}, {0.2f, 0.1f, 0.4f, 1});
     }},
    {"a fill half a pixel in from the left", false,
     [](auto& d, const Textures&) {
       // Starts at x 0.5, so the first column is not wholly inside the rectangle.
       d.FillRect({0.5f, 0, kW, kH}, {0.2f, 0.1f, 0.4f, 1});
     }},
    {"a fill a pixel short at the bottom", false,
     [](auto& d, const Textures&) {
       // Ends at y 89.1, short of the last row's middle at 89.5.
       d.FillRect({0, 0, kW, kH - 0.9f}, {0.2f, 0.1f, 0.4f, 1});
     }},
    {"a nearly opaque fill", false,
     [](auto& d, const Textures&) {
       d.FillRect({0, 0, kW, kH}, {0.2f, 0.1f, 0.4f, 0.99f});
     }},
    {"an opaque copy at nearly full alpha", false,
     [](auto& d, const Textures& t) {
       // The texture itself is opaque here; the draw's own alpha is what lets the picture beneath
       // through.
       d.Draw(*t.opaque, Copy({0, 0, kW, kH}, {1, 1, 1, 0.99f}));
     }},
    {"a see-through copy", false,
     [](auto& d, const Textures& t) {
       d.Draw(*t.seeThrough, Copy({0, 0, kW, kH}));
     }},
    {"an opaque copy added", false,
     [](auto& d, const Textures& t) {
       vw::DrawParams p = Copy({0, 0, kW, kH});
       // Adding needs the colours already there, so the draws beneath still matter however opaque
       // the texture is.
       p.blend = BlendMode::Additive;
       d.Draw(*t.opaque, p);
     }},
    {"an opaque copy turned", false,
     [](auto& d, const Textures& t) {
       vw::DrawParams p = Copy({-200, -200, kW + 400, kH + 400});
       // Large enough that turning it about its middle would still cover the surface, yet a turned
       // copy is expected not to count as covering.
       p.angleDegrees = 10;
       d.Draw(*t.opaque, p);
     }},
    {"an opaque fill under a clip", false,
     [](auto& d, const Textures&) {
       // The fill spans the surface, but the clip lets it reach only 50 by 40 pixels of it.
       d.SetClip({10, 10, 50, 40});
       d.FillRect({0, 0, kW, kH}, {0.2f, 0.1f, 0.4f, 1});
     }},
    {"a clear fill", false,
     [](auto& d, const Textures&) {
       d.FillRect({0, 0, kW, kH}, {0.2f, 0.1f, 0.4f, 0});
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's own namespace
// for failures to show the title.
void PrintTo(const TopCase& c, std::ostream* os) {
  *os << c.title;
}

class CoveredDrawing : public ::testing::TestWithParam<TopCase> {};

TEST_P(CoveredDrawing, LeavesTheBytesOfDrawingEverything) {
  const TopCase& c = GetParam();
  auto device = SmallDevice();
  ASSERT_TRUE(device);
  std::vector<uint8_t> busy = Noise(40, 30, 3, false), solid = Noise(24, 16, 5, true);
  Textures t{device->CreateTexture(busy.data(), 40, 30, 40 * 4),
             device->CreateTexture(solid.data(), 24, 16, 24 * 4),
             device->CreateTexture(busy.data(), 40, 30, 40 * 4)};
  ASSERT_TRUE(t.busy && t.opaque && t.seeThrough);
  // The covering copies depend on the device having recognised this texture as opaque when it was
  // created.
  ASSERT_TRUE(t.opaque->Opaque());
  // Draws the same picture either way. Flushing before the top draw forces the earlier calls out
  // while nothing covers them, which gives the reference bytes.
  auto frame = [&](bool flushBeforeTop, int& skipped) {
    device->BeginFrame(Color{0.1f, 0.2f, 0.3f, 1});
    device->Draw(*t.busy, Copy({-30.5f, 5.2f, 300, 70}, {1, 0.8f, 0.6f, 0.9f}));
    device->FillRect({20, 10, 50, 30}, {1, 0, 0, 0.5f});
    SDL_Vertex v[3] = {{{5, 5}, {0, 255, 0, 200}, {0, 0}},
                       {{150, 20}, {0, 255, 0, 200}, {1, 0}},
                       {{70, 85}, {0, 255, 0, 200}, {0, 1}}};
    device->DrawGeometry(t.busy.get(), v, 3, nullptr, 0, BlendMode::Alpha);
    device->SetClip({30, 20, 60, 40});
    device->DrawLine({0, 0}, {kW, kH}, {1, 1, 1, 1});
    device->SetClip({});
    if (flushBeforeTop) device->Flush();
    c.draw(*device, t);
    // Undoes the clip that one of the cases leaves behind, so it cannot reach the next frame.
    device->SetClip({});
    device->EndFrame();
    skipped = device->LastFrameStats().skipped;
    return vw::test::FramePixels(*device);
  };
  int skipped = 0, skippedWhenFlushed = 0;
  std::vector<uint8_t> recorded = frame(false, skipped), drawn = frame(true, skippedWhenFlushed);
  EXPECT_EQ(skippedWhenFlushed, 0);
  // The six calls are the copy, the fill, the triangle, the line and the two clip changes around
  // it: clip changes count as skipped calls too.
  if (c.covers)
    EXPECT_EQ(skipped, 7) << "the clear and the six calls before the top one";
  else
    EXPECT_EQ(skipped, 0);
  EXPECT_TRUE(recorded == drawn) << c.title << ": the frame differs from drawing everything";
}

// Named by index because the titles hold spaces and apostrophes, which GoogleTest does not allow
// in test names.
INSTANTIATE_TEST_SUITE_P(Tops, CoveredDrawing, ::testing::ValuesIn(kTops),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Calls wholly behind later opaque ones (a strip of ground tiles, each a textured quad reaching a
// little under the next) are skipped; anything that shows past them, or lies under a clip or a
// tile that is not quite opaque, is drawn.
struct BehindCase {
  const char* title;
  // At most 1, as only the copy drawn first is ever meant to be hidden; the tiles themselves must
  // all be drawn.
  int hidden;  // calls skipped
  Rect under;  // a see-through copy drawn first
  float angle;
  Color tile;      // the tiles' vertex colour
  bool clipTiles;  // the tiles drawn under a clip
};

// The strip spans x 10.2 to 161.7 and y 20.4 to 81.0. The 100 by 25 copy at (20, 30) fits inside
// it, but no one tile covers it, so the tiles must be taken together. Turned 30 degrees it stands
// 100 × 0.5 + 25 × 0.87, about 71.7 high, more than the strip's 60.6, so it must show.
const BehindCase kBehind[] = {
    {"a copy wholly behind the strip", 1, {20, 30, 100, 25}, 0, {1, 1, 1, 1}, false},
    {"a copy a pixel past the strip's top", 0, {20, 19.5f, 100, 25}, 0, {1, 1, 1, 1}, false},
    {"a turned copy behind the strip", 1, {50, 35, 30, 10}, 30, {1, 1, 1, 1}, false},
    {"a turned copy whose corners show", 0, {20, 30, 100, 25}, 30, {1, 1, 1, 1}, false},
    {"behind tiles nearly opaque", 0, {20, 30, 100, 25}, 0, {1, 1, 1, 0.99f}, false},
    {"behind tiles under a clip", 0, {20, 30, 100, 25}, 0, {1, 1, 1, 1}, true},
    {"a copy off the surface", 1, {-400, 30, 100, 25}, 0, {1, 1, 1, 1}, false},
};

void PrintTo(const BehindCase& c, std::ostream* os) {
  *os << c.title;
}

class HiddenDrawing : public ::testing::TestWithParam<BehindCase> {};

TEST_P(HiddenDrawing, LeavesTheBytesOfDrawingEverything) {
  const BehindCase& c = GetParam();
  auto device = SmallDevice();
  ASSERT_TRUE(device);
  std::vector<uint8_t> busy = Noise(40, 30, 3, false), solid = Noise(16, 16, 5, true);
  vw::TexturePtr see = device->CreateTexture(busy.data(), 40, 30, 40 * 4);
  vw::TexturePtr tile = device->CreateTexture(solid.data(), 16, 16, 16 * 4);
  ASSERT_TRUE(see && tile);
  auto frame = [&](bool flushBeforeTiles, int& hidden) {
    device->BeginFrame(Color{0.1f, 0.2f, 0.3f, 1});
    vw::DrawParams p = Copy(c.under, {1, 0.8f, 0.6f, 0.9f});
    p.angleDegrees = c.angle;
    device->Draw(*see, p);
    if (flushBeforeTiles) device->Flush();
    // This clip is the whole surface and cuts nothing away; tiles drawn under any clip are still
    // expected to hide nothing.
    if (c.clipTiles) device->SetClip({0, 0, kW, kH});
    // Two rows of tiles 30.3 pixels square from (10.2, 20.4), each reaching 3 under the next.
    auto byte = [](float v) { return static_cast<Uint8>(v * 255.0f + 0.5f); };
    // Rounds to the nearest byte: 0.99 becomes 252, which is no longer opaque, while 1 becomes
    // 255.
    SDL_Color col{byte(c.tile.r), byte(c.tile.g), byte(c.tile.b), byte(c.tile.a)};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < 5; ++i) {
        float x = 10.2f + 30.3f * static_cast<float>(i), y = 20.4f + 30.3f * static_cast<float>(row);
        // The first tile ends at 43.5 and the second starts at 40.5, so no gap opens between them
        // at fractional positions. The last column and row have no neighbour to reach under and
        // keep the plain size.
        float w = i < 4 ? 33.3f : 30.3f, h = row < 1 ? 33.3f : 30.3f;
        SDL_Vertex v[4] = {{{x, y}, col, {0, 0}},
                           {{x + w, y}, col, {1, 0}},
                           {{x + w, y + h}, col, {1, 1}},
                           {{x, y + h}, col, {0, 1}}};
        device->DrawGeometry(tile.get(), v, 4, quad, 6, BlendMode::Alpha);
      }
    device->SetClip({});
    device->EndFrame();
    hidden = device->LastFrameStats().hidden;
    return vw::test::FramePixels(*device);
  };
  int hidden = 0, hiddenWhenFlushed = 0;
  // Both frames begin with a clear on the same device, so the second takes nothing over from the
  // first.
  std::vector<uint8_t> recorded = frame(false, hidden), drawn = frame(true, hiddenWhenFlushed);
  EXPECT_EQ(hidden, c.hidden);
  EXPECT_TRUE(recorded == drawn) << c.title << ": the frame differs from drawing everything";
}

INSTANTIATE_TEST_SUITE_P(Behind, HiddenDrawing, ::testing::ValuesIn(kBehind),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A texture let go between drawing it and the flush is drawn before it goes.
TEST(RecordedDrawing, DrawsATextureLetGoBeforeTheFlush) {
  auto device = SmallDevice();
  ASSERT_TRUE(device);
  std::vector<uint8_t> solid = Noise(24, 16, 9, true);
  auto frame = [&](bool letGo) {
    vw::TexturePtr tex = device->CreateTexture(solid.data(), 24, 16, 24 * 4);
    device->BeginFrame(Color{0, 0, 0, 1});
    device->Draw(*tex, Copy({10.5f, 7, 100, 60}));
    // The draw above is only recorded so far, and this drops the test's one reference to the
    // texture it needs.
    if (letGo) tex.reset();
    device->FillRect({0, 0, 30, 30}, {1, 1, 1, 0.5f});
    device->EndFrame();
    return vw::test::FramePixels(*device);
  };
  // In the other frame the texture lives until the lambda returns, after the pixels are read, so
  // that frame shows what the copy should look like.
  EXPECT_TRUE(frame(true) == frame(false));
}

}  // namespace
