// A GPU device draws each call only where it can still change pixels: what is left of its box once
// later opaque draws are taken out, and where its texture has visible texels. The pieces must hold
// every pixel that can change, and the window's picture must keep its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawTrim.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/SdlRenderDevice.h"

#include "HeadlessDevice.h"

namespace {

// Numbers in [0, n), the same every run for a seed.
class SeededDraws {
 public:
  explicit SeededDraws(uint32_t seed) : seed_(seed) {}
  int operator()(int n) {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<int>((seed_ >> 16) % static_cast<uint32_t>(n));
  }

 private:
  uint32_t seed_;
};

using vw::AxisMap;
using vw::PixelBox;

// Checks the pieces against the pixels themselves: inside the box, not overlapping, holding every
// pixel of the box outside the occluders, and (when `exact`) none inside one.
void ExpectPiecesOf(const PixelBox& box, const std::vector<PixelBox>& occluders,
                    const std::vector<PixelBox>& pieces, bool exact) {
  for (int y = box.y0 - 2; y < box.y1 + 2; ++y)
    for (int x = box.x0 - 2; x < box.x1 + 2; ++x) {
      auto in = [&](const PixelBox& b) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; };
      int holding = 0;
      for (const PixelBox& p : pieces) holding += in(p);
      bool occluded = false;
      for (const PixelBox& o : occluders) occluded = occluded || in(o);
      ASSERT_LE(holding, 1) << "pieces overlap at " << x << "," << y;
      if (!in(box)) {
        ASSERT_EQ(holding, 0) << "a piece reaches past the box at " << x << "," << y;
      } else if (!occluded) {
        ASSERT_EQ(holding, 1) << "a pixel that can show is left out at " << x << "," << y;
      } else if (exact) {
        ASSERT_EQ(holding, 0) << "an overwritten pixel is kept at " << x << "," << y;
      }
    }
}

struct SubtractCase {
  const char* title;
  PixelBox box;
  std::vector<PixelBox> occluders;
  size_t pieces;
};

TEST(SubtractBoxes, LeavesExactlyWhatTheOccludersDoNotCover) {
  const SubtractCase cases[] = {
      {"no occluder", {0, 0, 20, 10}, {}, 1},
      {"one covering it all", {0, 0, 20, 10}, {{-5, -5, 25, 15}}, 0},
      {"a hole in the middle", {0, 0, 20, 10}, {{5, 3, 15, 7}}, 4},
      {"ground over the lower half", {0, 0, 20, 10}, {{-3, 5, 30, 12}}, 1},
      {"a wall and ground", {0, 0, 20, 10}, {{-3, 5, 30, 12}, {-1, -1, 4, 11}}, 1},
      {"one beside it", {0, 0, 20, 10}, {{20, 0, 30, 10}}, 1},
      {"an empty occluder", {0, 0, 20, 10}, {{5, 5, 5, 8}}, 1},
      {"two tiles edge to edge", {0, 0, 20, 10}, {{0, 4, 10, 10}, {10, 4, 20, 10}}, 1},
      {"an empty box", {3, 3, 3, 9}, {{0, 0, 1, 1}}, 0},
  };
  std::vector<PixelBox> pieces;
  for (const SubtractCase& c : cases) {
    SCOPED_TRACE(c.title);
    vw::SubtractBoxes(c.box, c.occluders.data(), c.occluders.size(), 16, pieces);
    EXPECT_EQ(pieces.size(), c.pieces);
    ExpectPiecesOf(c.box, c.occluders, pieces, true);
  }
}

TEST(SubtractBoxes, ScatteredOccludersUnderAndOverThePieceLimit) {
  SeededDraws next(7);
  std::vector<PixelBox> pieces;
  for (int round = 0; round < 200; ++round) {
    PixelBox box{next(10), next(10), 0, 0};
    box.x1 = box.x0 + 1 + next(40);
    box.y1 = box.y0 + 1 + next(30);
    std::vector<PixelBox> occluders(static_cast<size_t>(next(8)));
    for (PixelBox& o : occluders) {
      o.x0 = next(50) - 5;
      o.y0 = next(40) - 5;
      o.x1 = o.x0 + next(25);
      o.y1 = o.y0 + next(25);
    }
    size_t limit = round % 2 ? 3 : 64;
    vw::SubtractBoxes(box, occluders.data(), occluders.size(), limit, pieces);
    SCOPED_TRACE(round);
    EXPECT_LE(pieces.size(), std::max<size_t>(limit, 1));
    // Under a tight limit some occluders are left alone: the pieces then hold more, never less.
    ExpectPiecesOf(box, occluders, pieces, limit == 64);
    if (HasFatalFailure()) return;
  }
}

// Both spans take the same inputs: the texels that count (visible, or solid) and the texture's size.
struct SpanCase {
  const char* title;
  AxisMap map;
  int first, last, size;
  bool found;
  float lo, hi;
};

template <class SpanFn, size_t N>
void ExpectSpans(SpanFn span, const SpanCase (&cases)[N]) {
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.title);
    float lo = 0, hi = 0;
    EXPECT_EQ(span(c.map, c.first, c.last, c.size, lo, hi), c.found);
    if (!c.found) continue;
    EXPECT_FLOAT_EQ(lo, c.lo);
    EXPECT_FLOAT_EQ(hi, c.hi);
  }
}

TEST(VisibleSpan, KeepsTheVisibleTexelsWithAMargin) {
  const SpanCase cases[] = {
      {"all visible", {0, 64, 100, 228}, 0, 64, 64, true, 99, 229},
      {"transparent sides", {0, 64, 0, 640}, 16, 48, 64, true, 149, 491},
      {"mirrored", {0, 64, 640, 0}, 16, 48, 64, true, 149, 491},
      {"visible at the edge, drawn from part of it", {8, 16, 0, 80}, 0, 12, 64, true, -1, 51},
      {"a source beside the visible texels", {40, 64, 0, 240}, 2, 30, 64, false, 0, 0},
      {"just within the margin", {30, 40, 0, 100}, 2, 30, 64, true, -1, 11},
      {"nothing visible", {0, 64, 0, 64}, 5, 5, 64, false, 0, 0},
  };
  ExpectSpans(vw::VisibleSpan, cases);
}

TEST(SolidSpan, KeepsATexelInFromSidesInsideTheTexture) {
  const SpanCase cases[] = {
      {"all solid", {0, 64, 100, 228}, 0, 64, 64, true, 100, 228},
      {"solid in the middle", {0, 64, 0, 640}, 16, 48, 64, true, 170, 470},
      {"mirrored", {0, 64, 640, 0}, 16, 48, 64, true, 170, 470},
      {"a source within the solid texels", {20, 30, 0, 100}, 16, 48, 64, true, 0, 100},
      {"solid to the bottom edge", {0, 64, 0, 640}, 40, 64, 64, true, 410, 640},
      {"two texels: nothing a texel in", {0, 64, 0, 640}, 10, 12, 64, false, 0, 0},
      {"none", {0, 64, 0, 640}, 0, 0, 64, false, 0, 0},
  };
  ExpectSpans(vw::SolidSpan, cases);
}

TEST(LargestSolidBox, FindsTheLargestRectangleOfFullAlpha) {
  SeededDraws next(11);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    int w = 1 + next(12), h = 1 + next(9);
    int pitch = (w + 2) * 4;
    std::vector<uint8_t> px(static_cast<size_t>(pitch * h), 0);
    // Mostly solid, with holes and some alpha 254, and a solid padding past each row.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * pitch + x * 4 + 3)] = next(5) == 0 ? 254 : 255;
      px[static_cast<size_t>(y * pitch + w * 4 + 3)] = 255;
    }
    auto solid = [&](int x, int y) { return px[static_cast<size_t>(y * pitch + x * 4 + 3)] == 255; };
    long best = 0;  // by brute force over every rectangle
    for (int y0 = 0; y0 < h; ++y0)
      for (int x0 = 0; x0 < w; ++x0)
        for (int y1 = y0 + 1; y1 <= h; ++y1)
          for (int x1 = x0 + 1; x1 <= w; ++x1) {
            bool all = true;
            for (int y = y0; y < y1 && all; ++y)
              for (int x = x0; x < x1 && all; ++x) all = solid(x, y);
            if (all) best = std::max(best, static_cast<long>(x1 - x0) * (y1 - y0));
          }
    PixelBox b = vw::LargestSolidBox(px.data(), w, h, pitch);
    EXPECT_EQ(b.Area(), best);
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) ASSERT_TRUE(x < w && solid(x, y)) << x << "," << y;
  }
}

// The search as one pass over every whole row, with no stretch or row passed over: the skipping
// search must find the very same box, ties included.
PixelBox OnePassSolidBox(const uint8_t* rgba, int width, int height, int pitchBytes) {
  PixelBox best;
  std::vector<int> heights(static_cast<size_t>(width) + 1, 0), stack;
  long bestArea = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      heights[static_cast<size_t>(x)] =
          rgba[y * pitchBytes + x * 4 + 3] == 255 ? heights[static_cast<size_t>(x)] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= width; ++x) {
      int h = heights[static_cast<size_t>(x)];
      while (!stack.empty() && heights[static_cast<size_t>(stack.back())] >= h) {
        int top = heights[static_cast<size_t>(stack.back())];
        stack.pop_back();
        int left = stack.empty() ? 0 : stack.back() + 1;
        if (static_cast<long>(top) * (x - left) > bestArea) {
          bestArea = static_cast<long>(top) * (x - left);
          best = {left, y + 1 - top, x, y + 1};
        }
      }
      stack.push_back(x);
    }
  }
  return best;
}

TEST(LargestSolidBox, SparseArtGivesTheBoxOfAOnePassSearch) {
  auto same = [](const PixelBox& a, const PixelBox& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
  };
  // Clear gaps, clear rows, equal areas side by side and the edges of the image.
  SeededDraws next(5);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const int w = 1 + next(16), h = 1 + next(10), pitch = w * 4;
    std::vector<uint8_t> px(static_cast<size_t>(pitch * h), 0);
    const int clearRow = next(h + 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (y != clearRow)
          px[static_cast<size_t>(y * pitch + x * 4 + 3)] = next(3) == 0 ? 0 : next(8) == 0 ? 128 : 255;
    ASSERT_TRUE(same(vw::LargestSolidBox(px.data(), w, h, pitch), OnePassSolidBox(px.data(), w, h, pitch)));
  }
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(VW_GENERATED_DIR) / "sprites")) {
    if (entry.path().extension() != ".png") continue;
    SCOPED_TRACE(entry.path().filename().string());
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string error;
    ASSERT_TRUE(vw::DecodeImageFile(entry.path().string(), w, h, px, error)) << error;
    EXPECT_TRUE(same(vw::LargestSolidBox(px.data(), w, h, w * 4), OnePassSolidBox(px.data(), w, h, w * 4)));
  }
}

// Texels given as boxes of alpha 1 in a texture otherwise clear, rows padded past the texture.
struct PartsCase {
  const char* title;
  int width, height, cell;
  size_t maxParts;
  std::vector<PixelBox> visible;
  bool parts;  // whether the texture is worth drawing in parts
};

TEST(VisibleParts, HoldEveryVisibleTexelApartFromEachOther) {
  const PartsCase cases[] = {
      {"nothing visible", 64, 32, 8, 8, {}, false},
      {"all visible", 64, 32, 8, 8, {{0, 0, 64, 32}}, false},
      {"one blob: its box is as good", 64, 32, 8, 8, {{9, 5, 30, 20}}, false},
      {"two blobs in opposite corners", 128, 64, 16, 8, {{2, 3, 20, 18}, {100, 40, 128, 64}}, true},
      {"an L of three cells", 96, 96, 16, 8, {{0, 0, 16, 48}, {16, 32, 48, 48}}, true},
      {"cells cut at the texture's edges", 70, 50, 16, 8, {{66, 0, 70, 3}, {0, 47, 2, 50}}, true},
      {"scattered texels past the limit: bigger cells",
       128,
       128,
       8,
       4,
       {{3, 3, 4, 4}, {40, 9, 41, 10}, {90, 20, 91, 21}, {120, 125, 121, 126}, {10, 100, 11, 101}},
       true},
      {"a texel in every cell at the limit",
       64,
       64,
       16,
       2,
       {{1, 1, 2, 2}, {60, 60, 61, 61}, {1, 60, 2, 61}, {60, 1, 61, 2}},
       false},
  };
  for (const PartsCase& c : cases) {
    SCOPED_TRACE(c.title);
    const int pitch = (c.width + 3) * 4;
    std::vector<uint8_t> px(static_cast<size_t>(pitch * c.height), 0);
    for (int y = 0; y < c.height; ++y)
      for (int x = c.width; x < c.width + 3; ++x) px[static_cast<size_t>(y * pitch + x * 4 + 3)] = 255;
    for (const PixelBox& b : c.visible)
      for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) px[static_cast<size_t>(y * pitch + x * 4 + 3)] = 1;
    std::vector<PixelBox> parts =
        vw::VisibleParts(px.data(), c.width, c.height, pitch, c.cell, c.maxParts, 0.2f);
    EXPECT_EQ(!parts.empty(), c.parts);
    if (parts.empty()) continue;
    EXPECT_LE(parts.size(), c.maxParts);
    long kept = 0;
    for (const PixelBox& p : parts) {
      EXPECT_TRUE(PixelBox({0, 0, c.width, c.height}).Contains(p));
      kept += p.Area();
    }
    EXPECT_LT(kept, c.width * c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        int holding = 0;
        for (const PixelBox& p : parts) holding += x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1;
        ASSERT_LE(holding, 1) << "parts overlap at " << x << "," << y;
        if (px[static_cast<size_t>(y * pitch + x * 4 + 3)]) {
          ASSERT_EQ(holding, 1) << "left out " << x << "," << y;
        }
      }
  }
}

std::vector<uint8_t> Pattern(int w, int h, uint32_t seed, PixelBox visible) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      for (int k = 0; k < 3; ++k) {
        seed = seed * 1664525u + 1013904223u;
        p[k] = static_cast<uint8_t>(seed >> 24);
      }
      bool in = x >= visible.x0 && x < visible.x1 && y >= visible.y0 && y < visible.y1;
      p[3] = in ? static_cast<uint8_t>(1 + (x * 7 + y * 3) % 255) : 0;
    }
  return px;
}

// Pattern()'s texels, every one fully opaque.
std::vector<uint8_t> OpaquePattern(int w, int h, uint32_t seed) {
  std::vector<uint8_t> px = Pattern(w, h, seed, {0, 0, w, h});
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

// A window's device keeping its frames to compare (a headless or software one where no GPU
// window opens: see DrawsByGpu).
std::unique_ptr<vw::SdlRenderDevice> WindowDevice(int width, int height) {
  vw::DeviceOptions o;
  o.headless = false;
  o.drawing = vw::WindowDrawing::Gpu;
  o.width = width;
  o.height = height;
  o.vsync = false;
  auto device = vw::SdlRenderDevice::Create(o);
  if (device) device->SetKeepFrames(true);
  return device;
}

bool DrawsByGpu(const vw::SdlRenderDevice& device) {
  return !device.Headless() && !device.Software() && device.Trimming();
}

vw::DrawParams Copy(vw::Rect destination) {
  vw::DrawParams p;
  p.destination = destination;
  return p;
}

// Ends the frame and returns its pixels.
std::vector<uint8_t> EndFramePixels(vw::SdlRenderDevice& device) {
  device.EndFrame();
  return vw::test::FramePixels(device);
}

// A trimmed frame must keep every byte of the frame drawn whole.
void ExpectSameBytes(const std::vector<uint8_t>& whole, const std::vector<uint8_t>& trimmed) {
  ASSERT_EQ(whole.size(), trimmed.size());
  size_t differ = 0;
  for (size_t i = 0; i < whole.size(); ++i) differ += whole[i] != trimmed[i];
  EXPECT_EQ(differ, 0u) << "bytes differ from drawing everything";
}

// Where a quad's texture coordinates run: u0 to u1 across, v0 to v1 down.
struct QuadUv {
  float u0, u1, v0, v1;
};

// Draws `texture` over `r` as two triangles, every corner coloured `c`.
void DrawQuad(vw::SdlRenderDevice& device, const vw::Texture* texture, vw::Rect r, SDL_Color c, QuadUv uv,
              vw::BlendMode blend) {
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_Vertex v[4] = {{{r.x, r.y}, c, {uv.u0, uv.v0}},
                     {{r.x + r.width, r.y}, c, {uv.u1, uv.v0}},
                     {{r.x + r.width, r.y + r.height}, c, {uv.u1, uv.v1}},
                     {{r.x, r.y + r.height}, c, {uv.u0, uv.v1}}};
  device.DrawGeometry(texture, v, 4, idx, 6, blend);
}

TEST(TextureVisibleTexels, BoxTheTexelsWithAnyAlpha) {
  constexpr vw::test::DeviceSize o{32, 32};
  auto device = vw::test::HeadlessDevice(o.width, o.height);
  ASSERT_TRUE(device);
  EXPECT_FALSE(device->Trimming()) << "only GPU devices trim";
  device->SetTrimming(true);
  EXPECT_FALSE(device->Trimming());
  const struct {
    const char* title;
    PixelBox visible;
  } cases[] = {
      {"all visible", {0, 0, 20, 12}},
      {"a transparent border", {3, 2, 17, 9}},
      {"one texel in a corner", {19, 11, 20, 12}},
      {"nothing visible", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<uint8_t> px = Pattern(20, 12, 3, c.visible);
    // Rows with a pitch wider than the texture: the padding is not looked at.
    std::vector<uint8_t> padded(static_cast<size_t>(24 * 4 * 12), 255);
    for (int y = 0; y < 12; ++y) std::copy_n(px.begin() + y * 20 * 4, 20 * 4, padded.begin() + y * 24 * 4);
    vw::TexturePtr t = device->CreateTexture(padded.data(), 20, 12, 24 * 4);
    ASSERT_TRUE(t);
    const vw::Texture::TexelBox& v = t->Visible();
    if (c.visible.Empty()) {
      EXPECT_GE(v.x0, v.x1);
      continue;
    }
    EXPECT_EQ(v.x0, c.visible.x0);
    EXPECT_EQ(v.y0, c.visible.y0);
    EXPECT_EQ(v.x1, c.visible.x1);
    EXPECT_EQ(v.y1, c.visible.y1);
  }
}

/* Needs a window with a GPU renderer (Mesa's llvmpipe will do), so it runs only where one opens:
 *   SDL_VIDEODRIVER=x11 DISPLAY=:NN build/release/tests/veilwood_tests --gtest_filter=GpuTrimming*
 * A frame like a level's: a sky stretched past the window, hills whose lower parts are solid,
 * sparse sprites as copies and quads (mirrored, flipped, added), a translucent fill, tiles laid
 * edge to edge at fractions of a pixel over all of it, and some of it under a clip. Trimmed, it
 * must keep every byte. */
TEST(GpuTrimming, LeavesTheWindowsBytes) {
  auto device = WindowDevice(320, 180);
  ASSERT_TRUE(device);
  if (!DrawsByGpu(*device)) GTEST_SKIP() << "no GPU window here";
  std::vector<uint8_t> skyPx = OpaquePattern(32, 32, 1), sparsePx = Pattern(64, 48, 2, {10, 20, 50, 46}),
                       tilePx = OpaquePattern(16, 16, 4);
  vw::TexturePtr sky = device->CreateTexture(skyPx.data(), 32, 32, 32 * 4);
  vw::TexturePtr sparse = device->CreateTexture(sparsePx.data(), 64, 48, 64 * 4);
  vw::TexturePtr tile = device->CreateTexture(tilePx.data(), 16, 16, 16 * 4);
  // A hill: see-through above a ragged ridge, solid below it.
  std::vector<uint8_t> hillPx = Pattern(48, 24, 6, {0, 0, 48, 24});
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 48; ++x)
      if (y >= 8 + (x * 5) % 7) hillPx[static_cast<size_t>(y * 48 + x) * 4 + 3] = 255;
  vw::TexturePtr hill = device->CreateTexture(hillPx.data(), 48, 24, 48 * 4);
  ASSERT_TRUE(sky && sparse && tile && hill && sky->Opaque() && tile->Opaque() && !hill->Opaque());
  EXPECT_EQ(hill->Solid().y0, 14);
  auto quad = [&](vw::Rect r, float u0, float u1, float v0, float v1, uint8_t alpha, vw::BlendMode blend) {
    DrawQuad(*device, sparse.get(), r, {255, 255, 255, alpha}, {u0, u1, v0, v1}, blend);
  };
  auto frame = [&](bool trim) {
    device->SetTrimming(trim);
    device->BeginFrame(vw::Color{0.1f, 0.2f, 0.3f, 1});
    device->Draw(*sky, Copy({-200.3f, -100.7f, 900.5f, 500.2f}));
    // Hills over the sky, their solid parts hiding it: a copy, and a mirrored quad.
    device->Draw(*hill, Copy({-20.6f, 30.3f, 200.7f, 100.1f}));
    DrawQuad(*device, hill.get(), {150.2f, 50.7f, 190.3f, 95.6f}, {255, 255, 255, 255}, {1, 0, 0, 1},
             vw::BlendMode::Alpha);
    vw::DrawParams flipped = Copy({30.4f, 10.6f, 190.2f, 141.3f});
    flipped.flipX = true;
    flipped.color = {1, 0.8f, 0.7f, 0.9f};
    device->Draw(*sparse, flipped);
    vw::DrawParams part = Copy({150.7f, 40.2f, 120.3f, 90.9f});
    part.source = {8, 16, 40, 30};
    part.blend = vw::BlendMode::Additive;
    device->Draw(*sparse, part);
    quad({-40.5f, 60.3f, 250.6f, 130.2f}, 1, 0, 0, 1, 200, vw::BlendMode::Alpha);
    quad({200.2f, -20.9f, 140.4f, 100.1f}, 0.1f, 0.9f, 1, 0, 255, vw::BlendMode::Additive);
    device->FillRect({10.5f, 100.5f, 300, 70}, {0.9f, 0.1f, 0.2f, 0.4f});
    device->SetClip({20, 20, 150, 130});
    device->Draw(*sparse, Copy({0.3f, 0.2f, 300.1f, 170.4f}));
    device->SetClip({});
    // Ground: two rows of tiles edge to edge, at fractions of a pixel.
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < 12; ++i)
        device->Draw(*tile, Copy({-7.3f + 28.37f * static_cast<float>(i),
                                  112.61f + 28.37f * static_cast<float>(row), 28.37f, 28.37f}));
    return EndFramePixels(*device);
  };
  std::vector<uint8_t> whole = frame(false);
  EXPECT_EQ(device->LastFrameStats().trimmed, 0);
  std::vector<uint8_t> trimmed = frame(true);
  EXPECT_GE(device->LastFrameStats().trimmed, 4);
  ExpectSameBytes(whole, trimmed);
}

/* A sparse texture (soft clouds, two of them side by side, one far off) is drawn by its parts:
 * each part's piece must meet the next without overlapping, or a blended pixel would blend twice.
 * Stretched past the window, mirrored, added, under ground tiles: every byte must stay. */
TEST(GpuTrimming, SparseTexturesInPartsKeepTheBytes) {
  auto device = WindowDevice(640, 360);
  ASSERT_TRUE(device);
  if (!DrawsByGpu(*device)) GTEST_SKIP() << "no GPU window here";
  std::vector<uint8_t> skyPx = OpaquePattern(32, 32, 1), tilePx = OpaquePattern(16, 16, 4);
  std::vector<uint8_t> cloudPx = Pattern(256, 128, 8, {0, 0, 256, 128});
  const int blobs[3][3] = {{30, 25, 20}, {70, 70, 15}, {220, 100, 24}};  // x, y, radius in texels
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t a = 0;
      for (const auto& b : blobs) {
        int dx = x - b[0], dy = y - b[1], d2 = dx * dx + dy * dy;
        if (d2 < b[2] * b[2]) a = static_cast<uint8_t>(255 - d2 * 200 / (b[2] * b[2]));
      }
      cloudPx[static_cast<size_t>(y * 256 + x) * 4 + 3] = a;
    }
  vw::TexturePtr sky = device->CreateTexture(skyPx.data(), 32, 32, 32 * 4);
  vw::TexturePtr tile = device->CreateTexture(tilePx.data(), 16, 16, 16 * 4);
  vw::TexturePtr clouds = device->CreateTexture(cloudPx.data(), 256, 128, 256 * 4);
  ASSERT_TRUE(sky && tile && clouds);
  ASSERT_GE(clouds->VisibleParts().size(), 3u);
  auto frame = [&](bool trim) {
    device->SetTrimming(trim);
    device->BeginFrame(vw::Color{0.1f, 0.2f, 0.3f, 1});
    device->Draw(*sky, Copy({-200.3f, -100.7f, 1200.5f, 700.2f}));
    vw::DrawParams tinted = Copy({-40.7f, -20.2f, 820.3f, 410.9f});
    tinted.color = {0.9f, 0.95f, 1, 0.8f};
    device->Draw(*clouds, tinted);
    vw::DrawParams mirrored = Copy({100.2f, 60.6f, 511.5f, 256.3f});
    mirrored.flipX = true;
    device->Draw(*clouds, mirrored);
    DrawQuad(*device, clouds.get(), {20.4f, 30.3f, 600.6f, 300.2f}, {255, 240, 220, 200}, {0, 1, 1, 0},
             vw::BlendMode::Additive);
    for (int i = 0; i < 24; ++i)
      device->Draw(*tile, Copy({-7.3f + 28.37f * static_cast<float>(i), 250.61f, 28.37f, 28.37f}));
    return EndFramePixels(*device);
  };
  std::vector<uint8_t> whole = frame(false);
  std::vector<uint8_t> trimmed = frame(true);
  EXPECT_GE(device->LastFrameStats().parted, 2);
  ExpectSameBytes(whole, trimmed);
}

}  // namespace
