/*
 * Keeps a process-wide list of drawing callbacks and runs them against one view. Each pass makes a
 * DebugDraw that the callbacks draw with; world shapes are broken into segments that all go
 * through Line, which projects them and hands them to the device.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>
#include <vector>

namespace vw {

namespace {
struct Entry {
  int id;
  DebugDraw::Source source;
};
// Built on first use, so a source may be added even during static initialisation.
std::vector<Entry>& Sources() {
  static std::vector<Entry> sources;
  return sources;
}
int g_nextSource = 1;
}  // namespace

int DebugDraw::AddSource(Source source) {
  int id = g_nextSource++;
  Sources().push_back({id, std::move(source)});
  return id;
}

void DebugDraw::RemoveSource(int id) {
  auto& s = Sources();
  s.erase(std::remove_if(s.begin(), s.end(), [id](const Entry& e) { return e.id == id; }), s.end());
}

void DebugDraw::DrawAll(RenderDevice& device, const ViewProjection& view) {
  DebugDraw draw(device, view);
  // A copy, so that a source may add or remove sources while drawing; changes show from the next
  // pass.
  auto copy = Sources();
  for (auto& e : copy)
    if (e.source) e.source(draw);
}

void DebugDraw::Line(Vec3 a, Vec3 b, Color color) {
  Vec3 sa = view_.WorldToScreen(a);
  Vec3 sb = view_.WorldToScreen(b);
  // A segment with either end nearer than the near plane is dropped whole, not clipped.
  if (sa.z < view_.nearClip || sb.z < view_.nearClip) return;
  device_.DrawLine(sa.XY(), sb.XY(), color);
  ++lines_;
}

void DebugDraw::Circle(Vec3 c, float radius, Color color, int segments) {
  // Fewer than 3 segments would enclose no area. The default 24 gives steps of 15 degrees.
  segments = std::max(segments, 3);
  Vec3 prev{c.x + radius, c.y, c.z};
  for (int i = 1; i <= segments; ++i) {
    float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    Vec3 p{c.x + radius * std::cos(a), c.y + radius * std::sin(a), c.z};
    Line(prev, p, color);
    prev = p;
  }
}

void DebugDraw::Box(Vec3 c, Vec2 size, float angleDegrees, Color color) {
  float r = angleDegrees * Mathf::Deg2Rad;
  float cs = std::cos(r), sn = std::sin(r);
  Vec2 h = size * 0.5f;
  Vec3 corners[4];
  // Corners run in order around the box, so joining each to the next, and the last to the first,
  // gives its outline.
  const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  for (int i = 0; i < 4; ++i)
    corners[i] = {c.x + local[i].x * cs - local[i].y * sn, c.y + local[i].x * sn + local[i].y * cs, c.z};
  for (int i = 0; i < 4; ++i) Line(corners[i], corners[(i + 1) % 4], color);
}

void DebugDraw::Cross(Vec3 p, float size, Color color) {
  float h = size * 0.5f;
  Line({p.x - h, p.y, p.z}, {p.x + h, p.y, p.z}, color);
  Line({p.x, p.y - h, p.z}, {p.x, p.y + h, p.z}, color);
}

// Already in screen space, so it skips Line and is not counted in lines_.
void DebugDraw::ScreenRect(const Rect& r, Color color) {
  device_.DrawLine({r.x, r.y}, {r.XMax(), r.y}, color);
  device_.DrawLine({r.XMax(), r.y}, {r.XMax(), r.YMax()}, color);
  device_.DrawLine({r.XMax(), r.YMax()}, {r.x, r.YMax()}, color);
  device_.DrawLine({r.x, r.YMax()}, {r.x, r.y}, color);
}

}  // namespace vw
