/*
 * Rasterises geometric primitives into per-pixel coverage. FinishPrimitive has to run on a
 * primitive before it is drawn, because drawing relies on the inverse transform and bounds it
 * computes. CoverageGrid then overwrites samples with 1, or 0 for a cut, so draw order matters: a
 * cut removes what came before it and a later shape can fill the hole again. Resolve averages the
 * samples, and overlaps never push a pixel above 1.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace vw::artgen {

// Applies `l` first and this transform second, so chains read from the outermost space inwards:
// Translate(10, 0).Then(Scale(2, 2)) takes (1, 1) to (2, 2) and then to (12, 2).
Affine Affine::Then(const Affine& l) const {
  return {a * l.a + c * l.b, b * l.a + d * l.b,        a * l.c + c * l.d,
          b * l.c + d * l.d, a * l.tx + c * l.ty + tx, b * l.tx + d * l.ty + ty};
}

Affine Affine::Inverse() const {
  double det = a * d - b * c;
  // A scale of 0 on either axis makes the determinant 0 and ends here instead of in a division by
  // zero.
  if (std::fabs(det) < 1e-12) throw std::runtime_error("a shape is scaled to nothing");
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// With y pointing down, a positive angle turns clockwise on screen: 90 degrees takes (1, 0) to (0,
// 1).
Affine Affine::Rotate(double degrees) {
  double r = degrees * std::numbers::pi / 180.0;
  double cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

// Polygon points are moved into frame space in place, so a second call would transform them twice.
// The analytic kinds keep their own geometry and are tested through `toLocal` instead.
void FinishPrimitive(Primitive& p, const Affine& toWorld) {
  std::vector<Vec2> corners;
  switch (p.kind) {
    case Primitive::Kind::RoundRect:
    case Primitive::Kind::Ellipse:
      corners = {{-p.hx, -p.hy}, {p.hx, -p.hy}, {p.hx, p.hy}, {-p.hx, p.hy}};
      break;
    case Primitive::Kind::Capsule: {
      double r = std::max(p.r0, p.r1);
      // Using the larger radius at both ends may leave the box loose, which costs only extra
      // sample tests.
      corners = {{std::min(p.p0.x, p.p1.x) - r, std::min(p.p0.y, p.p1.y) - r},
                 {std::max(p.p0.x, p.p1.x) + r, std::min(p.p0.y, p.p1.y) - r},
                 {std::max(p.p0.x, p.p1.x) + r, std::max(p.p0.y, p.p1.y) + r},
                 {std::min(p.p0.x, p.p1.x) - r, std::max(p.p0.y, p.p1.y) + r}};
      break;
    }
    case Primitive::Kind::Polygon:
      for (auto& q : p.points) q = toWorld.Apply(q);
      corners = p.points;
      break;
  }
  if (p.kind != Primitive::Kind::Polygon) {
    p.toLocal = toWorld.Inverse();
    for (auto& q : corners) q = toWorld.Apply(q);
  }
  if (corners.empty()) {
    p.bounds = {0, 0, 0, 0};
    return;
  }
  Bounds b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const auto& q : corners) {
    b.x0 = std::min(b.x0, q.x);
    b.y0 = std::min(b.y0, q.y);
    b.x1 = std::max(b.x1, q.x);
    b.y1 = std::max(b.y1, q.y);
  }
  p.bounds = b;
}

CoverageGrid::CoverageGrid(int width, int height, int supersample, Tile tile)
    : w_(width),
      h_(height),
      ss_(supersample),
      tile_(tile),
      samples_(static_cast<size_t>(width) * height * supersample * supersample, 0) {}

// A wrapped axis is drawn at offsets of -1, 0 and 1 canvas. On a canvas 64 wide, a circle at x =
// 62 with radius 5 reaches 67, and its copy at x = -2 fills the left edge up to 3.
void CoverageGrid::Draw(const Primitive& p) {
  bool wrapX = tile_ == Tile::X || tile_ == Tile::XY;
  bool wrapY = tile_ == Tile::Y || tile_ == Tile::XY;
  for (int ky = wrapY ? -1 : 0; ky <= (wrapY ? 1 : 0); ++ky)
    for (int kx = wrapX ? -1 : 0; kx <= (wrapX ? 1 : 0); ++kx) DrawAt(p, kx * w_, ky * h_);
}

namespace {

bool InsideAnalytic(const Primitive& p, Vec2 q) {
  Vec2 l = p.toLocal.Apply(q);
  switch (p.kind) {
    case Primitive::Kind::RoundRect: {
      double r = std::min({p.radius, p.hx, p.hy});
      // Measured from the centre of the nearest corner arc. The arc decides only where both are
      // positive; elsewhere the plain box test is enough.
      double dx = std::fabs(l.x) - (p.hx - r), dy = std::fabs(l.y) - (p.hy - r);
      if (dx <= 0 || dy <= 0) return std::fabs(l.x) <= p.hx && std::fabs(l.y) <= p.hy;
      return dx * dx + dy * dy <= r * r;
    }
    case Primitive::Kind::Ellipse: {
      double u = l.x / p.hx, v = l.y / p.hy;
      return u * u + v * v <= 1.0;
    }
    case Primitive::Kind::Capsule: {
      double ex = p.p1.x - p.p0.x, ey = p.p1.y - p.p0.y;
      double len2 = ex * ex + ey * ey;
      // Position of the nearest axis point, as a fraction from p0 to p1. Equal ends give 0, which
      // leaves a circle of radius r0.
      double t = len2 > 0 ? ((l.x - p.p0.x) * ex + (l.y - p.p0.y) * ey) / len2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      double cx = p.p0.x + ex * t - l.x, cy = p.p0.y + ey * t - l.y;
      double r = p.r0 + (p.r1 - p.r0) * t;
      return cx * cx + cy * cy <= r * r;
    }
    case Primitive::Kind::Polygon:
      break;
  }
  return false;
}

}  // namespace

void CoverageGrid::DrawAt(const Primitive& p, double ox, double oy) {
  const int sw = w_ * ss_, sh = h_ * ss_;
  const double inv = 1.0 / ss_;
  // Sample (i, j) sits at ((i + 0.5) / ss, (j + 0.5) / ss) in frame pixels.
  int i0 = std::max(0, static_cast<int>(std::floor((p.bounds.x0 + ox) * ss_)));
  int i1 = std::min(sw - 1, static_cast<int>(std::ceil((p.bounds.x1 + ox) * ss_)));
  int j0 = std::max(0, static_cast<int>(std::floor((p.bounds.y0 + oy) * ss_)));
  int j1 = std::min(sh - 1, static_cast<int>(std::ceil((p.bounds.y1 + oy) * ss_)));
  if (i0 > i1 || j0 > j1) return;
  const uint8_t value = p.cut ? 0 : 1;

  if (p.kind != Primitive::Kind::Polygon) {
    for (int j = j0; j <= j1; ++j) {
      uint8_t* row = &samples_[static_cast<size_t>(j) * sw];
      double y = (j + 0.5) * inv - oy;
      for (int i = i0; i <= i1; ++i)
        if (InsideAnalytic(p, {(i + 0.5) * inv - ox, y})) row[i] = value;
    }
    return;
  }

  // Polygons: scanline spans with the non-zero winding rule.
  struct Crossing {
    double x;
    int dir;
  };
  std::vector<Crossing> xs;
  const auto& pts = p.points;
  for (int j = j0; j <= j1; ++j) {
    double y = (j + 0.5) * inv - oy;
    xs.clear();
    for (size_t k = 0; k < pts.size(); ++k) {
      Vec2 a = pts[k], b = pts[(k + 1) % pts.size()];
      // The half-open test counts a vertex lying on the scanline once, not twice, and skips
      // horizontal edges, so the division below never has a zero divisor.
      if ((a.y <= y) == (b.y <= y)) continue;
      double t = (y - a.y) / (b.y - a.y);
      xs.push_back({a.x + (b.x - a.x) * t, b.y > a.y ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    uint8_t* row = &samples_[static_cast<size_t>(j) * sw];
    int winding = 0;
    // Loops wound the same way add up and stay filled where they overlap; opposite ones cancel to
    // 0 and leave a hole.
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      winding += xs[k].dir;
      if (winding == 0) continue;
      // Samples whose centre lies in [xs[k], xs[k+1]).
      int a = std::max(i0, static_cast<int>(std::ceil((xs[k].x + ox) * ss_ - 0.5)));
      // With 4 samples per pixel, crossings at x = 1 and x = 2 give samples 4 to 7, exactly one
      // pixel.
      int b = std::min(i1, static_cast<int>(std::ceil((xs[k + 1].x + ox) * ss_ - 0.5)) - 1);
      for (int i = a; i <= b; ++i) row[i] = value;
    }
  }
}

std::vector<float> CoverageGrid::Resolve() const {
  std::vector<float> out(static_cast<size_t>(w_) * h_, 0.0f);
  const int sw = w_ * ss_;
  const float scale = 1.0f / static_cast<float>(ss_ * ss_);
  for (int y = 0; y < h_; ++y)
    for (int sy = 0; sy < ss_; ++sy) {
      const uint8_t* row = &samples_[static_cast<size_t>(y * ss_ + sy) * sw];
      float* dst = &out[static_cast<size_t>(y) * w_];
      for (int x = 0; x < w_; ++x) {
        int n = 0;
        for (int sx = 0; sx < ss_; ++sx) n += row[x * ss_ + sx];
        dst[x] += static_cast<float>(n) * scale;
      }
    }
  return out;
}

}  // namespace vw::artgen
