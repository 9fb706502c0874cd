#pragma once
// SDL's software blitters between two ARGB8888 surfaces, one row at a time, byte for byte. The
// software renderer blends one copy at a time on one thread; rows worked out here can be split
// over the row-band threads and give the same bytes (tests/render/SoftBlendTest.cpp checks them
// against SDL itself).
#include <SDL.h>

#include <cstdint>

namespace vw {

// What a copy does to the pixels under it: the source's colour and alpha modulation and its blend
// mode, as SDL_SetSurfaceColorMod, SDL_SetSurfaceAlphaMod and SDL_SetSurfaceBlendMode set them.
struct BlendOp {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
};

// Whether BlendRow reproduces SDL for this operation (none, blend and add are covered).
bool BlendRowCovers(const BlendOp& op);

// Blends n source pixels onto n destination pixels as SDL_BlitSurface does with `op`.
void BlendRow(const uint32_t* src, uint32_t* dst, int n, const BlendOp& op);

// Converts n pixels from RGBA32 (bytes R, G, B, A) to ARGB8888, as SDL_ConvertPixels does.
void RgbaToArgbRow(const uint8_t* rgba, uint32_t* argb, int n);

// Fills n pixels as SDL_BlendFillRect does in blend mode with the colour (r, g, b, a).
void BlendFillRow(uint32_t* dst, int n, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace vw
