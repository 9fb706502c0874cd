#include "engine/render/DrawTrim.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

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

/* A cell is kept when any texel in it is visible. Each row of cells gives runs of kept cells; a
 * run that spans the same columns as a rectangle still open from the row above extends it, and
 * every other open rectangle is closed. The rectangles never overlap and hold every kept cell, so
 * every visible texel. Too many rectangles: cells twice as wide, folded from the finer ones, again. */
std::vector<PixelBox> VisibleParts(const unsigned char* rgba, int width, int height, int pitchBytes, int cell,
                                   size_t maxParts, float minLeftOut) {
  std::vector<PixelBox> parts;
  if (width <= 0 || height <= 0 || cell <= 0 || maxParts == 0) return parts;
  // One pass over the texels: the box of every visible texel, and which of the finest cells hold one.
  int across = (width + cell - 1) / cell, down = (height + cell - 1) / cell;
  std::vector<uint8_t> kept(static_cast<size_t>(across) * static_cast<size_t>(down), 0), coarser;
  int x0 = width, y0 = height, x1 = 0, y1 = 0;
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = rgba + static_cast<ptrdiff_t>(y) * pitchBytes;
    auto visible = [row](int x) { return row[x * 4 + 3] != 0; };
    int first = 0, last = width;  // the row's visible texels lie in [first, last)
    while (first < width && !visible(first)) ++first;
    if (first == width) continue;
    while (!visible(last - 1)) --last;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y + 1;
    // Only cells not yet known to hold a visible texel are searched, so solid parts cost little.
    uint8_t* cells = &kept[static_cast<size_t>(y / cell) * static_cast<size_t>(across)];
    for (int x = first; x < last;) {
      const int end = std::min((x / cell + 1) * cell, last);
      uint8_t& k = cells[x / cell];
      for (; !k && x < end; ++x) k = visible(x);
      x = end;
    }
  }
  const long visibleArea = PixelBox{x0, y0, x1, y1}.Area();
  if (visibleArea == 0) return parts;
  for (; cell < 2 * std::max(width, height); cell *= 2) {
    parts.clear();
    std::vector<PixelBox> open, next;  // in cells
    bool fits = true;
    for (int cy = 0; cy <= down && fits; ++cy) {
      next.clear();
      for (int cx = 0; cy < down && cx < across;) {
        if (!kept[static_cast<size_t>(cy) * static_cast<size_t>(across) + static_cast<size_t>(cx)]) {
          ++cx;
          continue;
        }
        int end = cx;
        while (end < across &&
               kept[static_cast<size_t>(cy) * static_cast<size_t>(across) + static_cast<size_t>(end)])
          ++end;
        PixelBox run{cx, cy, end, cy + 1};
        for (PixelBox& o : open)
          if (o.x0 == cx && o.x1 == end) {
            run.y0 = o.y0;
            o = {};  // carried on in `next`
            break;
          }
        next.push_back(run);
        cx = end;
      }
      for (const PixelBox& o : open)
        if (!o.Empty()) parts.push_back(o);
      open.swap(next);
      fits = parts.size() + open.size() <= maxParts;
    }
    if (!fits) {
      // Cells twice as wide: each holds the four finer ones it covers.
      const int coarseAcross = (across + 1) / 2, coarseDown = (down + 1) / 2;
      coarser.assign(static_cast<size_t>(coarseAcross) * static_cast<size_t>(coarseDown), 0);
      for (int cy = 0; cy < down; ++cy)
        for (int cx = 0; cx < across; ++cx)
          coarser[static_cast<size_t>(cy / 2) * static_cast<size_t>(coarseAcross) +
                  static_cast<size_t>(cx / 2)] |=
              kept[static_cast<size_t>(cy) * static_cast<size_t>(across) + static_cast<size_t>(cx)];
      kept.swap(coarser);
      across = coarseAcross;
      down = coarseDown;
      continue;
    }
    long area = 0;
    for (PixelBox& p : parts) {
      p = {p.x0 * cell, p.y0 * cell, std::min(p.x1 * cell, width), std::min(p.y1 * cell, height)};
      area += p.Area();
    }
    if (static_cast<float>(area) > (1.0f - minLeftOut) * static_cast<float>(visibleArea)) parts.clear();
    return parts;
  }
  parts.clear();
  return parts;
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
