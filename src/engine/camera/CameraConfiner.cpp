#include "engine/camera/CameraConfiner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera/CameraRig.h"
#include "engine/core/Serialization.h"

namespace vw {

namespace {

// Tunables of the polygon search.
struct ConfinerSearch {
  float touch = 1e-4f;         // world units a view edge may overlap the bounds' edge by (rounding)
  int samplesPerEdge = 16;     // evenly spaced tries along each place the view can touch the outline
  int refineSteps = 24;        // halvings towards the wanted spot from the best try
  float nearerFactor = 0.85f;  // depth kept per retry when the view fits nowhere at this depth
  int nearerTries = 40;
};
constexpr ConfinerSearch kSearch;

struct View {
  Vec2 centre;
  float hw;  // half width, world units at z = 0
  float hh;
};

bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2& a = poly[i];
    const Vec2& b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Whether the segment a-b passes through the open box (Liang-Barsky clipping).
bool SegmentMeetsBox(Vec2 a, Vec2 b, float x0, float y0, float x1, float y1) {
  if (x0 >= x1 || y0 >= y1) return false;
  float t0 = 0, t1 = 1;
  Vec2 d{b.x - a.x, b.y - a.y};
  const float p[4] = {-d.x, d.x, -d.y, d.y};
  const float q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] <= 0) return false;
      continue;
    }
    float r = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    if (t0 >= t1) return false;
  }
  return true;
}

// A view lies in a simple polygon when no edge passes through its inside and its centre is in the
// polygon: the inside then cannot cross the outline, so it is wholly in or wholly out.
bool Fits(const std::vector<Vec2>& poly, const View& v) {
  float e = kSearch.touch;
  float x0 = v.centre.x - v.hw + e, x1 = v.centre.x + v.hw - e;
  float y0 = v.centre.y - v.hh + e, y1 = v.centre.y + v.hh - e;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if (SegmentMeetsBox(poly[j], poly[i], x0, y0, x1, y1)) return false;
  return Inside(poly, v.centre);
}

float Dist2(Vec2 a, Vec2 b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

Vec2 Closest(Vec2 a, Vec2 b, Vec2 p) {
  Vec2 d{b.x - a.x, b.y - a.y};
  float len2 = d.x * d.x + d.y * d.y;
  float t = len2 > 0 ? Mathf::Clamp01(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2) : 0.0f;
  return {a.x + d.x * t, a.y + d.y * t};
}

// The nearest centre to `want` at which a view of this size fits the polygon.
//
// Must guarantee: the answer always fits (or none is returned). How: when `want` does not fit, the
// nearest fitting centre lies where the view touches the outline, either a view corner on an edge
// or a polygon vertex on a view side. Each such place is a segment of centres; we try the point of
// each segment nearest `want`, its ends and samples along it, keep the nearest that fits, then
// halve towards `want` while it still fits.
bool NearestFit(const std::vector<Vec2>& poly, Vec2 want, float hw, float hh, Vec2& out) {
  if (Fits(poly, {want, hw, hh})) {
    out = want;
    return true;
  }
  bool found = false;
  float best = std::numeric_limits<float>::max();
  Vec2 bestAt{};
  auto tryAt = [&](Vec2 c) {
    float d = Dist2(c, want);
    if (d < best && Fits(poly, {c, hw, hh})) {
      best = d;
      bestAt = c;
      found = true;
    }
  };
  auto trySegment = [&](Vec2 a, Vec2 b) {
    tryAt(Closest(a, b, want));
    for (int k = 0; k <= kSearch.samplesPerEdge; ++k) {
      float t = static_cast<float>(k) / kSearch.samplesPerEdge;
      tryAt({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  };
  const Vec2 corners[4] = {{hw, hh}, {-hw, hh}, {hw, -hh}, {-hw, -hh}};
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    for (const Vec2& c : corners)
      trySegment({poly[j].x - c.x, poly[j].y - c.y}, {poly[i].x - c.x, poly[i].y - c.y});
    const Vec2& v = poly[i];
    trySegment({v.x + hw, v.y - hh}, {v.x + hw, v.y + hh});
    trySegment({v.x - hw, v.y - hh}, {v.x - hw, v.y + hh});
    trySegment({v.x - hw, v.y + hh}, {v.x + hw, v.y + hh});
    trySegment({v.x - hw, v.y - hh}, {v.x + hw, v.y - hh});
  }
  if (!found) return false;
  Vec2 lo = bestAt, hi = want;
  for (int k = 0; k < kSearch.refineSteps; ++k) {
    Vec2 mid{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    if (Fits(poly, {mid, hw, hh}))
      lo = mid;
    else
      hi = mid;
  }
  out = lo;
  return true;
}

}  // namespace

VW_REGISTER(CameraConfiner) {
  t.Field("min", &CameraConfiner::min)
      .Field("max", &CameraConfiner::max)
      .Field("points", &CameraConfiner::points);
}

void CameraConfiner::OnEnable() {
  if (CameraModule* m = CameraModule::Get())
    if (std::find(m->confiners_.begin(), m->confiners_.end(), this) == m->confiners_.end())
      m->confiners_.push_back(this);
}

void CameraConfiner::OnDisable() {
  if (CameraModule* m = CameraModule::Get())
    m->confiners_.erase(std::remove(m->confiners_.begin(), m->confiners_.end(), this), m->confiners_.end());
}

CameraConfiner* CameraConfiner::Active() {
  CameraModule* m = CameraModule::Get();
  if (!m || m->confiners_.empty()) return nullptr;
  for (CameraConfiner* c : m->confiners_)
    if (c->gameObject->name == "CameraBounds" && !c->transform->Parent()) return c;
  return m->confiners_.front();
}

std::vector<Vec2> CameraConfiner::Outline() const {
  std::vector<Vec2> out;
  OutlineInto(out);
  return out;
}

void CameraConfiner::OutlineInto(std::vector<Vec2>& out) const {
  if (points.size() >= 3) {
    out.assign(points.begin(), points.end());
    float area = 0;
    for (size_t i = 0, j = out.size() - 1; i < out.size(); j = i++)
      area += out[j].x * out[i].y - out[i].x * out[j].y;
    if (area < 0) std::reverse(out.begin(), out.end());
    return;
  }
  Vec2 lo{std::min(min.x, max.x), std::min(min.y, max.y)};
  Vec2 hi{std::max(min.x, max.x), std::max(min.y, max.y)};
  out.assign({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}});
}

Vec3 CameraConfiner::Confine(Vec3 position, float fieldOfView, float aspect) const {
  float depth = -position.z;  // distance to the gameplay plane
  if (!(depth > 0)) return position;
  float slope = std::tan(Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
  aspect = aspect > 0 ? aspect : 1.0f;
  std::vector<Vec2>& outline = outline_;
  OutlineInto(outline);
  Vec2 lo = outline[0], hi = outline[0];
  for (const Vec2& p : outline) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // Nearer when the view is wider or taller than the bounds' box.
  float fitDepth = std::min((hi.x - lo.x) / (2 * slope * aspect), (hi.y - lo.y) / (2 * slope));
  depth = std::max(std::min(depth, fitDepth), 0.0f);
  Vec2 want{position.x, position.y};
  if (points.size() < 3) {
    float hh = depth * slope, hw = hh * aspect;
    // Centre the axis whose span the view fills exactly, so rounding cannot push it out.
    float x = hi.x - lo.x <= 2 * hw ? (lo.x + hi.x) * 0.5f : Mathf::Clamp(want.x, lo.x + hw, hi.x - hw);
    float y = hi.y - lo.y <= 2 * hh ? (lo.y + hi.y) * 0.5f : Mathf::Clamp(want.y, lo.y + hh, hi.y - hh);
    return {x, y, -depth};
  }
  for (int k = 0; k <= kSearch.nearerTries; ++k, depth *= kSearch.nearerFactor) {
    float hh = depth * slope, hw = hh * aspect;
    Vec2 at;
    if (NearestFit(outline, want, hw, hh, at)) return {at.x, at.y, -depth};
  }
  return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, -depth};
}

}  // namespace vw
