#pragma once
// The debug overlay's drawing: lines and circles in world space, seen by the main camera.
// Other modules plug in a source that draws their own things (physics: colliders, triggers, joints).
// Colours by convention: solid colliders green, triggers yellow, joints blue, camera targets magenta.
#include <functional>

#include "engine/camera/Camera.h"
#include "engine/render/RenderDevice.h"

namespace vw {

class DebugDraw {
 public:
  using Source = std::function<void(DebugDraw&)>;
  // Sources outlive engines; remove yours when your module stops.
  static int AddSource(Source source);
  static void RemoveSource(int id);
  // Runs every source against a view.
  static void DrawAll(RenderDevice& device, const ViewProjection& view);

  static constexpr Color kCollider{0.2f, 1.0f, 0.3f, 1};
  static constexpr Color kTrigger{1.0f, 0.9f, 0.2f, 1};
  static constexpr Color kJoint{0.3f, 0.6f, 1.0f, 1};
  static constexpr Color kCameraTarget{1.0f, 0.3f, 1.0f, 1};

  DebugDraw(RenderDevice& device, const ViewProjection& view) : device_(device), view_(view) {}
  void Line(Vec3 a, Vec3 b, Color color);
  void Circle(Vec3 centre, float radius, Color color, int segments = 24);
  // A box of the given size turned by angleDegrees (counter-clockwise) about its centre.
  void Box(Vec3 centre, Vec2 size, float angleDegrees, Color color);
  void Cross(Vec3 point, float size, Color color);
  void ScreenLine(Vec2 a, Vec2 b, Color color) { device_.DrawLine(a, b, color); }
  void ScreenRect(const Rect& r, Color color);
  const ViewProjection& View() const { return view_; }
  int LinesDrawn() const { return lines_; }

 private:
  RenderDevice& device_;
  ViewProjection view_;
  int lines_ = 0;
};

}  // namespace vw
