#include "engine/render/DrawTrim.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vw {

PixelBox PixelBox::Intersect(const PixelBox& b) const {
  return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
}

/* Each cut replaces a piece that meets the occluder by the bands above and below the occluder and
 * the parts left and right of it between them: at most four pieces, none overlapping, that hold
 * exactly the piece's pixels outside the occluder. Pieces made by a cut lie outside its occluder,
 * so only the pieces present before it are cut. */
void SubtractBoxes(PixelBox box, const PixelBox* occluders, size_t count, size_t maxPieces,
                   std::vector<PixelBox>& out) {
  out.clear();
  if (box.Empty()) return;
  out.push_back(box);
  for (size_t k = 0; k < count && !out.empty(); ++k) {
    const PixelBox& o = occluders[k];
    if (o.Empty()) continue;
    size_t made = 0, cut = 0;
    for (const PixelBox& p : out) {
      PixelBox in = p.Intersect(o);
      if (in.Empty()) continue;
      ++cut;
      made += (in.y0 > p.y0) + (in.y1 < p.y1) + (in.x0 > p.x0) + (in.x1 < p.x1);
    }
    if (cut == 0) continue;
    if (out.size() - cut + made > maxPieces) continue;
    size_t n = out.size();
    for (size_t i = 0; i < n;) {
      PixelBox p = out[i];
      PixelBox in = p.Intersect(o);
      if (in.Empty()) {
        ++i;
        continue;
      }
      out[i] = out[n - 1];  // the last piece of this round fills the gap and is looked at next
      out[n - 1] = out.back();
      out.pop_back();
      --n;
      if (in.y0 > p.y0) out.push_back({p.x0, p.y0, p.x1, in.y0});
      if (in.y1 < p.y1) out.push_back({p.x0, in.y1, p.x1, p.y1});
      if (in.x0 > p.x0) out.push_back({p.x0, in.y0, in.x0, in.y1});
      if (in.x1 < p.x1) out.push_back({in.x1, in.y0, p.x1, in.y1});
    }
  }
}

bool VisibleSpan(const AxisMap& map, int first, int last, int size, float& lo, float& hi) {
  if (!(map.to > map.from) || first >= last) return false;
  // Coordinates past the texture's edges sample its edge texels.
  float a = first <= 0 ? map.from : std::max(map.from, static_cast<float>(first) - 1.0f);
  float b = last >= size ? map.to : std::min(map.to, static_cast<float>(last) + 1.0f);
  if (!(a < b)) return false;
  float scale = (map.toAt - map.fromAt) / (map.to - map.from);
  float at0 = map.fromAt + (a - map.from) * scale, at1 = map.fromAt + (b - map.from) * scale;
  lo = std::min(at0, at1) - 1.0f;
  hi = std::max(at0, at1) + 1.0f;
  return std::isfinite(lo) && std::isfinite(hi);
}

bool SolidSpan(const AxisMap& map, int first, int last, int size, float& lo, float& hi) {
  if (!(map.to > map.from) || first >= last) return false;
  float a = first <= 0 ? map.from : std::max(map.from, static_cast<float>(first) + 1.0f);
  float b = last >= size ? map.to : std::min(map.to, static_cast<float>(last) - 1.0f);
  if (!(a < b)) return false;
  float scale = (map.toAt - map.fromAt) / (map.to - map.from);
  float at0 = map.fromAt + (a - map.from) * scale, at1 = map.fromAt + (b - map.from) * scale;
  lo = std::min(at0, at1);
  hi = std::max(at0, at1);
  return std::isfinite(lo) && std::isfinite(hi);
}

/* Row by row, each column's height is the run of solid texels ending at that row; the largest
 * rectangle ending at the row is then the largest under that skyline, found with a stack of
 * rising heights in one pass. Every rectangle of solid texels is under the skyline of its bottom
 * row, so the largest is found. A column of height 0 empties the stack without finding any area,
 * so each stretch of columns between them is searched alone (from an empty stack, its left edge
 * the stretch's start), and a row without a solid texel is passed over: the same boxes are met in
 * the same order as by one pass over the whole row, for far less work on sparse art. */
PixelBox LargestSolidBox(const unsigned char* rgba, int width, int height, int pitchBytes) {
  PixelBox best;
  if (width <= 0 || height <= 0) return best;
  std::vector<int> heights(static_cast<size_t>(width) + 1, 0), stack;
  stack.reserve(static_cast<size_t>(width) + 1);
  long bestArea = 0;
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = rgba + static_cast<ptrdiff_t>(y) * pitchBytes;
    int any = 0;
    for (int x = 0; x < width; ++x) {
      const int h = row[x * 4 + 3] == 255 ? heights[static_cast<size_t>(x)] + 1 : 0;
      heights[static_cast<size_t>(x)] = h;
      any |= h;
    }
    if (!any) continue;
    for (int start = 0; start < width;) {
      while (start < width && heights[static_cast<size_t>(start)] == 0) ++start;
      if (start == width) break;
      int end = start;
      while (end < width && heights[static_cast<size_t>(end)] != 0) ++end;
      stack.clear();
      for (int x = start; x <= end; ++x) {  // the column at `end`, of height 0, empties the stack
        const int h = x < end ? heights[static_cast<size_t>(x)] : 0;
        while (!stack.empty() && heights[static_cast<size_t>(stack.back())] >= h) {
          const int top = heights[static_cast<size_t>(stack.back())];
          stack.pop_back();
          const int left = stack.empty() ? start : stack.back() + 1;
          const long area = static_cast<long>(top) * (x - left);
          if (area > bestArea) {
            bestArea = area;
            best = {left, y + 1 - top, x, y + 1};
          }
        }
        stack.push_back(x);
      }
      start = end;
    }
  }
  return best;
}

}  // namespace vw
