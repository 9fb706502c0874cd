/*
 * Turns a JSON sprite description into a sheet image and its metadata. BuildSprite checks the
 * description, lays each frame's parameters over the defaults and has RenderFrame draw the frames
 * one by one into cells of the sheet. Within a frame, a layer's shapes become primitives and then
 * a coverage mask, which fill, noise and rims colour before the result is blended over earlier
 * layers. Named masks are kept for later layers to clip against, so layer order affects both
 * stacking and clipping. Errors are exceptions that gain the layer's name and then the sprite's on
 * the way up.
 */
#include "Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>

#include "Expr.h"
#include "Raster.h"

namespace vw::artgen {

namespace {

using nlohmann::json;

// Components run from 0 to 1. Fills, stops and lights hold straight colour, while Canvas holds
// colour already multiplied by alpha.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what);
}

// Array components, alpha included, are on a 0 to 255 scale and get clamped: [255, 128, 0] gives
// about (1, 0.502, 0) with alpha 1. No Env is passed in, so colours are literal and cannot follow
// a frame's parameters.
Rgba ParseColor(const json& j) {
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s.size() != 7 && s.size() != 9) Fail("colour " + s + " is not #rrggbb or #rrggbbaa");
    if (s[0] != '#') Fail("colour " + s + " must start with #");
    auto hex = [&](size_t at) {
      int v = 0;
      for (size_t k = at; k < at + 2; ++k) {
        char c = s[k];
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) Fail("colour " + s + " has a bad digit");
        v = v * 16 + d;
      }
      return static_cast<float>(v) / 255.0f;
    };
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    auto c = [&](size_t k) { return std::clamp(j[k].get<float>() / 255.0f, 0.0f, 1.0f); };
    return {c(0), c(1), c(2), j.size() == 4 ? c(3) : 1.0f};
  }
  Fail("bad colour " + j.dump());
}

Rgba Mix(const Rgba& x, const Rgba& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Both coordinates go through Env, so a point can move with the frame's parameters.
Vec2 ParsePoint(const json& j, const Env& env) {
  if (!j.is_array() || j.size() != 2) Fail("expected a point [x, y], got " + j.dump());
  return {env.Eval(j[0]), env.Eval(j[1])};
}

// A number or a pair, for radii and scales that may differ per axis.
Vec2 ParsePair(const json& j, const Env& env) {
  if (j.is_array()) return ParsePoint(j, env);
  double v = env.Eval(j);
  return {v, v};
}

// The fallback covers only an absent key. A key that is present is evaluated, and its errors reach
// the caller.
double Get(const json& j, const char* key, const Env& env, double fallback) {
  auto it = j.find(key);
  return it == j.end() ? fallback : env.Eval(*it);
}

double Need(const json& j, const char* key, const Env& env) {
  auto it = j.find(key);
  if (it == j.end()) Fail(std::string("missing \"") + key + "\" in " + j.dump());
  return env.Eval(*it);
}

// ---- Shapes ----------------------------------------------------------------------------------

class SplitMix {
 public:
  // The sequence depends on the seed alone, so a scatter with a fixed seed puts its shapes in the
  // same relative places in each frame and on each run.
  explicit SplitMix(uint64_t seed) : s_(seed) {}
  double Next() {
    uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, which gives a value from 0 up to
    // but not including 1.
    return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 53);
  }

 private:
  uint64_t s_;
};

// The ends and radii stay in the shape's own space and FinishPrimitive stores the inverse of `xf`,
// so a scaled group scales the thickness of a stroke as well.
void AddCapsule(std::vector<Primitive>& out, const Affine& xf, Vec2 a, Vec2 b, double r0, double r1,
                bool cut) {
  Primitive p;
  p.kind = Primitive::Kind::Capsule;
  p.cut = cut;
  p.p0 = a;
  p.p1 = b;
  p.r0 = r0;
  p.r1 = r1;
  FinishPrimitive(p, xf);
  out.push_back(std::move(p));
}

// One capsule per segment gives round joins and ends, and their overlap does no harm because
// samples are set, not summed. A single point becomes a dot as wide as the stroke. With two points
// a closing segment would only retrace the first, so it needs three.
void AddPolyline(std::vector<Primitive>& out, const Affine& xf, const std::vector<Vec2>& pts, double width,
                 bool closed, bool cut) {
  if (pts.size() == 1) AddCapsule(out, xf, pts[0], pts[0], width / 2, width / 2, cut);
  for (size_t k = 0; k + 1 < pts.size(); ++k)
    AddCapsule(out, xf, pts[k], pts[k + 1], width / 2, width / 2, cut);
  if (closed && pts.size() > 2) AddCapsule(out, xf, pts.back(), pts.front(), width / 2, width / 2, cut);
}

void AddPolygon(std::vector<Primitive>& out, const Affine& xf, std::vector<Vec2> pts, bool cut) {
  // Fewer than three points enclose no area, so they add nothing and raise no error. The last
  // point need not repeat the first, since drawing joins them.
  if (pts.size() < 3) return;
  Primitive p;
  p.kind = Primitive::Kind::Polygon;
  p.cut = cut;
  p.points = std::move(pts);
  FinishPrimitive(p, xf);
  out.push_back(std::move(p));
}

// Flattens "d": [["M",x,y], ["L",x,y], ["Q",cx,cy,x,y], ["C",c1x,c1y,c2x,c2y,x,y], ["Z"]] into
// one point list per subpath.
std::vector<std::vector<Vec2>> FlattenPath(const json& d, const Env& env, bool& closedAny) {
  constexpr int kSteps = 16;
  std::vector<std::vector<Vec2>> paths;
  Vec2 cur;
  // One flag serves the whole path: after a Z anywhere, stroking closes each subpath of three or
  // more points. Filled subpaths are closed with or without it.
  closedAny = false;
  for (const auto& cmd : d) {
    if (!cmd.is_array() || cmd.empty() || !cmd[0].is_string()) Fail("bad path command " + cmd.dump());
    const auto& op = cmd[0].get_ref<const std::string&>();
    auto arg = [&](size_t k) {
      if (k >= cmd.size()) Fail("path command " + cmd.dump() + " needs more numbers");
      return env.Eval(cmd[k]);
    };
    if (op == "M") {
      cur = {arg(1), arg(2)};
      paths.push_back({cur});
      continue;
    }
    if (paths.empty()) Fail("a path must start with M");
    // Taken afresh for each command, because the push_back under M can move the subpaths and leave
    // an older reference dangling.
    auto& pts = paths.back();
    if (op == "L") {
      cur = {arg(1), arg(2)};
      pts.push_back(cur);
    } else if (op == "Q") {
      Vec2 c{arg(1), arg(2)}, e{arg(3), arg(4)};
      // Starts at 1 because the current point is already in the list, and ends at t = 1, exactly
      // on `e`. From (0, 0) with control (8, 16) to (16, 0), the middle step gives (8, 8).
      for (int s = 1; s <= kSteps; ++s) {
        double t = static_cast<double>(s) / kSteps, u = 1 - t;
        pts.push_back(
            {u * u * cur.x + 2 * u * t * c.x + t * t * e.x, u * u * cur.y + 2 * u * t * c.y + t * t * e.y});
      }
      cur = e;
    } else if (op == "C") {
      Vec2 c1{arg(1), arg(2)}, c2{arg(3), arg(4)}, e{arg(5), arg(6)};
      for (int s = 1; s <= kSteps; ++s) {
        double t = static_cast<double>(s) / kSteps, u = 1 - t;
        // The four weights sum to 1, so the curve stays within the hull of its points; at t = 0.5
        // they are 0.125, 0.375, 0.375 and 0.125.
        double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        pts.push_back(
            {w0 * cur.x + w1 * c1.x + w2 * c2.x + w3 * e.x, w0 * cur.y + w1 * c1.y + w2 * c2.y + w3 * e.y});
      }
      cur = e;
    } else if (op == "Z") {
      closedAny = true;
    } else {
      Fail("unknown path command " + op);
    }
  }
  return paths;
}

// Declared ahead because groups and repeats recurse: CollectShape calls this, and this calls
// CollectShape for each entry.
void CollectShapes(const json& shapes, const Env& env, const Affine& xf, std::vector<Primitive>& out);

// Appends primitives in the order they are written, which the drawing keeps, so a cut affects only
// shapes listed before it in the same layer. `xf` maps the shape's coordinates to frame pixels and
// grows by one step per enclosing group.
void CollectShape(const json& s, const Env& env, const Affine& xf, std::vector<Primitive>& out) {
  if (!s.is_object()) Fail("a shape must be an object, got " + s.dump());
  // Zero or less hides the shape, along with everything inside a group or repeat, before its other
  // keys are read.
  if (s.contains("when") && env.Eval(s["when"]) <= 0) return;
  const std::string type = s.value("type", "");
  const bool cut = s.value("op", "add") == "cut";
  if (s.contains("op") && s["op"] != "add" && s["op"] != "cut") Fail("op must be add or cut");

  if (type == "rect" || type == "ellipse" || type == "circle") {
    Primitive p;
    p.cut = cut;
    Vec2 c;
    if (type == "rect") {
      p.kind = Primitive::Kind::RoundRect;
      if (s.contains("center")) {
        c = ParsePoint(s["center"], env);
        Vec2 size = ParsePair(s.at("size"), env);
        p.hx = size.x / 2;
        p.hy = size.y / 2;
      } else {
        // This form gives the top-left corner, while primitives are centred: x = 10 and w = 4
        // become a centre of 12 and a half width of 2.
        double w = Need(s, "w", env), h = Need(s, "h", env);
        c = {Need(s, "x", env) + w / 2, Need(s, "y", env) + h / 2};
        p.hx = w / 2;
        p.hy = h / 2;
      }
      p.radius = Get(s, "radius", env, 0);
    } else {
      p.kind = Primitive::Kind::Ellipse;
      c = ParsePoint(s.at("center"), env);
      Vec2 r = ParsePair(s.at("radius"), env);
      p.hx = r.x;
      p.hy = r.y;
    }
    // Has to come before drawing, as the ellipse test divides by both radii.
    if (p.hx <= 0 || p.hy <= 0) return;  // posed to nothing in this frame
    // The rotation is innermost, so the shape turns about its own centre and not about the origin
    // of its group.
    FinishPrimitive(p, xf.Then(Affine::Translate(c.x, c.y)).Then(Affine::Rotate(Get(s, "angle", env, 0))));
    out.push_back(std::move(p));
  } else if (type == "capsule") {
    // Here a pair means the radius at `from` and the radius at `to`, which makes a tapered
    // capsule, not a radius per axis.
    Vec2 r = ParsePair(s.at("radius"), env);
    AddCapsule(out, xf, ParsePoint(s.at("from"), env), ParsePoint(s.at("to"), env), r.x, r.y, cut);
  } else if (type == "polyline" || type == "polygon") {
    std::vector<Vec2> pts;
    for (const auto& q : s.at("points")) pts.push_back(ParsePoint(q, env));
    if (type == "polygon") {
      AddPolygon(out, xf, std::move(pts), cut);
    } else {
      AddPolyline(out, xf, pts, Need(s, "width", env), s.value("closed", false), cut);
    }
  } else if (type == "path") {
    bool closed = false;
    auto paths = FlattenPath(s.at("d"), env, closed);
    for (auto& pts : paths) {
      // The presence of a width decides between stroking the outline and filling it.
      if (s.contains("width")) {
        AddPolyline(out, xf, pts, Need(s, "width", env), closed, cut);
      } else {
        AddPolygon(out, xf, std::move(pts), cut);
      }
    }
  } else if (type == "group") {
    Vec2 at = s.contains("at") ? ParsePoint(s["at"], env) : Vec2{};
    Vec2 scale = s.contains("scale") ? ParsePair(s["scale"], env) : Vec2{1, 1};
    // Points are scaled, then turned, then moved. With at = [10, 0], angle 90 and scale 2, the
    // point (1, 0) goes to (2, 0), (0, 2) and finally (10, 2).
    Affine local = Affine::Translate(at.x, at.y)
                       .Then(Affine::Rotate(Get(s, "angle", env, 0)))
                       .Then(Affine::Scale(scale.x, scale.y));
    CollectShapes(s.at("shapes"), env, xf.Then(local), out);
  } else if (type == "repeat") {
    // The cast drops the fraction, so a computed count of 2.9 makes 2 copies.
    const int count = static_cast<int>(Need(s, "count", env));
    if (count < 0 || count > 10000) Fail("repeat count out of range in " + s.dump());
    const std::string var = s.value("var", "i");
    // The loop variable is set on a copy, so it is gone after the repeat, while a nested repeat
    // can still read the outer one. It runs from 0 to count - 1.
    Env inner = env;
    for (int k = 0; k < count; ++k) {
      inner.SetLocal(var, k);
      CollectShapes(s.at("shapes"), inner, xf, out);
    }
  } else if (type == "scatter") {
    const int count = static_cast<int>(Need(s, "count", env));
    if (count < 0 || count > 100000) Fail("scatter count out of range in " + s.dump());
    const json& area = s.at("area");
    if (!area.is_array() || area.size() != 4) Fail("scatter area must be [x, y, w, h]");
    double ax = env.Eval(area[0]), ay = env.Eval(area[1]), aw = env.Eval(area[2]), ah = env.Eval(area[3]);
    // Here the pair is a range of sizes: [2, 4] with a random value of 0.5 gives a half width of
    // 3, and an aspect of 0.5 then makes the half height 1.5.
    Vec2 r = ParsePair(s.at("radius"), env);
    double aspect = Get(s, "aspect", env, 1);
    SplitMix rng(static_cast<uint64_t>(Get(s, "seed", env, 1)));
    for (int k = 0; k < count; ++k) {
      Primitive p;
      p.kind = Primitive::Kind::Ellipse;
      p.cut = cut;
      // Each shape draws three numbers in a fixed order: x, y, size. Changing the order or adding
      // a draw would rearrange existing scatters, whereas raising the count keeps the earlier
      // shapes where they were. Only centres are confined to the area; the ellipses may reach past
      // it.
      double cx = ax + rng.Next() * aw, cy = ay + rng.Next() * ah;
      p.hx = r.x + (r.y - r.x) * rng.Next();
      p.hy = p.hx * aspect;
      FinishPrimitive(p, xf.Then(Affine::Translate(cx, cy)));
      out.push_back(std::move(p));
    }
  } else {
    Fail("unknown shape type \"" + type + "\" in " + s.dump());
  }
}

void CollectShapes(const json& shapes, const Env& env, const Affine& xf, std::vector<Primitive>& out) {
  if (!shapes.is_array()) Fail("\"shapes\" must be a list");
  for (const auto& s : shapes) CollectShape(s, env, xf, out);
}

// ---- Paint -----------------------------------------------------------------------------------

struct Fill {
  enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
  Rgba solid;
  Vec2 from, to;   // Linear
  Vec2 center, r;  // Radial
  std::vector<std::pair<double, Rgba>> stops;
  // Zero means the axis does not repeat. RenderFrame sets both after parsing, since ParseFill does
  // not know the canvas.
  double periodX = 0, periodY = 0;  // canvas size on tiled axes

  // Expects stops sorted by position and holds the end colours beyond them. With stops at 0.2 and
  // 0.6, t = 0.3 mixes a quarter of the second colour in. Two stops at one position make a hard
  // edge: that exact t takes the earlier colour, and anything above it starts from the later.
  Rgba Stop(double t) const {
    if (stops.empty()) return solid;
    if (t <= stops.front().first) return stops.front().second;
    for (size_t k = 1; k < stops.size(); ++k)
      if (t <= stops[k].first) {
        double span = stops[k].first - stops[k - 1].first;
        float u = span > 0 ? static_cast<float>((t - stops[k - 1].first) / span) : 1.0f;
        return Mix(stops[k - 1].second, stops[k].second, u);
      }
    return stops.back().second;
  }

  // Takes a pixel centre in frame pixels, so gradients stay put on the canvas whatever groups the
  // shapes are in.
  Rgba At(double x, double y) const {
    switch (kind) {
      case Kind::Solid:
        return solid;
      case Kind::Linear: {
        double dx = to.x - from.x, dy = to.y - from.y, len2 = dx * dx + dy * dy;
        // Projects the point onto the line between the two ends, so distance sideways has no
        // effect: from (0, 0) to (0, 10), any point with y = 2.5 gets 0.25. Equal ends give the
        // first stop everywhere.
        return Stop(len2 > 0 ? ((x - from.x) * dx + (y - from.y) * dy) / len2 : 0.0);
      }
      case Kind::Radial: {
        // On a tiled axis the glow repeats with the canvas, like the shapes do.
        double dx = x - center.x, dy = y - center.y;
        // std::remainder gives the offset to the nearest repeat of the centre: with a period of
        // 64, a distance of 60 becomes -4.
        if (periodX > 0) dx = std::remainder(dx, periodX);
        if (periodY > 0) dy = std::remainder(dy, periodY);
        double u = dx / r.x, v = dy / r.y;
        return Stop(std::sqrt(u * u + v * v));
      }
    }
    return solid;
  }
};

// Anything that is not an object is read as a plain colour.
Fill ParseFill(const json& j, const Env& env) {
  Fill f;
  if (!j.is_object()) {
    f.solid = ParseColor(j);
    return f;
  }
  const std::string type = j.value("type", "");
  if (type == "linear") {
    f.kind = Fill::Kind::Linear;
    f.from = ParsePoint(j.at("from"), env);
    f.to = ParsePoint(j.at("to"), env);
  } else if (type == "radial") {
    f.kind = Fill::Kind::Radial;
    f.center = ParsePoint(j.at("center"), env);
    f.r = ParsePair(j.at("radius"), env);
    // Fill::At divides by both radii, so zero has to be refused here.
    if (f.r.x <= 0 || f.r.y <= 0) Fail("radial fill needs a positive radius");
  } else {
    Fail("unknown fill type \"" + type + "\"");
  }
  for (const auto& s : j.at("stops")) {
    if (!s.is_array() || s.size() != 2) Fail("a stop is [t, colour], got " + s.dump());
    f.stops.emplace_back(env.Eval(s[0]), ParseColor(s[1]));
  }
  if (f.stops.empty()) Fail("a gradient needs stops");
  // Stop relies on this order. A stable sort keeps stops at the same position as written, which
  // decides the colour on either side of a hard edge.
  std::stable_sort(f.stops.begin(), f.stops.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return f;
}

struct Light {
  // Points towards the light. With y down, the default lies up and to the left; BuildSprite scales
  // it to unit length before use.
  Vec2 dir{-0.5, -1.0};
  Rgba color{0.72f, 0.78f, 0.84f, 1.0f};
};

// A light edge (or, with a dark colour, a shaded one): pixels whose neighbours towards `dir` are
// empty take on `color`, fading inwards over `width` pixels.
struct Edge {
  // Must have unit length, because distances along it are measured in pixels against `width`.
  Vec2 dir;
  double width = 3;
  double strength = 0.85;
  Rgba color;
};

Vec2 Normalized(Vec2 v) {
  double len = std::hypot(v.x, v.y);
  if (len < 1e-9) Fail("a light direction must not be zero");
  return {v.x / len, v.y / len};
}

// A bare true takes the sprite's light with the default width and strength; an object overrides
// just the keys it has. A given direction is normalized here, while the light's own already is.
Edge ParseEdge(const json& j, const Env& env, const Light& light) {
  Edge e;
  e.dir = light.dir;
  e.color = light.color;
  if (j.is_object()) {
    if (j.contains("dir")) e.dir = Normalized(ParsePoint(j["dir"], env));
    if (j.contains("color")) e.color = ParseColor(j["color"]);
    e.width = Get(j, "width", env, e.width);
    e.strength = Get(j, "strength", env, e.strength);
  } else if (!j.is_boolean()) {
    Fail("a rim is an object or true, got " + j.dump());
  }
  if (e.width <= 0) Fail("a rim width must be positive");
  return e;
}

struct Noise {
  // Zero turns noise off, and RenderFrame then skips the lattice work.
  double amount = 0;
  Vec2 scale{8, 8};
  int octaves = 3;
  uint32_t seed = 1;
};

// Depends only on its arguments, so the noise at a lattice point is the same in each frame. The
// multiplications rely on unsigned arithmetic wrapping around.
uint32_t Hash3(uint32_t x, uint32_t y, uint32_t s) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ s * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// Value noise on a lattice that wraps with the canvas on tiled axes, so tiles stay seamless.
class NoiseField {
 public:
  NoiseField(const Noise& n, int w, int h, bool wrapX, bool wrapY)
      : n_(n), w_(w), h_(h), wrapX_(wrapX), wrapY_(wrapY) {}

  // Each octave halves both the cell size and the weight of the one before. Three octaves at scale
  // 8 use cells of 8, 4 and 2 pixels with weights 1, 0.5 and 0.25, and dividing by their sum of
  // 1.75 brings the result back to 0 to 1.
  double At(double x, double y) const {
    double sum = 0, norm = 0, amp = 1;
    for (int o = 0; o < n_.octaves; ++o) {
      double f = static_cast<double>(1 << o);
      sum += amp * Octave(x, y, n_.scale.x / f, n_.scale.y / f, static_cast<uint32_t>(o));
      norm += amp;
      amp *= 0.5;
    }
    return sum / norm;
  }

 private:
  double Octave(double x, double y, double sx, double sy, uint32_t octave) const {
    // On a wrapped axis the cell count must divide the canvas exactly.
    int px = wrapX_ ? std::max(1, static_cast<int>(std::lround(w_ / std::max(sx, 0.5)))) : 1 << 20;
    int py = wrapY_ ? std::max(1, static_cast<int>(std::lround(h_ / std::max(sy, 0.5)))) : 1 << 20;
    // A canvas 100 wide with scale 8 gets lround(12.5) = 13 cells of about 7.69 pixels, so the
    // last cell ends exactly at the edge. The lower limit of 0.5 keeps tiny scales from dividing
    // by zero.
    double cx = wrapX_ ? static_cast<double>(w_) / px : std::max(sx, 0.5);
    double cy = wrapY_ ? static_cast<double>(h_) / py : std::max(sy, 0.5);
    double gx = x / cx, gy = y / cy;
    int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    double fx = gx - ix, fy = gy - iy;
    // Eases the blend so that its slope is zero at the lattice lines; a straight blend would show
    // them as creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto v = [&](int i, int j) {
      // The remainder of a negative int is negative in C++, hence the second one. With 13 cells,
      // index 13 wraps to 0, which makes the right edge meet the left.
      auto wi = static_cast<uint32_t>(((i % px) + px) % px), wj = static_cast<uint32_t>(((j % py) + py) % py);
      // Multiplying the seed by 16 leaves each octave a lattice of its own and keeps neighbouring
      // seeds apart, as there are at most 8 octaves.
      return static_cast<double>(Hash3(wi, wj, n_.seed * 16 + octave) >> 8) / static_cast<double>(1u << 24);
    };
    double top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * fx;
    double bottom = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
  }

  Noise n_;
  int w_, h_;
  bool wrapX_, wrapY_;
};

struct Canvas {
  int w, h;
  std::vector<Rgba> px;  // premultiplied
};

// Off the canvas on an axis that does not wrap, the mask reads as empty, so a shape touching that
// border still gets a rim there. On a wrapped axis the lookup continues from the opposite side.
float SampleMask(const std::vector<float>& m, int w, int h, double x, double y, bool wrapX, bool wrapY) {
  // Bilinear, with the centre of pixel (i, j) at (i + 0.5, j + 0.5).
  x -= 0.5;
  y -= 0.5;
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = static_cast<float>(x - ix), fy = static_cast<float>(y - iy);
  auto at = [&](int i, int j) -> float {
    if (wrapX) {
      i = ((i % w) + w) % w;
    } else if (i < 0 || i >= w) {
      return 0.0f;
    }
    if (wrapY) {
      j = ((j % h) + h) % h;
    } else if (j < 0 || j >= h) {
      return 0.0f;
    }
    return m[static_cast<size_t>(j) * w + i];
  };
  float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
  float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
  return top + (bottom - top) * fy;
}

Tile ParseTile(const std::string& s) {
  if (s == "none") return Tile::None;
  if (s == "x") return Tile::X;
  if (s == "y") return Tile::Y;
  if (s == "xy") return Tile::XY;
  Fail("tile must be none, x, y or xy");
}

struct Frame {
  std::string name;
  // The complete set for this frame: the defaults with the frame's own values laid over them.
  std::map<std::string, json> params;
};

// Draws one frame on a clear canvas of its own. No state passes from one frame to the next, so
// frames can differ only through their parameters.
Canvas RenderFrame(const json& desc, const Frame& frame, int w, int h, int ss, Tile tile,
                   const Light& light) {
  Env env(&frame.params);
  const bool wrapX = tile == Tile::X || tile == Tile::XY;
  const bool wrapY = tile == Tile::Y || tile == Tile::XY;
  Canvas canvas{w, h, std::vector<Rgba>(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0})};
  std::map<std::string, std::vector<float>> named;

  const json& layers = desc.at("layers");
  if (!layers.is_array()) Fail("\"layers\" must be a list");
  for (size_t li = 0; li < layers.size(); ++li) {
    const json& layer = layers[li];
    const std::string where = "layer " + layer.value("name", std::to_string(li));
    try {
      // A hidden layer also stores no mask, so a visible layer that clips to it fails below as if
      // the name did not exist.
      if (layer.contains("when") && env.Eval(layer["when"]) <= 0) continue;
      const std::string style = layer.value("style", "plain");
      if (style != "plain" && style != "silhouette") Fail("style must be plain or silhouette");
      const bool silhouette = style == "silhouette";

      std::vector<Primitive> prims;
      CollectShapes(layer.at("shapes"), env, Affine{}, prims);
      // Each layer starts with an empty grid, which keeps its cuts from touching the layers
      // beneath.
      CoverageGrid grid(w, h, ss, tile);
      for (const auto& p : prims) grid.Draw(p);
      std::vector<float> mask = grid.Resolve();
      if (layer.contains("clip")) {
        auto it = named.find(layer["clip"].get<std::string>());
        if (it == named.end()) Fail("clip names no earlier layer");
        // Coverages multiply, so two half-covered pixels leave a quarter. The product is also what
        // gets stored under this layer's name, so clips carry on through a chain of layers.
        for (size_t k = 0; k < mask.size(); ++k) mask[k] *= it->second[k];
      }

      Fill fill;
      if (layer.contains("fill")) {
        fill = ParseFill(layer["fill"], env);
      } else if (silhouette) {
        // A silhouette works with no further keys: it falls back to this dark fill and, further
        // down, to a rim in the sprite's light.
        fill.solid = Rgba{0.05f, 0.055f, 0.07f, 1.0f};
      } else {
        Fail("a plain layer needs a fill");
      }

      std::vector<Edge> edges;
      if (layer.contains("rim")) {
        const json& r = layer["rim"];
        // A list applies its rims in order, later ones tinting over earlier ones. A plain false
        // adds none, which is how a silhouette drops its default rim.
        if (r.is_array()) {
          for (const auto& e : r) edges.push_back(ParseEdge(e, env, light));
        } else if (!(r.is_boolean() && !r.get<bool>())) {
          edges.push_back(ParseEdge(r, env, light));
        }
      } else if (silhouette) {
        edges.push_back(ParseEdge(true, env, light));
      }

      Noise noise;
      if (layer.contains("noise")) {
        const json& n = layer["noise"];
        noise.amount = Get(n, "amount", env, 0.08);
        if (n.contains("scale")) noise.scale = ParsePair(n["scale"], env);
        // At least one octave is needed, since NoiseField::At divides by the sum of their weights.
        noise.octaves = std::clamp(static_cast<int>(Get(n, "octaves", env, 3)), 1, 8);
        noise.seed = static_cast<uint32_t>(Get(n, "seed", env, 1));
      }
      fill.periodX = wrapX ? w : 0;
      fill.periodY = wrapY ? h : 0;
      NoiseField field(noise, w, h, wrapX, wrapY);
      const float opacity = static_cast<float>(std::clamp(Get(layer, "opacity", env, 1.0), 0.0, 1.0));

      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const size_t k = static_cast<size_t>(y) * w + x;
          const float m = mask[k];
          // Uncovered pixels skip the costly part; the rim loop below takes several mask samples
          // per pixel.
          if (m <= 0) continue;
          const double cx = x + 0.5, cy = y + 0.5;
          Rgba c = fill.At(cx, cy);
          if (noise.amount != 0) {
            // Maps noise from 0..1 to a brightness factor: an amount of 0.08 gives 0.92 to 1.08.
            // One factor for the three channels changes brightness and leaves alpha alone.
            float f = static_cast<float>(1.0 + noise.amount * (2.0 * field.At(cx, cy) - 1.0));
            c.r *= f;
            c.g *= f;
            c.b *= f;
          }
          for (const auto& e : edges) {
            // Average emptiness along the light direction: 1 at the edge, fading to 0 at `width`.
            const int steps = std::max(2, static_cast<int>(std::ceil(e.width * 2)));
            float empty = 0;
            // A width of 3 takes 6 samples, half a pixel apart. If half of that reach is empty,
            // the average is 0.5 and a strength of 0.85 with an opaque colour gives t = 0.425.
            // Deep inside the shape it is 0.
            for (int s = 1; s <= steps; ++s) {
              double d = e.width * s / steps;
              // Reads the mask after clipping, so the rim follows the clipped outline too.
              empty += 1.0f - SampleMask(mask, w, h, cx + e.dir.x * d, cy + e.dir.y * d, wrapX, wrapY);
            }
            float t = std::clamp(empty / steps * static_cast<float>(e.strength) * e.color.a, 0.0f, 1.0f);
            c.r += (e.color.r - c.r) * t;
            c.g += (e.color.g - c.g) * t;
            c.b += (e.color.b - c.b) * t;
          }
          // Coverage, fill alpha and opacity multiply: a half-covered pixel of an opaque fill at
          // opacity 0.5 ends up at 0.25.
          const float a = std::clamp(m, 0.0f, 1.0f) * c.a * opacity;
          Rgba& d = canvas.px[k];
          // Colour is clamped first because noise can push it above 1. It is then multiplied by
          // alpha and laid over what is there: white at 0.5 over opaque black gives 0.5 with alpha
          // 1.
          d.r = std::clamp(c.r, 0.0f, 1.0f) * a + d.r * (1 - a);
          d.g = std::clamp(c.g, 0.0f, 1.0f) * a + d.g * (1 - a);
          d.b = std::clamp(c.b, 0.0f, 1.0f) * a + d.b * (1 - a);
          d.a = a + d.a * (1 - a);
        }
      // Moved only once the pixel loop has finished reading the mask. A later layer with the same
      // name replaces the entry.
      if (layer.contains("name")) named[layer["name"].get<std::string>()] = std::move(mask);
    } catch (const nlohmann::json::exception& e) {
      // The JSON library's exceptions derive from std::exception and not from std::runtime_error,
      // so they need a handler of their own.
      Fail(where + ": " + e.what());
    } catch (const std::runtime_error& e) {
      Fail(where + ": " + e.what());
    }
  }
  return canvas;
}

}  // namespace

// The name is checked ahead of the try block because the error prefix is built from it. It also
// becomes the image's file name, and the permitted characters leave out dots and slashes.
Sprite BuildSprite(const json& desc) {
  Sprite out;
  if (!desc.is_object() || !desc.contains("name") || !desc["name"].is_string())
    Fail("a sprite needs a \"name\"");
  out.name = desc["name"].get<std::string>();
  const std::string& name = out.name;
  if (name.empty() || name == "index" ||
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") != std::string::npos)
    Fail("sprite name \"" + name + "\" must be lower-case letters, digits, _ and - (and not \"index\")");
  try {
    const json& size = desc.at("size");
    const int w = size.at(0).get<int>(), h = size.at(1).get<int>();
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) Fail("size must be 1..4096 on each axis");
    const int ss = desc.value("supersample", 4);
    if (ss < 1 || ss > 8) Fail("supersample must be 1..8");
    const Tile tile = ParseTile(desc.value("tile", "none"));
    const double ppu = desc.value("ppu", 100.0);
    if (ppu <= 0) Fail("ppu must be positive");
    const json pivot = desc.value("pivot", json::array({0.5, 0.5}));
    if (!pivot.is_array() || pivot.size() != 2 || !pivot[0].is_number() || !pivot[1].is_number())
      Fail("pivot must be [x, y]");

    Light light;
    // The light is evaluated without frame parameters, so it is the same for the whole sheet.
    Env none(nullptr);
    if (desc.contains("light")) {
      const json& l = desc["light"];
      if (l.contains("dir")) light.dir = ParsePoint(l["dir"], none);
      if (l.contains("color")) light.color = ParseColor(l["color"]);
    }
    // Applied to the default direction as well, which is not of unit length.
    light.dir = Normalized(light.dir);

    std::map<std::string, json> defaults;
    const json params = desc.value("params", json::object());
    for (const auto& [k, v] : params.items()) defaults[k] = v;
    std::vector<Frame> frames;
    if (desc.contains("frames")) {
      for (const auto& f : desc["frames"]) {
        // Begins as a copy of the defaults, so a frame has to list only what differs.
        Frame fr{f.at("name").get<std::string>(), defaults};
        const json overrides = f.value("params", json::object());
        for (const auto& [k, v] : overrides.items()) {
          // Refusing unknown names turns a misspelt parameter into an error instead of a frame
          // that quietly looks like the default.
          if (!defaults.contains(k)) Fail("frame " + fr.name + " sets unknown parameter " + k);
          fr.params[k] = v;
        }
        for (const auto& other : frames)
          if (other.name == fr.name) Fail("two frames are named " + fr.name);
        frames.push_back(std::move(fr));
      }
      if (frames.empty()) Fail("\"frames\" is empty");
    } else {
      // Without a list of frames the sprite is one frame that carries the sprite's name.
      frames.push_back({name, defaults});
    }

    const int n = static_cast<int>(frames.size());
    // There is at least one frame by now, which std::clamp needs, as its lower bound must not
    // exceed the upper. Ten frames default to 8 columns, and the rounded-up division gives 2 rows.
    const int cols = std::clamp(desc.value("columns", std::min(n, 8)), 1, n);
    const int rows = (n + cols - 1) / cols;
    const int pad = desc.value("padding", n > 1 ? 2 : 0);
    if (pad < 0) Fail("padding must not be negative");
    // Padding lies between cells only, not around the sheet: 3 columns of 32 with a padding of 2
    // make 100.
    out.image.width = cols * w + (cols - 1) * pad;
    out.image.height = rows * h + (rows - 1) * pad;
    out.image.rgba.assign(static_cast<size_t>(out.image.width) * out.image.height * 4, 0);

    json metaFrames = json::array();
    for (int fi = 0; fi < n; ++fi) {
      Canvas c = RenderFrame(desc, frames[fi], w, h, ss, tile, light);
      // Cells fill row by row: with 8 columns of 32 by 32 and a padding of 2, frame 9 lands at
      // (34, 34).
      const int ox = (fi % cols) * (w + pad), oy = (fi / cols) * (h + pad);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const Rgba& p = c.px[static_cast<size_t>(y) * w + x];
          unsigned char* d = &out.image.rgba[(static_cast<size_t>(oy + y) * out.image.width + ox + x) * 4];
          const long a = std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255.0f);
          if (a == 0) continue;  // fully clear pixels stay (0, 0, 0, 0) so the file compresses well
          auto ch = [&](float v) {
            // The sheet stores straight colour, so the canvas's alpha is divided out again: 0.25
            // at alpha 0.5 becomes 0.5, stored as 128. The skip above comes first and keeps a zero
            // alpha from reaching this division.
            return static_cast<unsigned char>(std::lround(std::clamp(v / p.a, 0.0f, 1.0f) * 255.0f));
          };
          d[0] = ch(p.r);
          d[1] = ch(p.g);
          d[2] = ch(p.b);
          d[3] = static_cast<unsigned char>(a);
        }
      metaFrames.push_back({{"name", frames[fi].name}, {"x", ox}, {"y", oy}, {"w", w}, {"h", h}});
    }

    // Indexed by the value of Tile, so the order here must match that enum.
    const char* tileNames[] = {"none", "x", "y", "xy"};
    out.meta = {{"image", name + ".png"},
                {"ppu", ppu},
                {"pivot", pivot},
                {"tile", tileNames[static_cast<int>(tile)]},
                {"frames", metaFrames}};
  } catch (const nlohmann::json::exception& e) {
    Fail("sprite " + name + ": " + e.what());
  } catch (const std::runtime_error& e) {
    Fail("sprite " + name + ": " + e.what());
  }
  return out;
}

}  // namespace vw::artgen
