#pragma once
// What drawing a texture needs to know of its texels, read once from its pixels: whether every
// texel is fully opaque, the box of the texels that are not fully transparent, the largest fully
// opaque rectangle and, for a sparse texture, the parts that hold its visible texels. Plain data from plain
// pixels, so a decode worker can read it beside the pixels it made and the main thread only uploads them.
#include <cstdint>
#include <vector>

#include "engine/render/DrawTrim.h"

namespace vw {

struct TexelFacts {
  bool opaque = true;
  // Texels [x0, x1) x [y0, y1) hold every texel that is not fully transparent; with none at all
  // the box is {width, height, 0, 0}.
  PixelBox visible;
  // The largest rectangle of fully opaque texels (empty: none, or not searched).
  PixelBox solid;
  // Disjoint rectangles holding every visible texel, when drawing by them saves enough (empty:
  // draw the visible box, or not searched).
  std::vector<PixelBox> parts;
};

// Reads the facts of straight RGBA rows `pitchBytes` apart. The solid box and the parts cost more
// passes over the texels and serve only a device that trims its draws, so they are made only when
// asked for (`forTrimming`).
TexelFacts ReadTexelFacts(const uint8_t* rgba, int width, int height, int pitchBytes, bool forTrimming);

}  // namespace vw
