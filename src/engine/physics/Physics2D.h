#pragma once
// 2D physics on Box2D: bodies, colliders, joints, queries and the module that steps the world.
//
// Contract in short:
// - One b2World, gravity (0, -9.81), stepped once per physics step (0.02 s) after every
//   FixedUpdate of that step. Poses go transform -> body before the step (for transforms moved by
//   code) and body -> transform after it (dynamic and kinematic bodies).
// - Trigger calls for a pair (at least one trigger, at least one non-static body): Enter on the
//   first step they overlap, Stay on every step they overlap (the Enter step included, once per
//   pair per step), Exit on the first step they no longer do. Disabling, destroying or
//   deactivating either collider, or unsimulating its body, sends Exit at once.
// - Contact calls for solid pairs with a dynamic body: Enter when they begin to touch, Exit when
//   they stop (or one goes away).
// - Calls are delivered after the step, triggers first (Exit, Enter, Stay), then contacts (Exit,
//   Enter), each in order of the colliders' creation; each call goes to the components of both
//   colliders' objects and, where a collider's body sits on an ancestor, that object's too.
// - Box2D moves a body at most 2 units per step, so speeds top out at 100 units per second.
//   Written-back rotations are about z only.
// - Layers: the object's layer. content/project.json may hold
//     "collisionMatrix": [["Player", "Water"], ["Box", "UI"]]
//   a list of layer-name pairs that do NOT collide (no contacts and no trigger calls). Queries take
//   a layer mask, one bit per layer, -1 for all.
#include <initializer_list>
#include <vector>

#include "engine/core/BlockPool.h"

#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace vw {

struct ContactPoint2D {
  Vec2 point;   // world
  Vec2 normal;  // points away from the other collider, toward the receiver
};

// What a contact call receives. `collider` is the other collider, `otherCollider` the receiver's.
struct Collision2D {
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;
  GameObject* gameObject = nullptr;       // the other collider's object
  Rigidbody2D* rigidbody = nullptr;       // the other collider's body, null when static
  Rigidbody2D* otherRigidbody = nullptr;  // the receiver's body
  Vec2 relativeVelocity;                  // other body's velocity minus the receiver's, at first touch
  std::vector<ContactPoint2D, PoolAllocator<ContactPoint2D>> contacts;  // at first touch; empty on Exit
  Transform* transform() const { return gameObject ? gameObject->transform : nullptr; }
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0;
  float fraction = 0;  // distance / the ray's length
  explicit operator bool() const { return collider != nullptr; }
  Transform* transform() const { return collider ? collider->transform : nullptr; }
  Rigidbody2D* rigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }
};

class Physics2D {
 public:
  static constexpr int AllLayers = -1;
  // Queries see trigger colliders; a ray that starts inside a collider reports it at distance 0.
  static inline bool queriesHitTriggers = true;
  static inline bool queriesStartInColliders = true;

  static std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius, int layerMask = AllLayers);
  // The same into a caller's list, which keeps its room between calls (queries made every step).
  static void OverlapCircleAll(Vec2 centre, float radius, std::vector<Collider2D*>& results,
                               int layerMask = AllLayers);
  static Collider2D* OverlapCircle(Vec2 centre, float radius, int layerMask = AllLayers);
  static std::vector<Collider2D*> OverlapBoxAll(Vec2 centre, Vec2 size, float angleDeg,
                                                int layerMask = AllLayers);
  static Collider2D* OverlapPoint(Vec2 point, int layerMask = AllLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = AllLayers);
  // The first collider along the ray (direction need not be unit length); falsy when none.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = Mathf::Infinity,
                              int layerMask = AllLayers);
  // The point of the collider nearest to `point`; `point` itself when it lies inside.
  static Vec2 ClosestPoint(const Collider2D& collider, Vec2 point);
  // Whether two layers collide under the project's matrix.
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static Vec2 Gravity();
  // Layer mask from layer names (unknown names log a warning).
  static int GetMask(std::initializer_list<const char*> layerNames);
};

}  // namespace vw
