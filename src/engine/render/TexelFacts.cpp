#include "engine/render/TexelFacts.h"

#include <algorithm>
#include <cstddef>

namespace vw {

TexelFacts ReadTexelFacts(const uint8_t* rgba, int width, int height, int pitchBytes, bool withSolid) {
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
  if (withSolid)
    facts.solid =
        facts.opaque ? PixelBox{0, 0, width, height} : LargestSolidBox(rgba, width, height, pitchBytes);
  return facts;
}

}  // namespace vw
