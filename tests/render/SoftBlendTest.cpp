// Rows blended by the device's own blender must carry the bytes SDL's blitters leave, for every
// modulation and blend mode the game uses, over pixels of every alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/SoftBlend.h"

namespace {

struct Lcg {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  uint8_t Byte() { return static_cast<uint8_t>(Next()); }
  // Mostly anything, often one of the ends, where the blitters take shortcuts.
  uint8_t Level() {
    uint32_t k = Next() % 8;
    return k == 0 ? 0 : k == 1 ? 255 : k == 2 ? 254 : k == 3 ? 1 : Byte();
  }
};

// Alpha changes every pixel, or (in runs) every few, so that whole groups of pixels are clear or
// opaque together, as sprites have them.
SDL_Surface* NoiseSurface(int w, int h, Lcg& rng, bool runs = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    uint32_t alpha = 0;
    for (int x = 0; x < w; ++x) {
      if (!runs || rng.Next() % 6 == 0) alpha = rng.Level();
      row[x] = alpha << 24 | uint32_t{rng.Byte()} << 16 | uint32_t{rng.Byte()} << 8 | rng.Byte();
    }
  }
  return s;
}

TEST(SoftBlend, RowsMatchSdlBlitsForEveryModulationAndMode) {
  Lcg rng{77};
  const SDL_BlendMode modes[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
  int failed = 0;
  for (int k = 0; k < 300 && failed < 5; ++k) {
    const int sw = 1 + static_cast<int>(rng.Next() % 90), sh = 1 + static_cast<int>(rng.Next() % 40);
    SDL_Surface* src = NoiseSurface(sw, sh, rng, k % 2 == 1);
    SDL_Surface* dst = NoiseSurface(64, 48, rng);
    SDL_Surface* ours = SDL_ConvertSurface(dst, dst->format, 0);
    ASSERT_TRUE(src && dst && ours);
    vw::BlendOp op;
    // Some copies untinted or at full alpha, where SDL picks other blitters.
    if (k % 3 != 0) op = {rng.Level(), rng.Level(), rng.Level(), k % 4 == 1 ? uint8_t{255} : rng.Level()};
    op.mode = modes[(k / 4) % 3];
    SDL_SetSurfaceColorMod(src, op.r, op.g, op.b);
    SDL_SetSurfaceAlphaMod(src, op.a);
    SDL_SetSurfaceBlendMode(src, op.mode);
    // Anywhere, partly off the destination too.
    const int px = static_cast<int>(rng.Next() % 90) - 20, py = static_cast<int>(rng.Next() % 60) - 10;
    SDL_Rect at{px, py, 0, 0};
    ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, &at), 0);
    const int x0 = std::max(px, 0), y0 = std::max(py, 0);
    const int x1 = std::min(px + sw, dst->w), y1 = std::min(py + sh, dst->h);
    for (int y = y0; y < y1; ++y) {
      auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                     (y - py) * src->pitch) +
                   (x0 - px);
      auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(ours->pixels) + y * ours->pitch) + x0;
      vw::BlendRow(from, to, x1 - x0, op);
    }
    if (std::memcmp(dst->pixels, ours->pixels, static_cast<size_t>(dst->pitch) * dst->h) != 0) {
      ++failed;
      const auto* a = static_cast<const uint32_t*>(dst->pixels);
      const auto* b = static_cast<const uint32_t*>(ours->pixels);
      int i = 0;
      while (a[i] == b[i]) ++i;
      const auto* s0 = static_cast<const uint32_t*>(src->pixels);
      const int sx = i % 64 - px, sy = i / 64 - py;
      ADD_FAILURE() << "case " << k << " mode " << op.mode << " mods " << int{op.r} << "," << int{op.g} << ","
                    << int{op.b} << "," << int{op.a} << ": pixel " << i << " SDL " << std::hex << a[i]
                    << " ours " << b[i] << " source " << s0[sy * (src->pitch / 4) + sx];
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    SDL_FreeSurface(ours);
  }
  EXPECT_EQ(failed, 0);
}

TEST(SoftBlend, RgbaRowsConvertAsSdlConvertsThem) {
  Lcg rng{5};
  // Odd widths leave a tail after the groups of four; rows lie at a padded pitch.
  for (int w : {1, 3, 4, 5, 37}) {
    const int h = 3, pitch = w * 4 + 8;
    std::vector<uint8_t> rgba(static_cast<size_t>(pitch) * h);
    for (uint8_t& b : rgba) b = rng.Byte();
    std::vector<uint32_t> sdl(static_cast<size_t>(w) * h), ours(sdl.size());
    ASSERT_EQ(SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), pitch, SDL_PIXELFORMAT_ARGB8888,
                                sdl.data(), w * 4),
              0);
    for (int y = 0; y < h; ++y) vw::RgbaToArgbRow(rgba.data() + y * pitch, ours.data() + y * w, w);
    EXPECT_EQ(ours, sdl) << "width " << w;
  }
}

}  // namespace
