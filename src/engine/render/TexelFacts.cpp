#include "engine/render/TexelFacts.h"

#include <algorithm>
#include <cstddef>

namespace vw {

namespace {
// How a sparse texture is split for drawing in parts on a GPU device.
struct PartTunables {
  int cell = 32;            // texels: the side of the cells the parts are made of, at the finest
  size_t maxParts = 12;     // rectangles per texture at most (each part drawn costs a draw call)
  float minLeftOut = 0.2f;  // of the visible box's area: parts that leave out less are not kept
};
constexpr PartTunables kParts;
}  // namespace

TexelFacts ReadTexelFacts(const uint8_t* rgba, int width, int height, int pitchBytes, bool forTrimming) {
  TexelFacts facts;
  facts.visible = {width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgba + static_cast<ptrdiff_t>(y) * pitchBytes;
    int first = 0, last = width;  // the row's visible texels lie in [first, last)
    while (first < width && row[first * 4 + 3] == 0) ++first;
    if (first == width) {
      facts.opaque = false;
      continue;
    }
    while (row[(last - 1) * 4 + 3] == 0) --last;
    if (facts.opaque)
      for (int x = 0; x < width; ++x)
        if (row[x * 4 + 3] != 255) {
          facts.opaque = false;
          break;
        }
    facts.visible = {std::min(facts.visible.x0, first), std::min(facts.visible.y0, y),
                     std::max(facts.visible.x1, last), y + 1};
  }
  if (!forTrimming) return facts;
  if (facts.opaque) {
    facts.solid = {0, 0, width, height};
  } else {
    facts.solid = LargestSolidBox(rgba, width, height, pitchBytes);
    facts.parts =
        VisibleParts(rgba, width, height, pitchBytes, kParts.cell, kParts.maxParts, kParts.minLeftOut);
  }
  return facts;
}

}  // namespace vw
