#pragma once
// Where on the surface a recorded draw can still change pixels: the screen box of a texture's
// visible texels, and what is left of a box once later opaque draws are taken out. A GPU device
// scissors each draw to these pieces; the picture keeps its bytes, fewer pixels are shaded.
#include <cstddef>
#include <vector>

namespace vw {

// Surface pixels [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  bool Contains(const PixelBox& b) const { return x0 <= b.x0 && y0 <= b.y0 && x1 >= b.x1 && y1 >= b.y1; }
  long Area() const { return Empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
  PixelBox Intersect(const PixelBox& b) const;
};

// Cuts `box` by each occluder in turn into `out` (cleared first). The pieces never overlap and
// together hold every pixel of `box` outside the occluders; once a cut would make more than
// `maxPieces`, the remaining occluders are left alone, so the pieces may then hold more than that.
void SubtractBoxes(PixelBox box, const PixelBox* occluders, size_t count, size_t maxPieces,
                   std::vector<PixelBox>& out);

// How one axis of a draw maps texture coordinates to the screen: coordinate `from` lands at
// screen position `fromAt` and `to` at `toAt` (to > from; fromAt > toAt when mirrored).
struct AxisMap {
  float from = 0, to = 1;
  float fromAt = 0, toAt = 1;
};

// The screen span [lo, hi) a linearly filtered draw can reach with texels [first, last) of a
// texture `size` texels long (the texels outside are fully transparent): a texel's weight reaches
// half a texel past it, so the span keeps a texel of margin each side, and a pixel more each side
// for rounding. False when no visible texel is reached.
bool VisibleSpan(const AxisMap& map, int first, int last, int size, float& lo, float& hi);

// The screen span [lo, hi) where a linearly filtered draw samples only texels [first, last) of a
// texture `size` texels long: a texel in from each side (half a texel is what filtering needs),
// except at the texture's edges, whose texels continue past them. False when there is none.
bool SolidSpan(const AxisMap& map, int first, int last, int size, float& lo, float& hi);

// Rectangles of texels that together hold every texel with alpha above 0 of RGBA8 rows, made of
// square cells of `cell` texels (cut at the texture's edges): the cells holding such a texel,
// joined along rows and then down columns into at most `maxParts` rectangles (the cells grow
// until they fit). Empty when there is nothing visible, or when the rectangles would leave out
// less than a `minLeftOut` fraction of the box of every visible texel (not worth drawing in parts).
std::vector<PixelBox> VisibleParts(const unsigned char* rgba, int width, int height, int pitchBytes, int cell,
                                   size_t maxParts, float minLeftOut);

// The largest rectangle of texels whose alpha is 255, as [x0, x1) x [y0, y1) (empty: none), of
// RGBA8 rows.
PixelBox LargestSolidBox(const unsigned char* rgba, int width, int height, int pitchBytes);

}  // namespace vw
