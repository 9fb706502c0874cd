#pragma once
// 2D colliders. A collider belongs to the nearest body on its object or an ancestor; without one
// it gets a static body of its own. Shapes follow the object's world scale (a negative x mirrors)
// and are rebuilt when it changes. Bad shapes are refused with a log line; the collider then has
// no shape until its fields are fixed.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

class b2Body;
class b2Fixture;

namespace vw {

class Rigidbody2D;
class PhysicsModule;

namespace physics_detail {
// One Box2D shape in the body's frame.
struct ShapeDesc {
  enum Kind { Circle, Polygon, Edge } kind = Polygon;
  std::vector<Vec2> points;  // polygon vertices, edge ends, or the circle's centre
  float radius = 0;
  bool operator==(const ShapeDesc& o) const;
};
// Shapes in the body's frame. Clearing keeps every shape's room, so a collider that turns or
// moves on its body rebuilds its shapes without allocating.
class ShapeList {
 public:
  ShapeDesc& Add(ShapeDesc::Kind kind) {
    if (count_ == items_.size()) items_.emplace_back();
    ShapeDesc& s = items_[count_++];
    s.kind = kind;
    s.points.clear();
    s.radius = 0;
    return s;
  }
  void clear() { count_ = 0; }
  void Pop() { --count_; }
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  const ShapeDesc* begin() const { return items_.data(); }
  const ShapeDesc* end() const { return items_.data() + count_; }
  void Assign(const ShapeList& o) {
    clear();
    for (const ShapeDesc& s : o) {
      ShapeDesc& d = Add(s.kind);
      d.points.assign(s.points.begin(), s.points.end());
      d.radius = s.radius;
    }
  }
  bool operator==(const ShapeList& o) const {
    if (count_ != o.count_) return false;
    for (size_t i = 0; i < count_; ++i)
      if (!(items_[i] == o.items_[i])) return false;
    return true;
  }

 private:
  std::vector<ShapeDesc> items_;
  size_t count_ = 0;
};
// Collider-local to body-local: x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  float ScaleX() const { return std::sqrt(a * a + c * c); }
  float ScaleY() const { return std::sqrt(b * b + d * d); }
};
}  // namespace physics_detail

class Collider2D : public Behaviour {
  VW_COMPONENT(Collider2D, Behaviour)
 public:
  ~Collider2D() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  float Friction() const { return friction_; }
  void SetFriction(float friction);
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  // World bounds of the shapes (an empty rectangle at the object when it has none).
  Rect Bounds() const;
  Rigidbody2D* AttachedRigidbody() const { return rb_; }
  Vec2 ClosestPoint(Vec2 point) const;
  bool OverlapPoint(Vec2 point) const;
  bool HasShape() const { return !fixtures_.empty(); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Shapes in the body's frame, or an error naming the field ("size: ...").
  virtual bool BuildShapes(const physics_detail::Affine& m, physics_detail::ShapeList& out,
                           std::string& error) const = 0;
  void ShapeChanged();  // a shape field changed: rebuild now if live

 public:
  // What builtAffine_ was last found from: the transform's LinearVersion() and hierarchy epoch,
  // and the body's angle (radians).
  struct BuildKey {
    uint64_t linear = 0;
    uint64_t epoch = 0;
    float angle = 0;
  };

 private:
  friend class PhysicsModule;
  friend class Rigidbody2D;
  friend class Physics2D;
  bool isTrigger_ = false;
  Vec2 offset_;
  float friction_ = 0.4f;
  float bounciness_ = 0;

  bool live_ = false;          // registered with the module
  Rigidbody2D* rb_ = nullptr;  // owning body, null for the own static body
  b2Body* body_ = nullptr;     // the b2Body the fixtures are on
  b2Body* holder_ = nullptr;   // own static body when there is no Rigidbody2D
  std::vector<b2Fixture*> fixtures_;
  physics_detail::ShapeList shapes_;
  physics_detail::Affine builtAffine_;  // where the shapes_ were built on the body
  BuildKey builtKey_;
  uint64_t cachedVersion_ = 0;
  std::string lastError_;
};

class BoxCollider2D : public Collider2D {
  VW_COMPONENT(BoxCollider2D, Collider2D)
 public:
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  bool BuildShapes(const physics_detail::Affine& m, physics_detail::ShapeList& out,
                   std::string& error) const override;

 private:
  Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
  VW_COMPONENT(CircleCollider2D, Collider2D)
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  bool BuildShapes(const physics_detail::Affine& m, physics_detail::ShapeList& out,
                   std::string& error) const override;

 private:
  float radius_ = 0.5f;
};

enum class CapsuleDirection2D { Vertical, Horizontal };

// Two half circles joined by a box; with a size too short for its width it is a circle.
class CapsuleCollider2D : public Collider2D {
  VW_COMPONENT(CapsuleCollider2D, Collider2D)
 public:
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size);
  CapsuleDirection2D Direction() const { return direction_; }
  void SetDirection(CapsuleDirection2D direction);

 protected:
  bool BuildShapes(const physics_detail::Affine& m, physics_detail::ShapeList& out,
                   std::string& error) const override;

 private:
  Vec2 size_{0.5f, 1};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

// A closed outline. Concave outlines or ones with more than 8 points are split into convex
// pieces; fewer than 3 distinct points, no area or a self-crossing outline are refused.
class PolygonCollider2D : public Collider2D {
  VW_COMPONENT(PolygonCollider2D, Collider2D)
 public:
  const std::vector<Vec2>& Points() const { return points_; }
  void SetPoints(const std::vector<Vec2>& points);

 protected:
  bool BuildShapes(const physics_detail::Affine& m, physics_detail::ShapeList& out,
                   std::string& error) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// An open line through its points, solid from both sides.
class EdgeCollider2D : public Collider2D {
  VW_COMPONENT(EdgeCollider2D, Collider2D)
 public:
  const std::vector<Vec2>& Points() const { return points_; }
  void SetPoints(const std::vector<Vec2>& points);

 protected:
  bool BuildShapes(const physics_detail::Affine& m, physics_detail::ShapeList& out,
                   std::string& error) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace vw

VW_ENUM_NAMES(vw::CapsuleDirection2D, "Vertical", "Horizontal")
