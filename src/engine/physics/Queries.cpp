/*
 * Answers overlap, point, ray and closest-point questions about colliders, and reads or edits the
 * layer collision matrix. The spatial queries first run SyncTransforms, so that transforms moved
 * by code since the last step count. Overlaps and rays then search twice, once through Box2D's
 * tree and once through ForEachOffTreeFixture, because the tree cannot see those bodies. Both
 * passes feed one callback, so the same filter and exact test apply to each. Without a current
 * PhysicsModule, overlaps and rays find nothing.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsModule.h"

namespace vw {

using physics_detail::Finite;

namespace {

Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// The bit at the object's layer decides: layer 3 with mask 8 passes, since 8 >> 3 is 1. Masking
// with 31 keeps the shift in range, and the unsigned cast keeps a mask such as -1 from shifting as
// a negative number.
bool Passes(const Collider2D* c, int layerMask) {
  if (!c || !c->gameObject->ActiveInHierarchy()) return false;
  if (!Physics2D::queriesHitTriggers && c->IsTrigger()) return false;
  return (static_cast<uint32_t>(layerMask) >> (c->gameObject->layer & 31) & 1u) != 0;
}

// Colliders whose shapes overlap `shape` placed at `xf`, in creation order.
void OverlapInto(const b2Shape& shape, const b2Transform& xf, int layerMask, std::vector<Collider2D*>& out) {
  // Cleared before the module check, so a reused buffer never keeps an earlier query's results.
  out.clear();
  PhysicsModule* m = PhysicsModule::Current();
  if (!m) return;
  m->SyncTransforms();
  struct Query final : b2QueryCallback {
    const b2Shape* shape;
    b2Transform xf;
    int mask;
    std::vector<Collider2D*>* out;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      if (!Passes(c, mask)) return true;
      // A chain shape has one child per edge; one overlapping child is enough to report the
      // fixture.
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
        if (b2TestOverlap(shape, 0, f->GetShape(), i, xf, f->GetBody()->GetTransform())) {
          out->push_back(c);
          break;
        }
      return true;
    }
  } q;
  q.shape = &shape;
  q.xf = xf;
  q.mask = layerMask;
  q.out = &out;
  b2AABB box;
  shape.ComputeAABB(&box, xf, 0);
  // The tree compares only bounding boxes, so ReportFixture still makes the exact shape test. It
  // returns true throughout because false would end the search early.
  m->World().QueryAABB(&q, box);
  m->ForEachOffTreeFixture([&](b2Fixture* f) { q.ReportFixture(f); });
  // A collider with several fixtures is pushed once for each. Sorting by id puts those repeats
  // side by side, as std::unique needs, and makes the order independent of the tree's layout.
  std::sort(out.begin(), out.end(),
            [](Collider2D* a, Collider2D* b) { return a->InstanceId() < b->InstanceId(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::vector<Collider2D*> Overlap(const b2Shape& shape, const b2Transform& xf, int layerMask) {
  std::vector<Collider2D*> out;
  OverlapInto(shape, xf, layerMask, out);
  return out;
}

}  // namespace

void Physics2D::OverlapCircleAll(Vec2 centre, float radius, std::vector<Collider2D*>& results,
                                 int layerMask) {
  if (!Finite(centre, radius) || radius < 0) {
    results.clear();
    return;
  }
  // A zero radius becomes a containment test, which edge and chain shapes never pass in Box2D.
  if (radius == 0) {
    results = OverlapPointAll(centre, layerMask);
    return;
  }
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform xf;
  xf.Set({centre.x, centre.y}, 0);
  OverlapInto(circle, xf, layerMask, results);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 centre, float radius, int layerMask) {
  if (!Finite(centre, radius) || radius < 0) return {};
  if (radius == 0) return OverlapPointAll(centre, layerMask);
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform xf;
  xf.Set({centre.x, centre.y}, 0);
  return Overlap(circle, xf, layerMask);
}

// Returns the match with the lowest InstanceId, not the one nearest the centre.
Collider2D* Physics2D::OverlapCircle(Vec2 centre, float radius, int layerMask) {
  auto all = OverlapCircleAll(centre, radius, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 centre, Vec2 size, float angleDeg, int layerMask) {
  if (!Finite(centre, size, angleDeg) || size.x <= 0 || size.y <= 0) return {};
  b2PolygonShape box;
  // SetAsBox takes half extents, so a 2 by 1 box passes 1 and 0.5. The b2_linearSlop floor keeps a
  // very thin box from collapsing into a degenerate polygon.
  box.SetAsBox(std::max(size.x * 0.5f, b2_linearSlop), std::max(size.y * 0.5f, b2_linearSlop));
  b2Transform xf;
  xf.Set({centre.x, centre.y}, angleDeg * Mathf::Deg2Rad);
  return Overlap(box, xf, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
  std::vector<Collider2D*> out;
  PhysicsModule* m = PhysicsModule::Current();
  if (!m || !Finite(point)) return out;
  m->SyncTransforms();
  struct Query final : b2QueryCallback {
    b2Vec2 p;
    int mask;
    std::vector<Collider2D*>* out;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      if (Passes(c, mask) && f->TestPoint(p)) out->push_back(c);
      return true;
    }
  } q;
  q.p = {point.x, point.y};
  q.mask = layerMask;
  q.out = &out;
  b2AABB box;
  // The tree needs a box, so the point gets a tiny margin; TestPoint still decides with the exact
  // point.
  box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
  m->World().QueryAABB(&q, box);
  m->ForEachOffTreeFixture([&](b2Fixture* f) { q.ReportFixture(f); });
  std::sort(out.begin(), out.end(),
            [](Collider2D* a, Collider2D* b) { return a->InstanceId() < b->InstanceId(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
  auto all = OverlapPointAll(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  RaycastHit2D hit;
  PhysicsModule* m = PhysicsModule::Current();
  // NaN needs its own check because `distance < 0` is false for it. Infinity is accepted, as the
  // length is capped below.
  if (!m || !Finite(origin) || !Finite(direction) || std::isnan(distance) || distance < 0) return hit;
  Vec2 dir = direction.Normalized();
  if (dir == Vec2::Zero()) return hit;
  // Long enough for any level, short enough for float precision.
  float length = std::min(distance, 1.0e5f);
  // A ray starting inside a collider reports the lowest-id one there, with the normal facing back
  // along the ray; fraction and distance keep their defaults.
  if (queriesStartInColliders) {
    auto inside = OverlapPointAll(origin, layerMask);
    if (!inside.empty()) {
      hit.collider = inside.front();
      hit.point = origin;
      hit.normal = -dir;
      return hit;
    }
  } else {
    // The other branch syncs through OverlapPointAll, so only this one has to do it here.
    m->SyncTransforms();
  }
  // Comes after the start-inside test, so a zero distance can still hit there. Box2D asserts on a
  // ray without length.
  if (length <= 0) return hit;
  struct Query final : b2RayCastCallback {
    int mask;
    Collider2D* best = nullptr;
    // Above 1, the largest real fraction, so the first accepted hit always replaces it.
    float fraction = 2;
    b2Vec2 point, normal;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
      Collider2D* c = ColliderOf(f);
      // Returning -1 makes Box2D skip this fixture and carry on with the ray unclipped.
      if (!Passes(c, mask)) return -1;
      // Equal fractions go to the lower id, so the order of reports does not matter for ties.
      if (fr < fraction || (fr == fraction && best && c->InstanceId() < best->InstanceId())) {
        best = c;
        fraction = fr;
        point = p;
        normal = n;
      }
      // Clips Box2D's ray to this hit, sparing farther fixtures. The off-tree pass ignores the
      // value and relies on the comparison above.
      return fr;
    }
  } q;
  q.mask = layerMask;
  b2Vec2 p1{origin.x, origin.y};
  b2Vec2 p2 = p1 + length * b2Vec2(dir.x, dir.y);
  m->World().RayCast(&q, p1, p2);
  // The same hits Box2D's ray would report, the point worked out as it does.
  m->ForEachOffTreeFixture([&](b2Fixture* f) {
    b2RayCastInput in;
    in.p1 = p1;
    in.p2 = p2;
    in.maxFraction = 1;
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      b2RayCastOutput out;
      if (!f->RayCast(&out, in, i)) continue;
      b2Vec2 point = (1.0f - out.fraction) * p1 + out.fraction * p2;
      q.ReportFixture(f, point, out.normal, out.fraction);
    }
  });
  if (!q.best) return hit;
  hit.collider = q.best;
  hit.point = {q.point.x, q.point.y};
  hit.normal = {q.normal.x, q.normal.y};
  hit.fraction = q.fraction;
  // The direction is a unit vector, so fraction 0.25 of a length of 10 is a distance of 2.5.
  hit.distance = q.fraction * length;
  return hit;
}

// Measures from each child shape to a zero-radius circle at the point and keeps the nearest
// surface point. A point already inside, or a collider without shapes, gives the point back
// unchanged.
Vec2 Physics2D::ClosestPoint(const Collider2D& collider, Vec2 point) {
  if (!Finite(point) || !collider.HasShape()) return point;
  // Must precede the walk over fixtures_, since syncing can move bodies and rebuild shapes.
  if (PhysicsModule* m = PhysicsModule::Current()) m->SyncTransforms();
  if (collider.OverlapPoint(point)) return point;
  b2CircleShape dot;
  dot.m_radius = 0;
  b2Transform at;
  at.Set({point.x, point.y}, 0);
  float best = Mathf::Infinity;
  Vec2 result = point;
  for (b2Fixture* f : collider.fixtures_) {
    const b2Shape* shape = f->GetShape();
    for (int32 i = 0; i < shape->GetChildCount(); ++i) {
      b2DistanceInput in;
      in.proxyA.Set(shape, i);
      in.proxyB.Set(&dot, 0);
      in.transformA = f->GetBody()->GetTransform();
      in.transformB = at;
      // Counts the shape's radius: for a unit circle at the origin and a point at (3, 0), the
      // distance is 2 and pointA is (1, 0), not the centre.
      in.useRadii = true;
      b2SimplexCache cache;
      // An empty cache makes b2Distance start afresh instead of reading an earlier simplex.
      cache.count = 0;
      b2DistanceOutput out;
      b2Distance(&out, &cache, &in);
      if (out.distance < best) {
        best = out.distance;
        result = {out.pointA.x, out.pointA.y};
      }
    }
  }
  return result;
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsModule* m = PhysicsModule::Current();
  return m && !m->LayersCollide(layerA, layerB);
}

// The matrix stores which layers collide, hence the negation. Without a module the call does
// nothing.
void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsModule* m = PhysicsModule::Current()) m->SetLayersCollide(layerA, layerB, !ignore);
}

Vec2 Physics2D::Gravity() {
  return {0.0f, -9.81f};
}

// Layers at indices 3 and 5 give 8 | 32 = 40. An unknown name is logged and adds no bit, so a list
// of only unknown names gives 0, which matches no collider.
int Physics2D::GetMask(std::initializer_list<const char*> layerNames) {
  int mask = 0;
  for (const char* name : layerNames) {
    int i = ProjectSettings::Get().LayerIndex(name);
    if (i < 0)
      Log::Warning(std::string("Physics2D::GetMask: unknown layer \"") + name + "\"");
    else
      mask |= 1 << i;
  }
  return mask;
}

}  // namespace vw
