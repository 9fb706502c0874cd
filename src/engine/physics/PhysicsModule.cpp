#include "engine/physics/PhysicsModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Geometry.h"

namespace vw {

using physics_detail::Affine;
using physics_detail::Finite;
using physics_detail::ShapeDesc;

namespace {

PhysicsModule* g_current = nullptr;

Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

bool IsSensorContact(b2Contact* c) {
  return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
}

class Filter final : public b2ContactFilter {
 public:
  explicit Filter(PhysicsModule& m) : m_(m) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return m_.ShouldCollide(a, b); }

 private:
  PhysicsModule& m_;
};

class Listener final : public b2ContactListener {
 public:
  explicit Listener(PhysicsModule& m) : m_(m) {}
  void BeginContact(b2Contact* c) override { m_.BeginContact(c); }
  void EndContact(b2Contact* c) override { m_.EndContact(c); }

 private:
  PhysicsModule& m_;
};

class Destruction final : public b2DestructionListener {
 public:
  explicit Destruction(PhysicsModule& m) : m_(m) {}
  void SayGoodbye(b2Joint* j) override { m_.JointGoodbye(j); }
  void SayGoodbye(b2Fixture*) override {}

 private:
  PhysicsModule& m_;
};

struct Pose {
  b2Vec2 p;
  float angle;  // radians
};

Pose PoseOf(const Transform* t) {
  Vec3 p = t->Position();
  return {{p.x, p.y}, t->Rotation().ZAngle() * Mathf::Deg2Rad};
}

// The collider's local frame seen from a body frame at `pose`.
Affine RelativeAffine(const Transform* t, const Pose& pose) {
  float m[12];
  t->LocalToWorld(m);
  float cs = std::cos(-pose.angle), sn = std::sin(-pose.angle);
  Affine r;
  r.a = cs * m[0] - sn * m[4];
  r.b = cs * m[1] - sn * m[5];
  r.c = sn * m[0] + cs * m[4];
  r.d = sn * m[1] + cs * m[5];
  float dx = m[3] - pose.p.x, dy = m[7] - pose.p.y;
  r.tx = cs * dx - sn * dy;
  r.ty = sn * dx + cs * dy;
  return r;
}

// Room the per-step pair lists start with, in pairs: a level holds a few dozen at most, so its
// first trigger exit or contact change mid-play does not have to allocate.
constexpr size_t kScratchPairs = 64;

int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->Parent(); p; p = p->Parent()) ++d;
  return d;
}

}  // namespace

VW_REGISTER_MODULE(PhysicsModule, 100)

PhysicsModule::PhysicsModule() {
  world_ = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
  filter_ = std::make_unique<Filter>(*this);
  listener_ = std::make_unique<Listener>(*this);
  destruction_ = std::make_unique<Destruction>(*this);
  world_->SetContactFilter(filter_.get());
  world_->SetContactListener(listener_.get());
  world_->SetDestructionListener(destruction_.get());
  b2BodyDef def;
  ground_ = world_->CreateBody(&def);
  for (auto& row : matrix_) row = 0xffffffffu;
  for (auto* list : {&scratchCurrent_, &scratchExits_}) list->reserve(kScratchPairs);
  for (auto* list : {&scratchKeys_, &scratchChanges_, &scratchEnters_}) list->reserve(kScratchPairs);
  triggers_.reserve(kScratchPairs);
  scratchCandidates_.reserve(kScratchPairs);
  scratchNear_.reserve(kScratchPairs);
  scratchContactExits_.reserve(kScratchPairs);
  g_current = this;
}

PhysicsModule::~PhysicsModule() {
  if (g_current == this) g_current = nullptr;
}

PhysicsModule* PhysicsModule::Current() {
  return g_current;
}

void PhysicsModule::OnEngineStart() {
  g_current = this;
  LoadCollisionMatrix();
}

void PhysicsModule::OnEngineStop() {
  // Every component has left by now; the world goes with the module.
  if (g_current == this) g_current = nullptr;
}

void PhysicsModule::OnPhysicsStep() {
  Step();
}

void PhysicsModule::OnLateUpdate() {
  float t = Engine::Get().StepFraction();
  for (Rigidbody2D* rb : bodies_) {
    Transform* tr = rb->transform;
    // Drawn between the steps only while the transform still holds the last step's pose: code that
    // moved it since (a teleport, a restart) is shown as it stands. The pose is read last: most
    // bodies do not interpolate.
    bool follows = rb->interpolation == RigidbodyInterpolation2D::Interpolate && rb->hasStepPoses_ &&
                   rb->body_ && rb->body_->GetType() != b2_staticBody && InWorld(rb->body_) &&
                   rb->body_->GetAngle() == rb->stepToAngle_;
    if (follows) {
      Vec3 at = tr->Position();
      follows = at.x == rb->stepTo_.x && at.y == rb->stepTo_.y;
    }
    if (!follows) {
      tr->ClearRenderShift();
      continue;
    }
    Vec2 drawn{Mathf::Lerp(rb->stepFrom_.x, rb->stepTo_.x, t),
               Mathf::Lerp(rb->stepFrom_.y, rb->stepTo_.y, t)};
    float turn = (rb->stepFromAngle_ - rb->stepToAngle_) * (1 - t) * Mathf::Rad2Deg;
    tr->SetRenderShift({drawn.x - rb->stepTo_.x, drawn.y - rb->stepTo_.y}, turn, rb->stepTo_);
  }
}

std::string PhysicsModule::Where(const Component* c) {
  return c->Type().name + " on " + (c->gameObject ? c->gameObject->Path() : std::string("?"));
}

// ---- layers

void PhysicsModule::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  uint32_t ba = 1u << b, bb = 1u << a;
  matrix_[a] = collide ? (matrix_[a] | ba) : (matrix_[a] & ~ba);
  matrix_[b] = collide ? (matrix_[b] | bb) : (matrix_[b] & ~bb);
  for (Collider2D* c : colliders_)
    for (b2Fixture* f : c->fixtures_) f->Refilter();
}

void PhysicsModule::LoadCollisionMatrix() {
  for (auto& row : matrix_) row = 0xffffffffu;
  const ProjectSettings& settings = ProjectSettings::Get();
  if (!settings.raw.is_object() || !settings.raw.contains("collisionMatrix")) return;
  const Json& m = settings.raw["collisionMatrix"];
  if (!m.is_array()) {
    Log::Error("project settings: collisionMatrix: expected a list of [layer, layer] pairs");
    return;
  }
  for (const Json& pair : m) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      Log::Error("project settings: collisionMatrix: expected a [layer, layer] pair, got " +
                 DescribeJson(pair));
      continue;
    }
    int a = settings.LayerIndex(pair[0].get<std::string>());
    int b = settings.LayerIndex(pair[1].get<std::string>());
    if (a < 0 || b < 0) {
      Log::Error("project settings: collisionMatrix: unknown layer in " + DescribeJson(pair));
      continue;
    }
    SetLayersCollide(a, b, false);
  }
}

bool PhysicsModule::ShouldCollide(b2Fixture* a, b2Fixture* b) const {
  // Sensor contacts only propose trigger pairs (see FindTriggerPairs); Box2D never solves them.
  Collider2D* ca = ColliderOf(a);
  Collider2D* cb = ColliderOf(b);
  if (!ca || !cb) return false;
  return LayersCollide(ca->gameObject->layer, cb->gameObject->layer);
}

// ---- bodies

void PhysicsModule::AddBody(Rigidbody2D* rb) {
  if (rb->body_) return;
  Pose pose = PoseOf(rb->transform);
  if (!Finite(pose.p, pose.angle)) {
    Log::Error(Where(rb) + ": the position is not a finite number; the body starts at the origin");
    pose = {{0, 0}, 0};
  }
  b2BodyDef def;
  def.type = rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
             : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                           : b2_staticBody;
  def.position = pose.p;
  def.angle = pose.angle;
  def.linearVelocity = {rb->velocity_.x, rb->velocity_.y};
  def.angularVelocity = rb->freezeRotation_ ? 0.0f : rb->angularVelocity_ * Mathf::Deg2Rad;
  def.gravityScale = rb->gravityScale_;
  def.linearDamping = rb->drag_;
  def.angularDamping = rb->angularDrag_;
  def.fixedRotation = rb->freezeRotation_;
  def.enabled = rb->simulated_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
  rb->body_ = world_->CreateBody(&def);
  rb->syncedVersion_ = rb->transform->Version();
  rb->lastX_ = pose.p.x;
  rb->lastY_ = pose.p.y;
  rb->lastAngle_ = pose.angle;
  bodies_.push_back(rb);
  // Colliders below that belonged to a body further up (or to none) come to this one.
  for (Collider2D* c : rb->gameObject->GetComponentsInChildren<Collider2D>(false))
    if (c->live_) ResolveOwner(c);
  rb->ApplyMass();
}

void PhysicsModule::RemoveBody(Rigidbody2D* rb) {
  if (!rb->body_) return;
  b2Body* body = rb->body_;
  rb->velocity_ = {body->GetLinearVelocity().x, body->GetLinearVelocity().y};
  rb->angularVelocity_ = body->GetAngularVelocity() * Mathf::Rad2Deg;
  std::vector<Collider2D*> former = rb->colliders_;
  for (Collider2D* c : former) {
    for (b2Fixture* f : c->fixtures_) body->DestroyFixture(f);
    c->fixtures_.clear();
    c->shapes_.clear();
    c->rb_ = nullptr;
    c->body_ = nullptr;
  }
  rb->colliders_.clear();
  if (rb->offTree_) ForgetOffTree(rb);
  world_->DestroyBody(body);  // joints on it say goodbye and wait for a body again
  rb->body_ = nullptr;
  rb->hasMove_ = false;
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
  for (Collider2D* c : former)
    if (c->live_ && c->gameObject->ActiveInHierarchy() && !c->IsDestroyPending()) ResolveOwner(c);
}

void PhysicsModule::SyncBody(Rigidbody2D* rb) {
  if (!rb->body_) return;
  uint64_t v = rb->transform->Version();
  if (v == rb->syncedVersion_) return;
  rb->syncedVersion_ = v;
  // PoseOf, with the angle taken again only when the rotation's bits changed.
  Transform* t = rb->transform;
  Vec3 at = t->Position();
  Quat q = t->Rotation();
  if (std::memcmp(&q, &rb->angleFrom_, sizeof q) != 0) {
    rb->angleFrom_ = q;
    rb->angleOf_ = q.ZAngle() * Mathf::Deg2Rad;
  }
  Pose pose{{at.x, at.y}, rb->angleOf_};
  if (!Finite(pose.p, pose.angle)) {
    if (!rb->badPoseLogged_)
      Log::Error(Where(rb) +
                 ": the transform was moved to a position that is not a finite number; the body stays");
    rb->badPoseLogged_ = true;
    return;
  }
  rb->badPoseLogged_ = false;
  rb->posePass_ = syncPass_;
  rb->poseX_ = pose.p.x;
  rb->poseY_ = pose.p.y;
  rb->poseAngle_ = pose.angle;
  b2Body* b = rb->body_;
  if (b->GetPosition().x == pose.p.x && b->GetPosition().y == pose.p.y && b->GetAngle() == pose.angle) return;
  b->SetTransform(pose.p, pose.angle);
  if (b->GetType() != b2_staticBody) b->SetAwake(true);
  if (b->GetType() == b2_kinematicBody) rb->restAfterSync_ = true;
  rb->lastX_ = pose.p.x;
  rb->lastY_ = pose.p.y;
  rb->lastAngle_ = pose.angle;
}

// ---- colliders

void PhysicsModule::AddCollider(Collider2D* c) {
  if (c->live_) return;
  c->live_ = true;
  colliders_.push_back(c);
  layers_.push_back({&c->gameObject->layer, c->gameObject->layer});
  ResolveOwner(c);
}

void PhysicsModule::RemoveCollider(Collider2D* c) {
  if (!c->live_) return;
  ExitAllPairs(c);
  if (c->body_)
    for (b2Fixture* f : c->fixtures_) c->body_->DestroyFixture(f);
  c->fixtures_.clear();
  c->shapes_.clear();
  if (c->rb_) {
    auto& list = c->rb_->colliders_;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    c->rb_->ApplyMass();
  }
  if (c->holder_) world_->DestroyBody(c->holder_);
  c->holder_ = nullptr;
  c->rb_ = nullptr;
  c->body_ = nullptr;
  c->live_ = false;
  auto at = std::find(colliders_.begin(), colliders_.end(), c);
  if (at != colliders_.end()) {
    layers_.erase(layers_.begin() + (at - colliders_.begin()));
    colliders_.erase(at);
  }
}

void PhysicsModule::ResolveOwner(Collider2D* c) {
  Rigidbody2D* owner = nullptr;
  for (Transform* t = c->transform; t && !owner; t = t->Parent()) {
    Rigidbody2D* rb = t->gameObject->GetComponent<Rigidbody2D>();
    if (rb && rb->body_) owner = rb;
  }
  c->cachedVersion_ = c->transform->Version();
  if (c->body_ && owner == c->rb_ && (owner || c->holder_)) {
    if (!owner) {
      Pose pose = PoseOf(c->transform);
      if (Finite(pose.p, pose.angle)) c->holder_->SetTransform(pose.p, pose.angle);
    }
    RebuildCollider(c);
    return;
  }
  // Move to the new owner.
  if (c->body_)
    for (b2Fixture* f : c->fixtures_) c->body_->DestroyFixture(f);
  c->fixtures_.clear();
  c->shapes_.clear();
  if (c->rb_) {
    auto& list = c->rb_->colliders_;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    c->rb_->ApplyMass();
  }
  c->rb_ = owner;
  if (owner) {
    if (c->holder_) world_->DestroyBody(c->holder_);
    c->holder_ = nullptr;
    owner->colliders_.push_back(c);
    c->body_ = owner->body_;
  } else {
    Pose pose = PoseOf(c->transform);
    if (!Finite(pose.p, pose.angle)) pose = {{0, 0}, 0};
    if (!c->holder_) {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = pose.p;
      def.angle = pose.angle;
      c->holder_ = world_->CreateBody(&def);
    } else {
      c->holder_->SetTransform(pose.p, pose.angle);
    }
    c->body_ = c->holder_;
  }
  RebuildCollider(c);
}

namespace {
bool SameAffine(const physics_detail::Affine& x, const physics_detail::Affine& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

void NoteAffineInputs(Collider2D::BuildKey& key, const Transform* t, float angle) {
  key.linear = t->LinearVersion();
  key.epoch = Transform::HierarchyEpoch();
  key.angle = angle;
}

// Whether RelativeAffine would give the collider's builtAffine_ again, known without working it
// out. It must answer yes only where SameAffine would. It holds for a collider on its body's own
// object, a root or a root's child, whose rotation, scale, hierarchy and body angle are those the
// affine was found from: the turn part reads only those, and the offset part is the world matrix's
// translation less the body's position, which for such a transform are the same products summed
// in the same order (Position's one Apply against Compose's one Multiply), so zero, as it was.
bool AffineUnchanged(const Transform* t, const Transform* bodyT, float angle, const Collider2D::BuildKey& key,
                     const physics_detail::Affine& built) {
  if (t != bodyT || (t->Parent() && t->Parent()->Parent())) return false;
  if (built.tx != 0 || built.ty != 0 ||
      !(built.a == built.a && built.b == built.b && built.c == built.c && built.d == built.d))
    return false;
  if (std::memcmp(&angle, &key.angle, sizeof angle) != 0) return false;
  return key.epoch == Transform::HierarchyEpoch() && key.linear == t->LinearVersion();
}
}  // namespace

void PhysicsModule::RebuildCollider(Collider2D* c) {
  if (!c->live_ || !c->body_) return;
  Pose pose;
  if (c->rb_ && syncingColliders_ && c->rb_->posePass_ == syncPass_)
    pose = {{c->rb_->poseX_, c->rb_->poseY_}, c->rb_->poseAngle_};
  else
    pose = c->rb_ ? PoseOf(c->rb_->transform) : PoseOf(c->transform);
  bool ok = Finite(pose.p, pose.angle);
  // The shapes follow from the collider's own values (whose setters clear shapes_) and where it
  // sits on its body: when that has not moved, they are the ones built last time.
  const bool built = ok && !c->shapes_.empty() && !c->fixtures_.empty() && c->lastError_.empty();
  const Transform* bodyT = c->rb_ ? c->rb_->transform : c->transform;
  if (built && AffineUnchanged(c->transform, bodyT, pose.angle, c->builtKey_, c->builtAffine_)) {
    VW_ASSERT(SameAffine(RelativeAffine(c->transform, pose), c->builtAffine_),
              "a collider that only moved with its body found its place on the body changed");
    return;
  }
  const physics_detail::Affine affine = ok ? RelativeAffine(c->transform, pose) : physics_detail::Affine{};
  if (built && SameAffine(affine, c->builtAffine_)) {
    NoteAffineInputs(c->builtKey_, c->transform, pose.angle);
    return;
  }
  physics_detail::ShapeList& shapes = scratchShapes_;
  shapes.clear();
  std::string error;
  if (!ok) error = "the position is not a finite number";
  if (ok) ok = c->BuildShapes(affine, shapes, error);
  if (ok) {
    for (const ShapeDesc& s : shapes) {
      for (Vec2 p : s.points)
        if (!Finite(p)) ok = false;
      if (s.kind == ShapeDesc::Polygon && !physics_detail::PolygonSafe(s.points)) ok = false;
      if (s.kind == ShapeDesc::Circle && !(s.radius > 0 && Finite(s.radius))) ok = false;
    }
    if (!ok) error = "the shape collapses at the object's scale";
  }
  if (!ok) {
    if (error != c->lastError_) Log::Error(Where(c) + ": " + error + "; the collider has no shape");
    c->lastError_ = error;
    shapes.clear();
  } else {
    c->lastError_.clear();
    c->builtAffine_ = affine;
    NoteAffineInputs(c->builtKey_, c->transform, pose.angle);
    if (shapes == c->shapes_ && !c->fixtures_.empty()) return;
  }
  for (b2Fixture* f : c->fixtures_) c->body_->DestroyFixture(f);
  c->fixtures_.clear();
  c->shapes_.Assign(shapes);
  for (const ShapeDesc& s : shapes) {
    b2FixtureDef def;
    def.friction = c->friction_;
    def.restitution = c->bounciness_;
    def.density = c->isTrigger_ ? 0.0f : 1.0f;
    def.isSensor = c->isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    if (s.kind == ShapeDesc::Circle) {
      circle.m_p = {s.points[0].x, s.points[0].y};
      circle.m_radius = s.radius;
      def.shape = &circle;
    } else if (s.kind == ShapeDesc::Polygon) {
      b2Vec2 pts[b2_maxPolygonVertices];
      int n = static_cast<int>(std::min<size_t>(s.points.size(), b2_maxPolygonVertices));
      for (int i = 0; i < n; ++i)
        pts[i] = {s.points[static_cast<size_t>(i)].x, s.points[static_cast<size_t>(i)].y};
      polygon.Set(pts, n);
      def.shape = &polygon;
    } else {
      edge.SetTwoSided({s.points[0].x, s.points[0].y}, {s.points[1].x, s.points[1].y});
      def.shape = &edge;
    }
    c->fixtures_.push_back(c->body_->CreateFixture(&def));
  }
  if (c->rb_) c->rb_->ApplyMass();
}

void PhysicsModule::SyncCollider(Collider2D* c) {
  uint64_t v = c->transform->Version();
  if (v == c->cachedVersion_) return;
  // The owner search starts at the collider's own object, so a body there that is still live
  // stays the owner (adding or removing a body resolves owners itself); only the shape's place
  // on it may have changed.
  Rigidbody2D* rb = c->rb_;
  if (rb && rb->body_ && rb->body_ == c->body_ && rb->gameObject == c->gameObject) {
    c->cachedVersion_ = v;
    RebuildCollider(c);
    return;
  }
  ResolveOwner(c);
}

void PhysicsModule::SyncTransforms() {
  // Every body and collider was in step with its transform when the clock last read `quietClock_`;
  // while no transform anywhere has moved since, only the layers (plain fields) need a look.
  const bool quiet = quietClock_ != 0 && Transform::Clock() == quietClock_;
  if (!quiet) {
    ++syncPass_;
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(bodies_[i]);
  }
  syncingColliders_ = !quiet;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    LayerWatch& w = layers_[i];
    if (*w.layer != w.seen) {
      w.seen = *w.layer;
      for (b2Fixture* f : colliders_[i]->fixtures_) f->Refilter();
    }
    if (!quiet) SyncCollider(colliders_[i]);
  }
  syncingColliders_ = false;
  quietClock_ = Transform::Clock();
  for (size_t i = 0; i < joints_.size(); ++i) {
    Joint2D* j = joints_[i];
    if (j->joint_) {
      Rigidbody2D* want = j->connectedBody.Get();
      bool same = want ? want == j->builtWith_.Get() : j->builtWithWorld_;
      if (same) continue;
      DestroyJoint(j);
    }
    TryCreateJoint(j);
  }
}

// ---- the step

namespace {
// A kinematic body at rest whose fixtures are all sensors and which has no joints touches the
// step through nothing but its pose: Box2D's islands skip sensor contacts, so awake it would only
// be solved alone (to no effect) and wake nobody. Asleep it costs nothing, and trigger pairs,
// found from every contact and box query after the step, stay the same.
bool RestsUnseen(b2Body* b) {
  if (b->GetType() != b2_kinematicBody || !PhysicsModule::InWorld(b) || b->GetJointList()) return false;
  const b2Vec2& v = b->GetLinearVelocity();
  if (v.x != 0 || v.y != 0 || b->GetAngularVelocity() != 0) return false;
  for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
    if (!f->IsSensor()) return false;
  return true;
}
}  // namespace

bool PhysicsModule::InWorld(b2Body* b) {
  if (b->IsEnabled()) return true;
  auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
  return rb && rb->offTree_;
}

// Off the tree a body costs a pose write per move instead of a broad-phase re-insertion and pair
// search. Box2D never paired it with anything but dynamic bodies' sensor contacts, which islands
// skip, so the step is the same; FindTriggerPairs and the queries look for it themselves.
void PhysicsModule::LeaveTree(Rigidbody2D* rb) {
  if (rb->offTree_) return;
  rb->body_->SetEnabled(false);
  rb->offTree_ = true;
  offTree_.push_back(rb);
}

void PhysicsModule::ReturnToTree(Rigidbody2D* rb) {
  ForgetOffTree(rb);
  rb->body_->SetEnabled(true);
}

void PhysicsModule::ForgetOffTree(Rigidbody2D* rb) {
  if (!rb->offTree_) return;
  rb->offTree_ = false;
  offTree_.erase(std::remove(offTree_.begin(), offTree_.end(), rb), offTree_.end());
}

void PhysicsModule::Step() {
  SyncTransforms();
  // A body that is to move by velocity, gained a joint or a solid shape, or changed type goes
  // back before Box2D steps.
  for (size_t i = offTree_.size(); i-- > 0;) {
    Rigidbody2D* rb = offTree_[i];
    if (rb->hasMove_ || !RestsUnseen(rb->body_)) ReturnToTree(rb);
  }
  // One pass before the step and one after: what a pass does for one body touches no other body's
  // pose, so the passes give what a pass per task gave.
  for (Rigidbody2D* rb : bodies_) {
    if (rb->restAfterSync_) {
      rb->restAfterSync_ = false;
      // A body still off the tree passed the same test just above.
      if (rb->offTree_ || (rb->body_ && !rb->hasMove_ && RestsUnseen(rb->body_))) {
        rb->body_->SetAwake(false);
        LeaveTree(rb);
      }
    }
    if (rb->hasMove_ && rb->body_) {
      b2Body* b = rb->body_;
      rb->savedVelocity_ = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
      b2Vec2 target{rb->moveTarget_.x, rb->moveTarget_.y};
      b->SetLinearVelocity((1.0f / kStep) * (target - b->GetPosition()));
      b->SetAwake(true);
    }
    if (rb->interpolation == RigidbodyInterpolation2D::Interpolate) {
      rb->stepFrom_ = {rb->body_->GetPosition().x, rb->body_->GetPosition().y};
      rb->stepFromAngle_ = rb->body_->GetAngle();
    }
  }
  stepping_ = true;
  world_->Step(kStep, kVelocityIterations, kPositionIterations);
  stepping_ = false;
  // The bodies' own write-back keeps the sync quiet when it moved no transform with children
  // (their colliders and bodies would follow at the next sync) and nothing else moved meanwhile.
  // Ending the moves changes no transform.
  bool quiet = quietClock_ != 0 && Transform::Clock() == quietClock_;
  if (!WriteBack()) quiet = false;
  quietClock_ = quiet ? Transform::Clock() : 0;
  FindTriggerPairs(scratchCurrent_);
  DeliverTriggers(scratchCurrent_);
  DeliverContacts();
}

bool PhysicsModule::WriteBack() {
  scratchBodies_.clear();
  bool nested = false;
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    // A move by MovePosition ends: a kinematic body stands on its target, and every body gets its
    // own velocity back.
    if (rb->hasMove_ && b) {
      rb->hasMove_ = false;
      if (b->GetType() == b2_kinematicBody)
        b->SetTransform({rb->moveTarget_.x, rb->moveTarget_.y}, b->GetAngle());
      b->SetLinearVelocity({rb->savedVelocity_.x, rb->savedVelocity_.y});
    }
    // The step's end pose of a body drawn between steps (writing transforms moves no body).
    if (rb->interpolation == RigidbodyInterpolation2D::Interpolate) {
      rb->stepTo_ = {b->GetPosition().x, b->GetPosition().y};
      rb->stepToAngle_ = b->GetAngle();
      rb->hasStepPoses_ = true;
    }
    if (!b || b->GetType() == b2_staticBody || !InWorld(b)) continue;
    const b2Vec2& p = b->GetPosition();
    if (p.x == rb->lastX_ && p.y == rb->lastY_ && b->GetAngle() == rb->lastAngle_) continue;
    scratchBodies_.push_back(rb);
    if (rb->transform->Parent()) nested = true;
  }
  // Parents first, so a child's local pose is taken against its parent's new pose.
  // Stable and in place (std::stable_sort takes a heap buffer): an insertion sort on depths taken
  // once; the moving bodies of a step are few.
  if (nested) {
    scratchDepths_.clear();
    for (Rigidbody2D* rb : scratchBodies_) scratchDepths_.push_back({Depth(rb->transform), rb});
    for (size_t i = 1; i < scratchDepths_.size(); ++i)
      for (size_t j = i; j > 0 && scratchDepths_[j].first < scratchDepths_[j - 1].first; --j)
        std::swap(scratchDepths_[j], scratchDepths_[j - 1]);
    for (size_t i = 0; i < scratchDepths_.size(); ++i) scratchBodies_[i] = scratchDepths_[i].second;
  }
  bool selfContained = true;
  for (Rigidbody2D* rb : scratchBodies_) {
    b2Body* b = rb->body_;
    const b2Vec2& p = b->GetPosition();
    Transform* t = rb->transform;
    if (t->ChildCount() > 0) selfContained = false;
    float z = t->Position().z;
    t->SetPosition({p.x, p.y, z});
    if (b->GetAngle() != rb->lastAngle_) t->SetRotation(Quat::Euler(0, 0, b->GetAngle() * Mathf::Rad2Deg));
    rb->lastX_ = p.x;
    rb->lastY_ = p.y;
    rb->lastAngle_ = b->GetAngle();
    uint64_t v = t->Version();
    rb->syncedVersion_ = v;
    for (Collider2D* c : rb->colliders_)
      if (c->transform == t) c->cachedVersion_ = v;
  }
  return selfContained;
}

// ---- triggers

// Trigger pairs come from three places, which together see every overlap the contract asks for:
// - Box2D's own contacts on sensor fixtures: it keeps one for every pair whose fattened boxes
//   overlap, where at least one body is dynamic and no joint between them forbids contact;
// - a box query around each fixture of a kinematic body, for its pairs with static and kinematic
//   bodies, which Box2D never pairs;
// - the fixtures of the two bodies of each joint that forbids contact.
// Candidates are sorted by collider pair, and each pair's fixtures get the same exact test
// (always from the trigger's side, the older one's when both are triggers) until one overlaps,
// so a pair's result does not depend on where it was found, and the delivery order depends only
// on the sorted set.
void PhysicsModule::AddTriggerCandidate(b2Fixture* fa, int32 ia, b2Fixture* fb, int32 ib) {
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b || a == b || (!a->isTrigger_ && !b->isTrigger_)) return;
  // The trigger side is `self`: the older of two triggers.
  if (!a->isTrigger_ || (b->isTrigger_ && b->InstanceId() < a->InstanceId())) {
    std::swap(a, b);
    std::swap(fa, fb);
    std::swap(ia, ib);
  }
  // A collider destroyed this frame leaves its pairs at the next step, while it still exists.
  if (a->IsDestroyPending() || b->IsDestroyPending()) return;
  b2Body* ba = fa->GetBody();
  b2Body* bb = fb->GetBody();
  if (ba == bb || !InWorld(ba) || !InWorld(bb)) return;
  if (ba->GetType() == b2_staticBody && bb->GetType() == b2_staticBody) return;
  if (!LayersCollide(a->gameObject->layer, b->gameObject->layer)) return;
  uint64_t idA = a->InstanceId(), idB = b->InstanceId();
  scratchCandidates_.push_back({std::min(idA, idB), std::max(idA, idB), fa, ia, fb, ib});
}

namespace {
// Exact boxes further apart than this cannot pass Box2D's overlap test (which allows a gap of
// 10 b2_epsilon), so the distance test can be skipped. Metres.
constexpr float kSurelyApart = 1e-3f;

// Depth at which a point counts as surely inside a shape. Metres: far above the error of Box2D's
// distance test, which besides counts polygons as overlapping up to twice their skin apart.
constexpr float kSurelyInside = 1e-3f;

// Whether `p` lies at least kSurelyInside inside the shape (a polygon's core without its skin);
// false where unsure, and for edges and chains.
bool SurelyContains(const b2Shape* shape, const b2Transform& xf, b2Vec2 p) {
  if (shape->GetType() == b2Shape::e_circle) {
    auto* circle = static_cast<const b2CircleShape*>(shape);
    float r = circle->m_radius - kSurelyInside;
    b2Vec2 d = p - b2Mul(xf, circle->m_p);
    return r > 0 && b2Dot(d, d) < r * r;
  }
  if (shape->GetType() != b2Shape::e_polygon) return false;
  auto* polygon = static_cast<const b2PolygonShape*>(shape);
  b2Vec2 q = b2MulT(xf, p);
  for (int32 i = 0; i < polygon->m_count; ++i)
    if (b2Dot(polygon->m_normals[i], q - polygon->m_vertices[i]) > -kSurelyInside) return false;
  return true;
}

// Box2D's overlap test, answered without it where the exact boxes settle it: far apart, or a point
// (the middle of where the boxes meet) deep inside both shapes, where its answer is surely yes.
bool TriggerShapesOverlap(b2Fixture* fa, int32 ia, b2Fixture* fb, int32 ib) {
  const b2Transform& xa = fa->GetBody()->GetTransform();
  const b2Transform& xb = fb->GetBody()->GetTransform();
  b2AABB boxA, boxB;
  fa->GetShape()->ComputeAABB(&boxA, xa, ia);
  fb->GetShape()->ComputeAABB(&boxB, xb, ib);
  if (boxB.lowerBound.x - boxA.upperBound.x > kSurelyApart ||
      boxA.lowerBound.x - boxB.upperBound.x > kSurelyApart ||
      boxB.lowerBound.y - boxA.upperBound.y > kSurelyApart ||
      boxA.lowerBound.y - boxB.upperBound.y > kSurelyApart)
    return false;
  b2Vec2 lower = b2Max(boxA.lowerBound, boxB.lowerBound);
  b2Vec2 upper = b2Min(boxA.upperBound, boxB.upperBound);
  b2Vec2 middle = 0.5f * (lower + upper);
  if (lower.x < upper.x && lower.y < upper.y && SurelyContains(fa->GetShape(), xa, middle) &&
      SurelyContains(fb->GetShape(), xb, middle))
    return true;
  return b2TestOverlap(fa->GetShape(), ia, fb->GetShape(), ib, xa, xb);
}
}  // namespace

namespace {
// Fixtures near a kinematic body's fixture that sit on static or kinematic bodies.
struct KinematicQuery final : b2QueryCallback {
  b2Fixture* fixture = nullptr;
  int32 child = 0;
  std::vector<std::pair<b2Fixture*, int32>>* out = nullptr;
  bool ReportFixture(b2Fixture* g) override {
    if (g->GetBody()->GetType() == b2_dynamicBody || g->GetBody() == fixture->GetBody()) return true;
    if (!fixture->IsSensor() && !g->IsSensor()) return true;
    for (int32 i = 0; i < g->GetShape()->GetChildCount(); ++i) out->push_back({g, i});
    return true;
  }
};
}  // namespace

void PhysicsModule::FindTriggerPairs(std::vector<TriggerPair>& out) {
  out.clear();
  scratchCandidates_.clear();
  for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor())
      AddTriggerCandidate(fa, c->GetChildIndexA(), fb, c->GetChildIndexB());
  }
  KinematicQuery q;
  q.out = &scratchNear_;
  for (Rigidbody2D* rb : bodies_) {
    b2Body* body = rb->body_;
    if (!body || body->GetType() != b2_kinematicBody || !body->IsEnabled()) continue;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      q.fixture = f;
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
        q.child = i;
        scratchNear_.clear();
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body->GetTransform(), i);
        world_->QueryAABB(&q, box);
        for (auto& [g, j] : scratchNear_) AddTriggerCandidate(f, i, g, j);
      }
    }
  }
  // Bodies off the tree: their boxes (made once) query the broad phase straight, each proxy met
  // proposing its own child (a child's shape lies inside its box), and feed the sweep.
  struct NearOffTree {
    PhysicsModule* module;
    const b2BroadPhase* broadPhase;
    b2Fixture* fixture;
    int32 child;
    bool QueryCallback(int32 proxyId) {
      auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
      if (proxy->fixture->GetBody() != fixture->GetBody())
        module->AddTriggerCandidate(fixture, child, proxy->fixture, proxy->childIndex);
      return true;
    }
  };
  NearOffTree near{this, &world_->GetContactManager().m_broadPhase, nullptr, 0};
  std::vector<OffTreeBox>& boxes = scratchOffTree_;
  boxes.clear();
  for (Rigidbody2D* rb : offTree_) {
    b2Body* body = rb->body_;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
        OffTreeBox b;
        f->GetShape()->ComputeAABB(&b.box, body->GetTransform(), i);
        b.fixture = f;
        b.child = i;
        boxes.push_back(b);
        near.fixture = f;
        near.child = i;
        near.broadPhase->Query(&near, b.box);
      }
  }
  AddOffTreeCandidates();
  for (b2Joint* j = world_->GetJointList(); j; j = j->GetNext()) {
    if (j->GetCollideConnected()) continue;
    for (b2Fixture* fa = j->GetBodyA()->GetFixtureList(); fa; fa = fa->GetNext())
      for (b2Fixture* fb = j->GetBodyB()->GetFixtureList(); fb; fb = fb->GetNext()) {
        if (!fa->IsSensor() && !fb->IsSensor()) continue;
        for (int32 ia = 0; ia < fa->GetShape()->GetChildCount(); ++ia)
          for (int32 ib = 0; ib < fb->GetShape()->GetChildCount(); ++ib) AddTriggerCandidate(fa, ia, fb, ib);
      }
  }
  std::vector<TriggerCandidate>& cands = scratchCandidates_;
  std::sort(cands.begin(), cands.end(), [](const TriggerCandidate& x, const TriggerCandidate& y) {
    return std::tie(x.a, x.b) < std::tie(y.a, y.b);
  });
  for (size_t i = 0; i < cands.size();) {
    size_t end = i;
    while (end < cands.size() && cands[end].a == cands[i].a && cands[end].b == cands[i].b) ++end;
    for (size_t k = i; k < end; ++k) {
      const TriggerCandidate& c = cands[k];
      if (!TriggerShapesOverlap(c.fa, c.ia, c.fb, c.ib)) continue;
      Collider2D* ca = ColliderOf(c.fa);
      Collider2D* cb = ColliderOf(c.fb);
      if (ca->InstanceId() > cb->InstanceId()) std::swap(ca, cb);
      TriggerPair p;
      p.a = c.a;
      p.b = c.b;
      p.foundA = ca;
      p.foundB = cb;
      out.push_back(std::move(p));
      break;
    }
    i = end;
  }
}

// Off-tree fixtures against each other: a sweep along x over their exact boxes, widened by the
// gap Box2D's overlap test still counts as touching, so that every pair the exact test would pass
// is proposed (the tree's fattened boxes gave a superset of the same).
void PhysicsModule::AddOffTreeCandidates() {
  std::vector<OffTreeBox>& boxes = scratchOffTree_;
  if (boxes.size() < 2) return;
  std::sort(boxes.begin(), boxes.end(),
            [](const OffTreeBox& x, const OffTreeBox& y) { return x.box.lowerBound.x < y.box.lowerBound.x; });
  for (size_t i = 0; i < boxes.size(); ++i) {
    const b2AABB& a = boxes[i].box;
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const b2AABB& b = boxes[j].box;
      if (b.lowerBound.x - a.upperBound.x > kSurelyApart) break;
      if (b.lowerBound.y - a.upperBound.y > kSurelyApart || a.lowerBound.y - b.upperBound.y > kSurelyApart)
        continue;
      AddTriggerCandidate(boxes[i].fixture, boxes[i].child, boxes[j].fixture, boxes[j].child);
    }
  }
}

PhysicsModule::TriggerPair* PhysicsModule::FindTrigger(Key k) {
  auto it = std::lower_bound(triggers_.begin(), triggers_.end(), k, [](const TriggerPair& p, const Key& key) {
    return std::tie(p.a, p.b) < std::tie(key.first, key.second);
  });
  if (it == triggers_.end() || it->a != k.first || it->b != k.second) return nullptr;
  return &*it;
}

// A recipient list of the pool for the length of one delivery.
class PhysicsModule::RecipientList {
 public:
  explicit RecipientList(PhysicsModule& m) : module_(m) {
    if (m.recipientDepth_ == m.recipientLists_.size()) m.recipientLists_.emplace_back();
    list_ = &m.recipientLists_[m.recipientDepth_++];
  }
  ~RecipientList() { --module_.recipientDepth_; }
  RecipientList(const RecipientList&) = delete;
  RecipientList& operator=(const RecipientList&) = delete;
  std::vector<Component*>& operator*() { return *list_; }

 private:
  PhysicsModule& module_;
  std::vector<Component*>* list_;
};

namespace {
// Components that receive the calls of a collider: its object's and, when its body sits on an
// ancestor, that object's too.
void Recipients(Collider2D* self, std::vector<Component*>& out) {
  out.clear();
  auto add = [&](GameObject* go) {
    if (!go->ActiveInHierarchy() || go->IsDestroyPending()) return;
    for (auto& c : go->Components()) out.push_back(c.get());
  };
  add(self->gameObject);
  if (Rigidbody2D* rb = self->AttachedRigidbody())
    if (rb->gameObject != self->gameObject) add(rb->gameObject);
}
bool Receives(const Component* c) {
  return c->IsActiveAndEnabled() && !c->IsDestroyPending();
}
}  // namespace

void PhysicsModule::SendTrigger(TriggerEvent event, Collider2D* self, Collider2D* other) {
  RecipientList pooled(*this);
  std::vector<Component*>& list = *pooled;
  Recipients(self, list);
  for (Component* c : list) {
    if (!Receives(c)) continue;
    switch (event) {
      case TriggerEvent::Enter:
        c->OnTriggerEnter2D(*other);
        break;
      case TriggerEvent::Stay:
        c->OnTriggerStay2D(*other);
        break;
      case TriggerEvent::Exit:
        c->OnTriggerExit2D(*other);
        break;
    }
  }
}

void PhysicsModule::DeliverTriggers(std::vector<TriggerPair>& current) {
  std::vector<TriggerPair>& exits = scratchExits_;
  exits.clear();
  {
    size_t i = 0, j = 0;
    while (i < triggers_.size() || j < current.size()) {
      if (j == current.size() || (i < triggers_.size() && std::tie(triggers_[i].a, triggers_[i].b) <
                                                              std::tie(current[j].a, current[j].b))) {
        if (triggers_[i].enteredA || triggers_[i].enteredB) exits.push_back(std::move(triggers_[i]));
        ++i;
      } else if (i == triggers_.size() ||
                 std::tie(current[j].a, current[j].b) < std::tie(triggers_[i].a, triggers_[i].b)) {
        current[j].ca = current[j].foundA;
        current[j].cb = current[j].foundB;
        ++j;
      } else {
        // The same ids are the same colliders: the pair keeps its handles.
        current[j].ca = std::move(triggers_[i].ca);
        current[j].cb = std::move(triggers_[i].cb);
        current[j].enteredA = triggers_[i].enteredA;
        current[j].enteredB = triggers_[i].enteredB;
        ++i;
        ++j;
      }
    }
  }
  // `current` keeps its room for the next step.
  std::swap(triggers_, current);
  ++triggerEdits_;
  current.clear();
  for (TriggerPair& p : exits) SendTriggerExit(p);
  std::vector<Key>& keys = scratchKeys_;
  keys.clear();
  for (const TriggerPair& p : triggers_) keys.push_back({p.a, p.b});
  // A handler may end the pair (or this very pair) at any call, so each call looks the pair up
  // again; while no pair has been removed, the i-th key is still the i-th pair.
  const uint64_t edits = triggerEdits_;
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key& k = keys[i];
    auto find = [&]() -> TriggerPair* { return triggerEdits_ == edits ? &triggers_[i] : FindTrigger(k); };
    TriggerPair* p = find();
    if (!p) continue;
    Collider2D* a = p->ca.Get();
    Collider2D* b = p->cb.Get();
    if (!a || !b) continue;
    if (!p->enteredA) {
      p->enteredA = true;
      SendTrigger(TriggerEvent::Enter, a, b);
    }
    if ((p = find()) && !p->enteredB) {
      p->enteredB = true;
      SendTrigger(TriggerEvent::Enter, b, a);
    }
    if (find()) SendTrigger(TriggerEvent::Stay, a, b);
    if (find()) SendTrigger(TriggerEvent::Stay, b, a);
  }
}

void PhysicsModule::SendTriggerExit(const TriggerPair& p) {
  Collider2D* a = p.ca.Get();
  Collider2D* b = p.cb.Get();
  if (!a || !b) return;
  if (p.enteredA) SendTrigger(TriggerEvent::Exit, a, b);
  if (p.enteredB) SendTrigger(TriggerEvent::Exit, b, a);
}

void PhysicsModule::SendCollisionExit(ContactPair& p) {
  Collider2D* a = p.ca.Get();
  Collider2D* b = p.cb.Get();
  if (!a || !b) return;
  p.points.clear();
  if (p.enteredA) SendCollision(false, a, b, p, true);
  if (p.enteredB) SendCollision(false, b, a, p, false);
}

void PhysicsModule::ExitAllPairs(Collider2D* c) {
  uint64_t id = c->InstanceId();
  ++triggerEdits_;
  std::vector<TriggerPair> gone;
  for (auto it = triggers_.begin(); it != triggers_.end();) {
    if (it->a == id || it->b == id) {
      if (it->enteredA || it->enteredB) gone.push_back(*it);
      it = triggers_.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<ContactPair> ended;
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    if (it->first.first == id || it->first.second == id) {
      if (it->second.enteredA || it->second.enteredB) ended.push_back(it->second);
      it = contacts_.erase(it);
    } else {
      ++it;
    }
  }
  for (TriggerPair& p : gone) SendTriggerExit(p);
  for (ContactPair& p : ended) SendCollisionExit(p);
}

// ---- contacts

void PhysicsModule::BeginContact(b2Contact* contact) {
  if (IsSensorContact(contact)) return;  // trigger pairs are found after the step
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b || a == b) return;
  bool swapped = a->InstanceId() > b->InstanceId();
  if (swapped) std::swap(a, b);
  Key key{a->InstanceId(), b->InstanceId()};
  ContactPair& p = contacts_[key];
  if (!p.ca) {
    p.ca = a;
    p.cb = b;
  }
  if (++p.touching == 1 && !p.enteredA && !p.enteredB) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    b2Vec2 n = swapped ? -wm.normal : wm.normal;
    p.points.clear();
    int count = contact->GetManifold()->pointCount;
    for (int i = 0; i < count; ++i) p.points.push_back({{wm.points[i].x, wm.points[i].y}, {n.x, n.y}});
    b2Body* ba = (swapped ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
    b2Body* bb = (swapped ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
    b2Vec2 at = count > 0 ? wm.points[0] : ba->GetWorldCenter();
    b2Vec2 rv = bb->GetLinearVelocityFromWorldPoint(at) - ba->GetLinearVelocityFromWorldPoint(at);
    p.relativeVelocity = {rv.x, rv.y};
  }
  contactChanges_.push_back(key);
}

void PhysicsModule::EndContact(b2Contact* contact) {
  if (IsSensorContact(contact)) return;
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  if (a->InstanceId() > b->InstanceId()) std::swap(a, b);
  Key key{a->InstanceId(), b->InstanceId()};
  auto it = contacts_.find(key);
  if (it == contacts_.end()) return;
  if (it->second.touching > 0) --it->second.touching;
  contactChanges_.push_back(key);
}

void PhysicsModule::SendCollision(bool enter, Collider2D* self, Collider2D* other, const ContactPair& p,
                                  bool selfIsA) {
  Collision2D col;
  col.collider = other;
  col.otherCollider = self;
  col.gameObject = other->gameObject;
  col.rigidbody = other->AttachedRigidbody();
  col.otherRigidbody = self->AttachedRigidbody();
  col.relativeVelocity = selfIsA ? p.relativeVelocity : -p.relativeVelocity;
  if (enter)
    for (const ContactPoint2D& cp : p.points)
      col.contacts.push_back({cp.point, selfIsA ? -cp.normal : cp.normal});
  RecipientList pooled(*this);
  std::vector<Component*>& list = *pooled;
  Recipients(self, list);
  for (Component* c : list) {
    if (!Receives(c)) continue;
    if (enter)
      c->OnCollisionEnter2D(col);
    else
      c->OnCollisionExit2D(col);
  }
}

void PhysicsModule::DeliverContacts() {
  if (contactChanges_.empty()) return;
  // The lists are kept buffers; handlers may add changes, which wait for the next step.
  std::vector<Key>& changes = scratchChanges_;
  changes.clear();
  std::swap(changes, contactChanges_);
  std::sort(changes.begin(), changes.end());
  changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
  std::vector<ContactPair>& exits = scratchContactExits_;
  exits.clear();
  std::vector<Key>& enters = scratchEnters_;
  enters.clear();
  for (const Key& k : changes) {
    auto it = contacts_.find(k);
    if (it == contacts_.end()) continue;
    ContactPair& p = it->second;
    bool entered = p.enteredA || p.enteredB;
    if (p.touching > 0) {
      if (!entered) enters.push_back(k);
    } else {
      if (entered) exits.push_back(p);
      contacts_.erase(it);
    }
  }
  for (ContactPair& p : exits) SendCollisionExit(p);
  for (const Key& k : enters) {
    auto it = contacts_.find(k);
    if (it == contacts_.end() || it->second.enteredA || it->second.touching == 0) continue;
    it->second.enteredA = true;
    ContactPair copy = it->second;
    Collider2D* a = copy.ca.Get();
    Collider2D* b = copy.cb.Get();
    if (!a || !b) continue;
    SendCollision(true, a, b, copy, true);
    it = contacts_.find(k);  // a handler may have ended it
    if (it == contacts_.end()) continue;
    it->second.enteredB = true;
    SendCollision(true, b, a, copy, false);
  }
}

// ---- joints

void PhysicsModule::AddJoint(Joint2D* j) {
  if (j->live_) return;
  j->live_ = true;
  joints_.push_back(j);
  TryCreateJoint(j);
}

void PhysicsModule::RemoveJoint(Joint2D* j) {
  if (!j->live_) return;
  DestroyJoint(j);
  j->live_ = false;
  joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
}

void PhysicsModule::DestroyJoint(Joint2D* j) {
  if (j->joint_) {
    b2Joint* joint = j->joint_;
    b2Body* bodies[] = {joint->GetBodyA(), joint->GetBodyB()};
    bool forbade = !joint->GetCollideConnected();
    world_->DestroyJoint(joint);
    // Box2D pairs the freed bodies only once a proxy moves out of its fattened box, so trigger
    // pairs between them would lapse meanwhile: touching the sensors' proxies pairs them at the
    // next step. Only sensors, so solid contacts come exactly as they did.
    if (forbade)
      for (b2Body* b : bodies)
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
          if (f->IsSensor()) f->Refilter();
  }
  j->joint_ = nullptr;
}

void PhysicsModule::TryCreateJoint(Joint2D* j) {
  if (!j->live_ || j->joint_) return;
  Rigidbody2D* own = j->GetComponent<Rigidbody2D>();
  if (!own) {
    if (!j->warned_) Log::Error(Where(j) + ": needs a Rigidbody2D on its object; the joint does nothing");
    j->warned_ = true;
    return;
  }
  if (!own->body_) return;
  Rigidbody2D* other = j->connectedBody.Get();
  if (other == own) {
    if (!j->warned_) Log::Error(Where(j) + ": connectedBody is its own body; the joint does nothing");
    j->warned_ = true;
    return;
  }
  if (other && !other->body_) return;
  j->warned_ = false;
  SyncBody(own);
  if (other) SyncBody(other);
  b2Body* ob = other ? other->body_ : ground_;
  Vec2 worldA = j->transform->TransformPoint(j->anchor_).XY();
  Vec2 worldB;
  if (j->autoConnectedAnchor_) {
    worldB = worldA;
    j->connectedAnchor_ = other ? other->transform->InverseTransformPoint(worldA).XY() : worldA;
  } else {
    worldB = other ? other->transform->TransformPoint(j->connectedAnchor_).XY() : j->connectedAnchor_;
  }
  if (!Finite(worldA, worldB)) {
    if (!j->warned_) Log::Error(Where(j) + ": the anchors are not finite numbers; the joint does nothing");
    j->warned_ = true;
    return;
  }
  b2Vec2 la = own->body_->GetLocalPoint({worldA.x, worldA.y});
  b2Vec2 lb = ob->GetLocalPoint({worldB.x, worldB.y});
  j->joint_ = j->Create(*this, own->body_, ob, {la.x, la.y}, {lb.x, lb.y});
  if (j->joint_) j->joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(j);
  j->builtWith_ = other;
  j->builtWithWorld_ = other == nullptr;
}

void PhysicsModule::JointGoodbye(b2Joint* joint) {
  auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer);
  if (j && j->joint_ == joint) j->joint_ = nullptr;
}

// ---- debug drawing

std::vector<DebugShape> PhysicsModule::DebugShapes() const {
  std::vector<DebugShape> out;
  for (const Collider2D* c : colliders_) {
    if (!c->body_) continue;
    const b2Transform& xf = c->body_->GetTransform();
    for (const b2Fixture* f : c->fixtures_) {
      DebugShape s;
      s.kind = c->isTrigger_ ? DebugShapeKind::Trigger : DebugShapeKind::Collider;
      const b2Shape* shape = f->GetShape();
      if (shape->GetType() == b2Shape::e_circle) {
        auto* circle = static_cast<const b2CircleShape*>(shape);
        b2Vec2 centre = b2Mul(xf, circle->m_p);
        for (int i = 0; i < 24; ++i) {
          float a = static_cast<float>(i) / 24.0f * 2.0f * Mathf::PI;
          s.points.push_back(
              {centre.x + circle->m_radius * std::cos(a), centre.y + circle->m_radius * std::sin(a)});
        }
      } else if (shape->GetType() == b2Shape::e_polygon) {
        auto* poly = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < poly->m_count; ++i) {
          b2Vec2 p = b2Mul(xf, poly->m_vertices[i]);
          s.points.push_back({p.x, p.y});
        }
      } else if (shape->GetType() == b2Shape::e_edge) {
        auto* edge = static_cast<const b2EdgeShape*>(shape);
        b2Vec2 p1 = b2Mul(xf, edge->m_vertex1), p2 = b2Mul(xf, edge->m_vertex2);
        s.points = {{p1.x, p1.y}, {p2.x, p2.y}};
        s.closed = false;
      }
      out.push_back(std::move(s));
    }
  }
  for (const Joint2D* j : joints_) {
    if (!j->joint_) continue;
    b2Vec2 a = j->joint_->GetAnchorA(), b = j->joint_->GetAnchorB();
    b2Vec2 ca = j->joint_->GetBodyA()->GetPosition(), cb = j->joint_->GetBodyB()->GetPosition();
    DebugShape s;
    s.kind = DebugShapeKind::Joint;
    s.closed = false;
    s.points = {{ca.x, ca.y}, {a.x, a.y}, {b.x, b.y}, {cb.x, cb.y}};
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace vw
