/*
 * Turns collider settings into lists of shape descriptions and keeps live colliders in step with
 * those settings. A setter stores its value and calls ShapeChanged, which asks the current
 * PhysicsModule for a rebuild; enabling, disabling and destruction register and unregister with
 * the same module. BuildShapes takes the object's affine map, refuses unusable settings with a
 * reason in error, and otherwise appends polygons, circles or edges already mapped through it.
 * Bounds and OverlapPoint read the Box2D fixtures instead of the settings, so they answer for what
 * was last built.
 */
#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsModule.h"

namespace vw {

using physics_detail::Affine;
using physics_detail::Finite;
using physics_detail::kMinEdge;
using physics_detail::NumberText;
using physics_detail::ShapeDesc;
using physics_detail::ShapeList;
using physics_detail::VectorText;

// Allows 1e-6 of difference per number, so rounding noise does not count as a change. Points are
// compared by index: the same outline started at another corner is unequal.
bool ShapeDesc::operator==(const ShapeDesc& o) const {
  if (kind != o.kind || points.size() != o.points.size() || std::fabs(radius - o.radius) > 1e-6f)
    return false;
  for (size_t i = 0; i < points.size(); ++i)
    if (std::fabs(points[i].x - o.points[i].x) > 1e-6f || std::fabs(points[i].y - o.points[i].y) > 1e-6f)
      return false;
  return true;
}

VW_REGISTER(Collider2D) {
  t.Property("isTrigger", &Collider2D::IsTrigger, &Collider2D::SetIsTrigger)
      .Property("offset", &Collider2D::Offset, &Collider2D::SetOffset)
      .Property("friction", &Collider2D::Friction, &Collider2D::SetFriction)
      .Property("bounciness", &Collider2D::Bounciness, &Collider2D::SetBounciness);
}
VW_REGISTER(BoxCollider2D) {
  t.Property("size", &BoxCollider2D::Size, &BoxCollider2D::SetSize);
}
VW_REGISTER(CircleCollider2D) {
  t.Property("radius", &CircleCollider2D::Radius, &CircleCollider2D::SetRadius);
}
VW_REGISTER(CapsuleCollider2D) {
  t.Property("size", &CapsuleCollider2D::Size, &CapsuleCollider2D::SetSize)
      .Property("direction", &CapsuleCollider2D::Direction, &CapsuleCollider2D::SetDirection);
}
VW_REGISTER(PolygonCollider2D) {
  t.Property("points", &PolygonCollider2D::Points, &PolygonCollider2D::SetPoints);
}
VW_REGISTER(EdgeCollider2D) {
  t.Property("points", &EdgeCollider2D::Points, &EdgeCollider2D::SetPoints);
}

// ---- Collider2D

Collider2D::~Collider2D() {
  // A collider destroyed while still live has to be taken out here, or the module would be left
  // with a pointer to a dead object.
  if (live_)
    if (PhysicsModule* m = PhysicsModule::Current()) m->RemoveCollider(this);
}

void Collider2D::OnEnable() {
  if (PhysicsModule* m = PhysicsModule::Current()) m->AddCollider(this);
}

void Collider2D::OnDisable() {
  if (PhysicsModule* m = PhysicsModule::Current()) m->RemoveCollider(this);
}

void Collider2D::ShapeChanged() {
  // Before the collider is live a setter only stores its value; BuildShapes reads the stored
  // values whenever the shapes are made.
  if (!live_) return;
  shapes_.clear();  // rebuild even when the outline is the same (trigger flag, friction)
  if (PhysicsModule* m = PhysicsModule::Current()) m->RebuildCollider(this);
}

void Collider2D::SetIsTrigger(bool trigger) {
  // Setting the flag to what it already is skips the rebuild, which the other setters do even for
  // an equal value.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider2D::SetOffset(Vec2 offset) {
  // A refused offset leaves the old value and the built shapes as they were. A NaN let through
  // would spread into the points that BuildShapes maps.
  if (!Finite(offset)) {
    Log::Error(PhysicsModule::Where(this) + ": offset must be finite, got " + VectorText(offset));
    return;
  }
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
  // The sign test alone would let NaN pass, since NaN < 0 is false.
  if (!std::isfinite(friction) || friction < 0) {
    Log::Error(PhysicsModule::Where(this) + ": friction must be a number of 0 or more, got " +
               NumberText(friction));
    return;
  }
  friction_ = friction;
  ShapeChanged();
}

void Collider2D::SetBounciness(float bounciness) {
  if (!std::isfinite(bounciness) || bounciness < 0) {
    Log::Error(PhysicsModule::Where(this) + ": bounciness must be a number of 0 or more, got " +
               NumberText(bounciness));
    return;
  }
  bounciness_ = bounciness;
  ShapeChanged();
}

Rect Collider2D::Bounds() const {
  // Without fixtures there is nothing to measure, so the answer is an empty rectangle at the
  // object's position, with the offset left out.
  if (fixtures_.empty() || !body_) {
    Vec2 p = transform->Position().XY();
    return {p.x, p.y, 0, 0};
  }
  // Starts inside out, so the first box replaces all four values. Boxes spanning x 1 to 3 and 2 to
  // 5 end as x0 = 1 and x1 = 5, a width of 4.
  float x0 = Mathf::Infinity, y0 = Mathf::Infinity, x1 = -Mathf::Infinity, y1 = -Mathf::Infinity;
  for (b2Fixture* f : fixtures_)
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      b2AABB box;
      // Box2D pads the box of a polygon or an edge by its skin radius, so the result is slightly
      // larger than the outline.
      f->GetShape()->ComputeAABB(&box, body_->GetTransform(), i);
      x0 = std::min(x0, box.lowerBound.x);
      y0 = std::min(y0, box.lowerBound.y);
      x1 = std::max(x1, box.upperBound.x);
      y1 = std::max(y1, box.upperBound.y);
    }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 Collider2D::ClosestPoint(Vec2 point) const {
  return Physics2D::ClosestPoint(*this, point);
}

bool Collider2D::OverlapPoint(Vec2 point) const {
  if (!Finite(point)) return false;
  // Takes a world point. Box2D's edge shapes have no inside, so an edge collider does not report a
  // hit here.
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint({point.x, point.y})) return true;
  return false;
}

// ---- shapes

void BoxCollider2D::SetSize(Vec2 size) {
  size_ = size;
  ShapeChanged();
}

bool BoxCollider2D::BuildShapes(const Affine& m, ShapeList& out, std::string& error) const {
  // SetSize stores whatever it is given, so a bad size is caught here, at the build.
  if (!Finite(size_) || size_.x <= 0 || size_.y <= 0) {
    error = "size must be above 0 on both axes, got " + VectorText(size_);
    return false;
  }
  // The limit is on the scaled edge: a width of 1 at an x scale of 0.004 gives 0.004, below
  // kMinEdge, and is refused.
  if (size_.x * m.ScaleX() < kMinEdge || size_.y * m.ScaleY() < kMinEdge) {
    error = "size " + VectorText(size_) + " is too small at the object's scale";
    return false;
  }
  Vec2 h = size_ * 0.5f;
  ShapeDesc& s = out.Add(ShapeDesc::Polygon);
  // The offset is added before the map, so it turns and scales with the object. Size (2, 1) with
  // no offset gives corners at x of -1 and 1 and y of -0.5 and 0.5.
  for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
    s.points.push_back(m.Apply(Offset() + corner));
  return true;
}

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

bool CircleCollider2D::BuildShapes(const Affine& m, ShapeList& out, std::string& error) const {
  if (!std::isfinite(radius_) || radius_ <= 0) {
    error = "radius must be above 0, got " + NumberText(radius_);
    return false;
  }
  // A Box2D circle cannot become an ellipse, so the larger axis scale wins: radius 0.5 at scale
  // (2, 3) gives 1.5.
  float r = radius_ * std::max(m.ScaleX(), m.ScaleY());
  if (r < kMinEdge) {
    error = "radius " + NumberText(radius_) + " is too small at the object's scale";
    return false;
  }
  ShapeDesc& s = out.Add(ShapeDesc::Circle);
  s.points.push_back(m.Apply(Offset()));
  s.radius = r;
  return true;
}

void CapsuleCollider2D::SetSize(Vec2 size) {
  size_ = size;
  ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
  direction_ = direction;
  ShapeChanged();
}

bool CapsuleCollider2D::BuildShapes(const Affine& m, ShapeList& out, std::string& error) const {
  if (!Finite(size_) || size_.x <= 0 || size_.y <= 0) {
    error = "size must be above 0 on both axes, got " + VectorText(size_);
    return false;
  }
  float sx = m.ScaleX(), sy = m.ScaleY();
  float w = size_.x * sx, h = size_.y * sy;  // at the object's scale
  if (w < kMinEdge || h < kMinEdge) {
    error = "size " + VectorText(size_) + " is too small at the object's scale";
    return false;
  }
  bool vertical = direction_ == CapsuleDirection2D::Vertical;
  // A capsule is two end circles and a box between them. Upright with size (1, 2) at scale 1, r is
  // 0.5 and half is 0.5, so the circle centres sit 0.5 above and below the middle.
  float r = 0.5f * (vertical ? w : h);
  float half = 0.5f * (vertical ? h : w) - r;  // half the straight part
  // Also catches a negative half, when the capsule is wider than it is long: upright with size (2,
  // 1) gives r = 1 and half = -0.5, and becomes one circle of radius 1.
  if (half < kMinEdge) {
    ShapeDesc& s = out.Add(ShapeDesc::Circle);
    s.points.push_back(m.Apply(Offset()));
    s.radius = r;
    return true;
  }
  // Local (unscaled) extents of the straight part and of the radius across it.
  Vec2 along = vertical ? Vec2{0, half / sy} : Vec2{half / sx, 0};
  // Dividing by the scale cancels what m.Apply multiplies back in, so the box sides stay r from
  // the axis under uneven scale. With r 0.5 and sx 2, across is 0.25 and maps to 0.5. The size
  // check above rules out a zero scale here.
  Vec2 across = vertical ? Vec2{r / sx, 0} : Vec2{0, r / sy};
  for (Vec2 end : {Offset() + along, Offset() - along}) {
    ShapeDesc& c = out.Add(ShapeDesc::Circle);
    c.points.push_back(m.Apply(end));
    c.radius = r;
  }
  ShapeDesc& box = out.Add(ShapeDesc::Polygon);
  for (Vec2 corner : {-along - across, along - across, along + across, -along + across})
    box.points.push_back(m.Apply(Offset() + corner));
  return true;
}

void PolygonCollider2D::SetPoints(const std::vector<Vec2>& points) {
  points_ = points;
  ShapeChanged();
}

bool PolygonCollider2D::BuildShapes(const Affine& m, ShapeList& out, std::string& error) const {
  // Kept between builds: a turning outline is rebuilt every step.
  thread_local std::vector<Vec2> outline;
  // The vector is shared by the polygon colliders built on this thread, so the last outline must
  // go first; clear() keeps the capacity.
  outline.clear();
  for (Vec2 p : points_) outline.push_back(m.Apply(Offset() + p));
  return physics_detail::ConvexPieces(outline, out, error);
}

void EdgeCollider2D::SetPoints(const std::vector<Vec2>& points) {
  points_ = points;
  ShapeChanged();
}

bool EdgeCollider2D::BuildShapes(const Affine& m, ShapeList& out, std::string& error) const {
  thread_local std::vector<Vec2> line;  // kept between builds, like the polygon's outline
  line.clear();
  for (Vec2 p : points_) {
    if (!Finite(p)) {
      error = "points must be finite numbers";
      return false;
    }
    Vec2 q = m.Apply(Offset() + p);
    // Distance is measured after scaling and from the last point kept, not the last one read: at x
    // 0, 0.003 and 0.006 the second is dropped and the third stays.
    if (line.empty() || (q - line.back()).Magnitude() >= kMinEdge) line.push_back(q);
  }
  if (line.size() < 2) {
    error = "points: needs at least 2 distinct points, got " + std::to_string(line.size());
    return false;
  }
  // The line stays open, with no edge from the last point back to the first: four points give
  // three edges.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    ShapeDesc& s = out.Add(ShapeDesc::Edge);
    s.points.push_back(line[i]);
    s.points.push_back(line[i + 1]);
  }
  return true;
}

}  // namespace vw
