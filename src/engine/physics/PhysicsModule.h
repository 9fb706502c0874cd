#pragma once
// The module that owns the Box2D world, keeps bodies and transforms in step, and delivers the
// trigger and contact calls. Components reach it through PhysicsModule::Current().
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"

namespace vw {

enum class DebugShapeKind { Collider, Trigger, Joint };

// An outline in world space for the debug overlay.
struct DebugShape {
  DebugShapeKind kind = DebugShapeKind::Collider;
  bool closed = true;
  std::vector<Vec2> points;
};

class PhysicsModule : public EngineModule {
 public:
  static constexpr float kStep = 0.02f;
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  PhysicsModule();
  ~PhysicsModule() override;
  static PhysicsModule* Current();

  void OnEngineStart() override;
  void OnPhysicsStep() override;
  // Before the camera rig: where interpolating bodies are drawn this frame.
  void OnLateUpdate() override;
  void OnEngineStop() override;

  // One step: sync transforms to bodies, advance Box2D, write poses back, deliver calls.
  void Step();
  // Moves bodies whose transforms code has moved, and rebuilds shapes whose scale changed.
  void SyncTransforms();

  std::vector<DebugShape> DebugShapes() const;
  b2World& World() { return *world_; }
  b2Body* GroundBody() { return ground_; }

  bool LayersCollide(int a, int b) const { return (matrix_[a & 31] >> (b & 31) & 1u) != 0; }
  void SetLayersCollide(int a, int b, bool collide);
  // Reads "collisionMatrix" from the project settings.
  void LoadCollisionMatrix();

  // Component plumbing.
  void AddBody(Rigidbody2D* rb);
  void RemoveBody(Rigidbody2D* rb);
  void AddCollider(Collider2D* c);
  void RemoveCollider(Collider2D* c);
  void RebuildCollider(Collider2D* c);
  void AddJoint(Joint2D* j);
  void RemoveJoint(Joint2D* j);
  void DestroyJoint(Joint2D* j);
  void TryCreateJoint(Joint2D* j);
  // Bodies kept out of Box2D's broad phase (see Rigidbody2D::offTree_): queries test them here.
  template <class F>
  void ForEachOffTreeFixture(F&& f) const {
    for (const Rigidbody2D* rb : offTree_)
      for (b2Fixture* fixture = rb->body_->GetFixtureList(); fixture; fixture = fixture->GetNext())
        f(fixture);
  }
  // Drops the body from that list without touching its Box2D body, which the caller then enables
  // or disables itself.
  void ForgetOffTree(Rigidbody2D* rb);
  // Whether Box2D's body takes part in the world: enabled, or disabled only to stay off the tree.
  static bool InWorld(b2Body* b);
  // Sends Exit for every pair of the collider at once (it is going away or leaves simulation).
  void ExitAllPairs(Collider2D* c);
  static std::string Where(const Component* c);  // "Type on Path"

  // Filter, listener and destruction hooks (called by Box2D).
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) const;
  void BeginContact(b2Contact* contact);
  void EndContact(b2Contact* contact);
  void JointGoodbye(b2Joint* joint);

 private:
  struct TriggerPair {
    uint64_t a = 0, b = 0;
    Ref<Collider2D> ca, cb;
    bool enteredA = false, enteredB = false;  // each side's Enter went out
    // Found this step: the colliders, live until delivery begins; a new pair's handles are made
    // from them, a continuing pair keeps its own.
    Collider2D* foundA = nullptr;
    Collider2D* foundB = nullptr;
  };
  struct ContactPair {
    Ref<Collider2D> ca, cb;
    int touching = 0;
    bool enteredA = false, enteredB = false;
    Vec2 relativeVelocity;                                              // b's minus a's
    std::vector<ContactPoint2D, PoolAllocator<ContactPoint2D>> points;  // normals point from a toward b
  };
  using Key = std::pair<uint64_t, uint64_t>;

  void ResolveOwner(Collider2D* c);
  void LeaveTree(Rigidbody2D* rb);
  void ReturnToTree(Rigidbody2D* rb);
  // Candidates between the fixtures of off-tree bodies (their boxes in scratchOffTree_), which no
  // tree query can see.
  void AddOffTreeCandidates();
  void SyncBody(Rigidbody2D* rb);
  void SyncCollider(Collider2D* c);
  // After the step: ends MovePosition moves, notes the poses of bodies drawn between steps, and
  // writes poses to transforms; false when a moved transform has children (they need a sync).
  bool WriteBack();
  void FindTriggerPairs(std::vector<TriggerPair>& out);
  void AddTriggerCandidate(b2Fixture* fa, int32 ia, b2Fixture* fb, int32 ib);
  void DeliverTriggers(std::vector<TriggerPair>& current);
  void DeliverContacts();
  TriggerPair* FindTrigger(Key k);
  enum class TriggerEvent { Enter, Stay, Exit };
  void SendTrigger(TriggerEvent event, Collider2D* self, Collider2D* other);
  void SendTriggerExit(const TriggerPair& p);
  void SendCollisionExit(ContactPair& p);
  void SendCollision(bool enter, Collider2D* self, Collider2D* other, const ContactPair& p, bool selfIsA);

  std::unique_ptr<b2World> world_;
  std::unique_ptr<b2ContactFilter> filter_;
  std::unique_ptr<b2ContactListener> listener_;
  std::unique_ptr<b2DestructionListener> destruction_;
  b2Body* ground_ = nullptr;
  uint32_t matrix_[32];
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Rigidbody2D*> offTree_;
  std::vector<Collider2D*> colliders_;
  // The layer each collider's fixtures were filtered with, beside colliders_ in the same order:
  // layers are plain fields, so every step compares them.
  struct LayerWatch {
    const int* layer;
    int seen;
  };
  std::vector<LayerWatch> layers_;
  std::vector<Joint2D*> joints_;
  std::vector<TriggerPair> triggers_;  // sorted by key
  uint64_t triggerEdits_ = 0;          // grows whenever pairs leave triggers_
  std::map<Key, ContactPair, std::less<Key>, PoolAllocator<std::pair<const Key, ContactPair>>> contacts_;
  std::vector<Key> contactChanges_;
  std::vector<Rigidbody2D*> scratchBodies_;
  std::vector<std::pair<int, Rigidbody2D*>> scratchDepths_;
  // Buffers a step reuses so that a steady frame allocates nothing.
  // A fixture pair that may overlap, the trigger side first; a < b are the colliders' ids.
  struct TriggerCandidate {
    uint64_t a = 0, b = 0;
    b2Fixture* fa = nullptr;
    int32 ia = 0;
    b2Fixture* fb = nullptr;
    int32 ib = 0;
  };
  std::vector<TriggerCandidate> scratchCandidates_;
  std::vector<TriggerPair> scratchCurrent_;
  std::vector<std::pair<b2Fixture*, int32>> scratchNear_;
  struct OffTreeBox {
    b2AABB box;
    b2Fixture* fixture = nullptr;
    int32 child = 0;
  };
  std::vector<OffTreeBox> scratchOffTree_;
  std::vector<TriggerPair> scratchExits_;
  std::vector<Key> scratchKeys_;
  std::vector<Key> scratchChanges_;
  std::vector<ContactPair> scratchContactExits_;
  std::vector<Key> scratchEnters_;
  physics_detail::ShapeList scratchShapes_;
  // Recipient lists, one per nesting depth: a handler may start another delivery (by destroying
  // an object, say) while its own list is being walked. A deque keeps the outer lists in place.
  std::deque<std::vector<Component*>> recipientLists_;
  size_t recipientDepth_ = 0;
  class RecipientList;
  bool stepping_ = false;
  uint64_t quietClock_ = 0;  // Transform::Clock() when all was last in step; 0: not known
  // Counts the SyncTransforms passes that look at transforms. syncingColliders_ is set while such a
  // pass syncs the colliders: no transform moves between a body's sync and its colliders'.
  uint64_t syncPass_ = 0;
  bool syncingColliders_ = false;
};

}  // namespace vw
