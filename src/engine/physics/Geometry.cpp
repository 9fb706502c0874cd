/*
 * Checks outlines and cuts them into convex polygons for Box2D. ConvexPieces cleans the points,
 * rejects unusable outlines with a reason, turns the rest counter-clockwise, and then either hands
 * the outline over whole or clips ears and merges the triangles into larger pieces. A piece is
 * kept only when PolygonSafe, which repeats the welding and hull steps on fixed arrays, accepts
 * it. The order matters, because the convexity and ear tests read a positive cross product as a
 * left turn and so need the counter-clockwise order set before them.
 */
#include "engine/physics/Geometry.h"

#include "engine/physics/Collider2D.h"

#include <sstream>

#include <algorithm>
#include <cmath>

namespace vw::physics_detail {

namespace {

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a. For (0, 0), (1, 0), (0, 1) it is 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, with the modulo joining the last point to the first. A counter-clockwise unit
// square gives 1, the same square reversed gives -1.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return 0.5f * a;
}

// Each segment must have its ends strictly on opposite sides of the other. An end that only
// touches, or two segments on one line, gives a zero and does not count.
bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Needs a, b, c counter-clockwise. A point on the border counts as inside, so it stops an ear from
// being clipped.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Collinear-tolerant convexity of a counter-clockwise index loop.
bool Convex(const std::vector<Vec2>& pts, const std::vector<int>& loop) {
  size_t n = loop.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = pts[static_cast<size_t>(loop[(i + n - 1) % n])];
    Vec2 b = pts[static_cast<size_t>(loop[i])];
    Vec2 c = pts[static_cast<size_t>(loop[(i + 1) % n])];
    if (Cross(a, b, c) < -1e-7f) return false;
  }
  return true;
}

// Convex() over the whole outline in order, without an index loop.
bool ConvexLoop(const std::vector<Vec2>& pts) {
  size_t n = pts.size();
  for (size_t i = 0; i < n; ++i)
    if (Cross(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n]) < -1e-7f) return false;
  return true;
}

// Drops points that add nothing (straight on between neighbours).
void DropCollinear(std::vector<Vec2>& p) {
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < p.size(); ++i) {
      Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
      float len = (c - a).Magnitude();
      // The tolerance grows with the distance between the neighbours: 1e-6 up to length 1, 1e-5 at
      // length 10. A spike that doubles back along the same line is dropped too.
      if (std::fabs(Cross(a, b, c)) <= 1e-6f * std::max(len, 1.0f)) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        // Removing a point gives its neighbours a new corner, so the scan starts again. Two points
        // can be left at the end, which is why callers check the size afterwards.
        break;
      }
    }
  }
}

}  // namespace

bool PolygonSafe(const std::vector<Vec2>& points) {
  // The upper bound also keeps the writes to welded within its 8 slots.
  if (points.size() < 3 || points.size() > 8) return false;
  // Box2D welds points closer than half its slop, then needs a hull of three or more with area.
  // Fixed arrays: at most 8 points, and the hull's two passes hold at most 8 + 8 of them.
  Vec2 welded[8];
  size_t weldedCount = 0;
  const float weld = 0.5f * kMinEdge;
  for (Vec2 p : points) {
    if (!Finite(p)) return false;
    bool unique = true;
    for (size_t i = 0; i < weldedCount; ++i)
      if ((p - welded[i]).SqrMagnitude() < weld * weld) unique = false;
    if (unique) welded[weldedCount++] = p;
  }
  if (weldedCount < 3) return false;
  // By x, then y; welding left no two points equal, so any sort gives this order.
  for (size_t i = 1; i < weldedCount; ++i)
    for (size_t j = i; j > 0; --j) {
      Vec2 a = welded[j], b = welded[j - 1];
      if (!(a.x < b.x || (a.x == b.x && a.y < b.y))) break;
      std::swap(welded[j], welded[j - 1]);
    }
  Vec2 hull[16];
  size_t n = 0;
  // The first pass builds the lower hull from left to right, the second the upper hull over the
  // reversed points. start keeps the second pass from popping points of the first, and popping on
  // a cross product of 0 leaves out points on a straight side.
  for (int pass = 0; pass < 2; ++pass) {
    size_t start = n;
    for (size_t i = 0; i < weldedCount; ++i) {
      Vec2 p = welded[i];
      while (n >= start + 2 && Cross(hull[n - 2], hull[n - 1], p) <= 0) --n;
      hull[n++] = p;
    }
    // The last point of a pass is the first of the other one, so it is dropped here to appear
    // once. A unit square keeps two corners per pass, four in all.
    --n;
    std::reverse(welded, welded + weldedCount);
  }
  if (n < 3) return false;
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2& u = hull[i];
    const Vec2& v = hull[(i + 1) % n];
    area += u.x * v.y - v.x * u.y;
  }
  return 0.5f * area > 1e-6f;
}

bool ConvexPieces(const std::vector<Vec2>& pts, ShapeList& pieces, std::string& why) {
  for (Vec2 p : pts)
    if (!Finite(p)) {
      why = "points must be finite numbers";
      return false;
    }
  // Distinct points, in order (the outline closes by itself). Kept between calls.
  thread_local std::vector<Vec2> distinct;
  distinct.clear();
  for (Vec2 p : pts)
    if (distinct.empty() || (p - distinct.back()).Magnitude() >= kMinEdge) distinct.push_back(p);
  // An end that repeats the start would leave a closing edge of almost no length. Several trailing
  // points can lie that close, hence the loop.
  while (distinct.size() > 1 && (distinct.front() - distinct.back()).Magnitude() < kMinEdge)
    distinct.pop_back();
  if (distinct.size() < 3) {
    why = "points: needs at least 3 distinct points, got " + std::to_string(distinct.size());
    return false;
  }
  DropCollinear(distinct);
  if (distinct.size() < 3 || std::fabs(SignedArea(distinct)) < 1e-6f) {
    why = "points: the outline has no area (the points lie on one line)";
    return false;
  }
  size_t n = distinct.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      // Edge i runs from point i to the next one. Neighbouring edges share a corner, as do the
      // first and the last, so those pairs are not tested.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      if (SegmentsCross(distinct[i], distinct[(i + 1) % n], distinct[j], distinct[(j + 1) % n])) {
        why = "points: the outline crosses itself";
        return false;
      }
    }
  if (SignedArea(distinct) < 0) std::reverse(distinct.begin(), distinct.end());

  if (n <= 8 && ConvexLoop(distinct)) {
    // One piece, the outline itself, as the general path below would give it.
    ShapeDesc& piece = pieces.Add(ShapeDesc::Polygon);
    piece.points.assign(distinct.begin(), distinct.end());
    DropCollinear(piece.points);
    if (PolygonSafe(piece.points)) return true;
    // The piece was added before it was tested, so it is taken back and a failure leaves the
    // caller's list as it was.
    pieces.Pop();
    why = "points: the outline is too thin to hold a shape";
    return false;
  }
  std::vector<int> all(n);
  for (size_t i = 0; i < n; ++i) all[i] = static_cast<int>(i);
  std::vector<std::vector<int>> polys;
  {
    // Ear clipping, then merge neighbouring triangles while the result stays convex and small.
    std::vector<int> rest = all;
    size_t guard = 0;
    while (rest.size() > 3 && guard < n * n) {
      ++guard;
      bool clipped = false;
      for (size_t i = 0; i < rest.size(); ++i) {
        int ia = rest[(i + rest.size() - 1) % rest.size()], ib = rest[i], ic = rest[(i + 1) % rest.size()];
        Vec2 a = distinct[static_cast<size_t>(ia)], b = distinct[static_cast<size_t>(ib)],
             c = distinct[static_cast<size_t>(ic)];
        // An ear must turn left; a flat or inward corner is passed over. It must also hold no
        // other remaining point, or cutting it off would cut across the outline.
        if (Cross(a, b, c) <= 1e-9f) continue;
        bool empty = true;
        for (int k : rest)
          if (k != ia && k != ib && k != ic && InTriangle(distinct[static_cast<size_t>(k)], a, b, c)) {
            empty = false;
            break;
          }
        if (!empty) continue;
        polys.push_back({ia, ib, ic});
        rest.erase(rest.begin() + static_cast<long>(i));
        clipped = true;
        break;
      }
      if (!clipped) break;
    }
    if (rest.size() != 3) {
      why = "points: the outline could not be split into convex pieces";
      return false;
    }
    // The last three corners are a triangle themselves, so n points give n - 2 triangles: 10
    // points give 8.
    polys.push_back(rest);
    bool merged = true;
    while (merged) {
      merged = false;
      for (size_t i = 0; i < polys.size() && !merged; ++i)
        for (size_t j = i + 1; j < polys.size() && !merged; ++j) {
          auto& pi = polys[i];
          auto& pj = polys[j];
          for (size_t k = 0; k < pi.size() && !merged; ++k) {
            int u = pi[k], v = pi[(k + 1) % pi.size()];
            for (size_t m = 0; m < pj.size(); ++m) {
              // Both loops run counter-clockwise, so a shared edge goes u to v in one and v to u
              // in the other.
              if (pj[m] != v || pj[(m + 1) % pj.size()] != u) continue;
              // Walks the first loop from v round to u, then adds the second loop's points other
              // than those two. Loops {0, 1, 2} and {0, 2, 3} share the edge 2 to 0 and join as
              // {0, 1, 2, 3}.
              std::vector<int> joined;
              for (size_t s = 0; s < pi.size(); ++s) joined.push_back(pi[(k + 1 + s) % pi.size()]);  // v .. u
              for (size_t s = 2; s < pj.size(); ++s) joined.push_back(pj[(m + s) % pj.size()]);
              if (joined.size() <= 8 && Convex(distinct, joined)) {
                pi = joined;
                // Erasing shifts the list and makes pj unusable, so merged ends the loops and the
                // search starts over.
                polys.erase(polys.begin() + static_cast<long>(j));
                merged = true;
              }
              break;
            }
          }
        }
    }
  }
  // The list may already hold shapes, so success is judged by growth. Slivers are left out one by
  // one, and the call fails only when no piece remains.
  size_t before = pieces.size();
  for (auto& loop : polys) {
    std::vector<Vec2> piece;
    for (int k : loop) piece.push_back(distinct[static_cast<size_t>(k)]);
    DropCollinear(piece);
    if (PolygonSafe(piece)) pieces.Add(ShapeDesc::Polygon).points = std::move(piece);
  }
  if (pieces.size() == before) {
    why = "points: the outline is too thin to hold a shape";
    return false;
  }
  return true;
}

// Stream formatting leaves off trailing zeros: 0.5 reads as 0.5, where std::to_string would give
// 0.500000.
std::string NumberText(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string VectorText(Vec2 v) {
  return "(" + NumberText(v.x) + ", " + NumberText(v.y) + ")";
}

}  // namespace vw::physics_detail
