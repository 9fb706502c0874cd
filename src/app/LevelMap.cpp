/*
 * Draws a whole level into one picture and marks the path a player took on it. Capture finds the
 * level's bounds, sets the picture's size and a far camera in view_, and renders into rgba_;
 * AddPathPoint collects positions into stretches; Write stamps these onto the pixels through the
 * same view_ and saves the file. Capture must come first, as it empties the path and Write refuses
 * to work without a captured picture.
 */
#include "app/LevelMap.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraConfiner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderModule.h"

namespace vw {

namespace {
// Tunables of the map.
struct MapLook {
  float lensDegrees = 2;  // vertical; narrow, so the camera stands far off and depth barely shows
  int maxSide = 16384;    // pixels: larger maps are refused (ask for fewer pixels per unit)
  float pathBreak = 4;    // world units: a longer jump between frames is a restart, not a move
  int pathRadius = 1;     // pixels around the path's line (it is 2r + 1 wide)
  uint8_t pathColour[3] = {235, 50, 40};
  uint8_t pathEnds[3] = {255, 255, 255};
  int endRadius = 4;  // pixels: the dots at each stretch's start and end
};
constexpr MapLook kLook;

bool BoundsOfLevel(Vec2& lo, Vec2& hi) {
  if (CameraConfiner* c = CameraConfiner::Active()) {
    std::vector<Vec2> outline = c->Outline();
    // The outline must have at least one point, as the first one seeds both corners.
    lo = hi = outline.front();
    for (Vec2 p : outline) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return true;
  }
  // No bounds: the reach of the colliders.
  PhysicsModule* physics = PhysicsModule::Current();
  // While this is false, the first point replaces whatever lo and hi held. All kinds of shape
  // count here, triggers and joints too, although Capture may not draw them.
  bool any = false;
  if (physics)
    for (const DebugShape& s : physics->DebugShapes())
      for (Vec2 p : s.points) {
        lo = any ? Vec2{std::min(lo.x, p.x), std::min(lo.y, p.y)} : p;
        hi = any ? Vec2{std::max(hi.x, p.x), std::max(hi.y, p.y)} : p;
        any = true;
      }
  if (any) Log::Warning("map: the level has no CameraBounds; the map covers its colliders");
  return any;
}
}  // namespace

bool LevelMap::Capture(const MapOptions& o) {
  RenderModule* render = RenderModule::Get();
  Vec2 lo, hi;
  if (!render || !BoundsOfLevel(lo, hi)) {
    Log::Error("map: nothing to draw");
    return false;
  }
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(o.pixelsPerUnit > 0)) {
    Log::Error("map: the pixels per unit must be above 0");
    return false;
  }
  // Rounded up, so a part of a pixel still gets a whole one: 40.2 units at 32 pixels are 1286.4,
  // which makes 1287. The sizes stay doubles until the limits are checked, before the casts to
  // int.
  double w = std::ceil((hi.x - lo.x) * o.pixelsPerUnit), h = std::ceil((hi.y - lo.y) * o.pixelsPerUnit);
  if (w < 1 || h < 1 || w > kLook.maxSide || h > kLook.maxSide) {
    Log::Error("map: " + std::to_string(static_cast<long>(w)) + " x " + std::to_string(static_cast<long>(h)) +
               " pixels is beyond 1.." + std::to_string(kLook.maxSide) + " a side");
    return false;
  }
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(h);
  // Far enough back that the lens shows the bounds' height at z = 0 with the wanted scale.
  float halfHeight = static_cast<float>(height_) * 0.5f / o.pixelsPerUnit;
  // A map 640 pixels high at 32 per unit has a half height of 10, and 10 / tan(1 degree) is about
  // 573 units. The scale is exact only at z = 0; something 10 units nearer the camera looks about
  // 2 % larger.
  float distance = halfHeight / std::tan(kLook.lensDegrees * 0.5f * Mathf::Deg2Rad);
  view_ = ViewProjection{};
  view_.position = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, -distance};
  view_.fieldOfView = kLook.lensDegrees;
  view_.width = static_cast<float>(width_);
  view_.height = static_cast<float>(height_);
  Camera* main = Camera::Main();
  Color background = main ? main->backgroundColor : Color::Black();
  auto over = [&](RenderDevice& device) {
    PhysicsModule* physics = PhysicsModule::Current();
    if (!physics || !(o.colliders || o.triggers)) return;
    for (const DebugShape& s : physics->DebugShapes()) {
      bool trigger = s.kind == DebugShapeKind::Trigger;
      if (s.kind == DebugShapeKind::Joint || (trigger ? !o.triggers : !o.colliders)) continue;
      Color colour = trigger ? DebugDraw::kTrigger : DebugDraw::kCollider;
      size_t n = s.points.size();
      // A closed shape of 4 points gives 4 edges, the last one back to point 0 through the modulo;
      // an open one gives 3. Adding to i instead of subtracting from n keeps an empty shape from
      // wrapping the unsigned count.
      for (size_t i = 0; i + (s.closed ? 0 : 1) < n; ++i) {
        Vec3 a = view_.WorldToScreen({s.points[i].x, s.points[i].y, 0});
        Vec3 b = view_.WorldToScreen({s.points[(i + 1) % n].x, s.points[(i + 1) % n].y, 0});
        // Three copies, two of them shifted by one pixel, make the line thicker.
        for (Vec2 d : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}})
          device.DrawLine({a.x + d.x, a.y + d.y}, {b.x + d.x, b.y + d.y}, colour);
      }
    }
  };
  if (!render->DrawOffscreen(view_, background, width_, height_, over, rgba_)) {
    rgba_.clear();
    Log::Error("map: cannot draw " + std::to_string(width_) + " x " + std::to_string(height_) + " pixels");
    return false;
  }
  buildIndex_ = SceneManager::GetActiveScene().buildIndex;
  path_.clear();
  return true;
}

void LevelMap::AddPathPoint(Vec2 p) {
  // The distance is compared squared, against 16: a move by (2, 3) gives 13 and continues the
  // stretch, one by (3, 3) gives 18 and starts another. A stretch is never left empty, which Write
  // needs for its front and back.
  if (path_.empty() || path_.back().empty() ||
      (p - path_.back().back()).SqrMagnitude() > kLook.pathBreak * kLook.pathBreak)
    path_.emplace_back();
  path_.back().push_back(p);
}

void LevelMap::Line(Vec2 a, Vec2 b, const uint8_t rgb[3], int radius) {
  Vec3 sa = view_.WorldToScreen({a.x, a.y, 0}), sb = view_.WorldToScreen({b.x, b.y, 0});
  // One step per pixel along the longer axis leaves no gaps. The minimum of 1 avoids a division by
  // zero when both ends are the same point, as with the end dots.
  float steps = std::max(1.0f, std::ceil(std::max(std::fabs(sb.x - sa.x), std::fabs(sb.y - sa.y))));
  for (int i = 0; i <= static_cast<int>(steps); ++i) {
    float t = static_cast<float>(i) / steps;
    int cx = static_cast<int>(std::lround(sa.x + (sb.x - sa.x) * t));
    int cy = static_cast<int>(std::lround(sa.y + (sb.y - sa.y) * t));
    for (int y = cy - radius; y <= cy + radius; ++y)
      for (int x = cx - radius; x <= cx + radius; ++x) {
        // The path may run outside the level's bounds, so each pixel is clipped before rgba_ is
        // touched.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
        uint8_t* px = rgba_.data() +
                      (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        px[0] = rgb[0];
        px[1] = rgb[1];
        px[2] = rgb[2];
      }
  }
}

bool LevelMap::Write(const MapOptions& o) {
  if (!Captured()) return false;
  if (o.path)
    for (const auto& stretch : path_) {
      // A stretch of one point draws no line here but still gets its dots, which are stamped
      // afterwards so that its own line does not cover them.
      for (size_t i = 1; i < stretch.size(); ++i)
        Line(stretch[i - 1], stretch[i], kLook.pathColour, kLook.pathRadius);
      Line(stretch.front(), stretch.front(), kLook.pathEnds, kLook.endRadius);
      Line(stretch.back(), stretch.back(), kLook.pathEnds, kLook.endRadius);
    }
  if (!SdlRenderDevice::SavePixels(o.file, rgba_, width_, height_)) {
    Log::Error("cannot write the map " + o.file);
    return false;
  }
  return true;
}

}  // namespace vw
