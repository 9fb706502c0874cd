#pragma once
// Shapes become primitives in frame pixels (y down), which are drawn into a supersampled
// coverage grid. Tiling sprites draw every primitive again one canvas over on the tiled axes,
// so whatever leaves one edge comes back in at the other.
#include <cstdint>
#include <vector>

namespace vw::artgen {

struct Vec2 {
  double x = 0, y = 0;
};

// world = (a*x + c*y + tx, b*x + d*y + ty)
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine Then(const Affine& local) const;  // this * local
  Affine Inverse() const;
  static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine Rotate(double degrees);
  static Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

struct Bounds {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Primitive {
  enum class Kind { RoundRect, Ellipse, Capsule, Polygon };
  Kind kind = Kind::Polygon;
  bool cut = false;          // clears coverage instead of adding it
  Affine toLocal;            // frame pixels to the shape's own space (analytic kinds)
  double hx = 0, hy = 0;     // RoundRect half size, Ellipse radii
  double radius = 0;         // RoundRect corner
  Vec2 p0, p1;               // Capsule ends
  double r0 = 0, r1 = 0;     // Capsule radii at the ends
  std::vector<Vec2> points;  // Polygon, already in frame pixels
  Bounds bounds;             // in frame pixels
};

enum class Tile { None, X, Y, XY };

class CoverageGrid {
 public:
  CoverageGrid(int width, int height, int supersample, Tile tile);
  void Draw(const Primitive& p);
  // Fraction of covered samples per output pixel.
  std::vector<float> Resolve() const;

 private:
  void DrawAt(const Primitive& p, double ox, double oy);
  int w_, h_, ss_;
  Tile tile_;
  std::vector<uint8_t> samples_;
};

// Finishes a primitive: computes its frame-space bounds from its geometry and transform.
void FinishPrimitive(Primitive& p, const Affine& toWorld);

}  // namespace vw::artgen
