// Object, Component, Behaviour, GameObject and Transform.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace vw {

namespace {
// Counting starts at 1, so no object gets id 0.
uint64_t g_nextInstanceId = 1;
// One clock for all transforms: each change takes a fresh, higher value. The highest stamp along a
// parent chain therefore rises when any link of it changes.
uint64_t g_transformClock = 1;
}  // namespace

Object::Object() : life_(std::make_shared<ObjectLife>()), instanceId_(g_nextInstanceId++) {
  life_->object = this;
}
// Handles share the life record, not the object, so clearing its pointer here turns them null
// while the record lives on until the last handle lets go.
Object::~Object() {
  life_->End();
}

// ---- Component

static TypeInfo MakeRootType(const char* name, const TypeInfo* base) {
  TypeInfo t;
  t.name = name;
  t.base = base;
  return t;
}

// Built on first call, so it is ready whatever the order in which static data is initialised;
// Behaviour and Transform rely on that for their base pointer.
const TypeInfo& Component::StaticType() {
  static TypeInfo info = MakeRootType("Component", nullptr);
  return info;
}

Component::~Component() = default;

// Reads a stored flag instead of walking the hierarchy.
bool Component::IsActiveAndEnabled() const {
  return liveEnabled_;
}
const std::string& Component::Name() const {
  return gameObject->name;
}
const std::string& Component::Tag() const {
  return gameObject->tag;
}
bool Component::CompareTag(const std::string& tag) const {
  return gameObject->tag == tag;
}

// The coroutine is started under this component as its owner, which is how StopAllCoroutines can
// later stop them together.
Coroutine Component::StartCoroutine(Routine routine) {
  return Engine::Get().Start(this, std::move(routine));
}
void Component::StopCoroutine(Coroutine routine) {
  Engine::Get().Stop(routine);
}
void Component::StopAllCoroutines() {
  Engine::Get().StopAll(this);
}

const TypeInfo& Behaviour::StaticType() {
  static TypeInfo info = MakeRootType("Behaviour", &Component::StaticType());
  return info;
}

// Setting the same value again returns early, so the engine hears only of real changes. Outside a
// scene just the flag is stored.
void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (gameObject && gameObject->IsInScene() && Engine::Exists()) Engine::Get().OnEnabledChanged(this);
}

// ---- Transform

const TypeInfo& Transform::StaticType() {
  static TypeInfo info = MakeRootType("Transform", &Component::StaticType());
  return info;
}
const TypeInfo& Transform::Type() const {
  return StaticType();
}

static void Compose(const Transform* t, float m[12]);

void Transform::LocalToWorld(float m[12]) const {
  const float* w = World();
  std::copy(w, w + 12, m);
}

// Fills a 3x4 row-major matrix: rotation times scale in the first three columns, position in
// entries 3, 7 and 11. The formula holds only for a unit quaternion.
static void LocalMatrix(Vec3 p, Quat q, Vec3 s, float m[12]) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  float r[9] = {1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy), 2 * (xy + wz),    1 - 2 * (xx + zz),
                2 * (yz - wx),     2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)};
  for (int row = 0; row < 3; ++row) {
    // Scaling whole columns makes the scale act before the rotation.
    m[row * 4 + 0] = r[row * 3 + 0] * s.x;
    m[row * 4 + 1] = r[row * 3 + 1] * s.y;
    m[row * 4 + 2] = r[row * 3 + 2] * s.z;
  }
  m[3] = p.x;
  m[7] = p.y;
  m[11] = p.z;
}

// Treats both inputs as having a fourth row of 0, 0, 0, 1, so only the last column picks up the
// translation of a.
static void Multiply(const float a[12], const float b[12], float out[12]) {
  // The result is gathered here first because callers pass the same array as b and out.
  float r[12];
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      float v =
          a[row * 4 + 0] * b[0 * 4 + col] + a[row * 4 + 1] * b[1 * 4 + col] + a[row * 4 + 2] * b[2 * 4 + col];
      if (col == 3) v += a[row * 4 + 3];
      r[row * 4 + col] = v;
    }
  }
  std::copy(r, r + 12, out);
}

// Works from the transform up to its root, putting each parent's matrix on the left, so a point
// passes through the local matrix first.
static void Compose(const Transform* t, float m[12]) {
  LocalMatrix(t->LocalPosition(), t->LocalRotation(), t->LocalScale(), m);
  for (const Transform* p = t->Parent(); p; p = p->Parent()) {
    float pm[12];
    LocalMatrix(p->LocalPosition(), p->LocalRotation(), p->LocalScale(), pm);
    Multiply(pm, m, m);
  }
}

// Composes again only when a stamp in the chain or the hierarchy epoch differs from the one
// cached. The pointer refers to the cache itself, so its contents change with a later recompute;
// LocalToWorld gives a copy.
const float* Transform::World() const {
  uint64_t v = Version();
  if (v != worldVersion_ || worldEpoch_ != hierarchyEpoch_) {
    Compose(this, world_);
    inverseReady_ = false;
    worldVersion_ = v;
    worldEpoch_ = hierarchyEpoch_;
  }
  return world_;
}

static Vec3 Apply(const float m[12], Vec3 v) {
  return {m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3], m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7],
          m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11]};
}

// The inverse of a matrix's 3x3 part; false when it is (nearly) singular.
static bool Invert3(const float m[12], float inv[9]) {
  float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
  float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // The determinant is the product of the scales, so a zero on one axis is refused, and so is a
  // uniform scale of 0.00005 (1.25e-13).
  if (std::fabs(det) < 1e-12f) return false;
  const float r[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                      (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                      (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
  std::copy(r, r + 9, inv);
  return true;
}

// Leaves linearVersion_ alone, so moving an object does not make cached world rotations stale.
void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  version_ = ++g_transformClock;
}
void Transform::SetLocalRotation(Quat q) {
  // Kept at unit length because LocalMatrix and Inverse depend on it.
  localRotation_ = q.Normalized();
  version_ = linearVersion_ = ++g_transformClock;
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  version_ = linearVersion_ = ++g_transformClock;
}

Vec3 Transform::Position() const {
  if (!parent_) return localPosition_;
  return parent_->TransformPoint(localPosition_);
}

// The parent's inverse turns the world point into a local one. When the parent's matrix cannot be
// inverted, the local position becomes zero.
void Transform::SetPosition(Vec3 p) {
  if (!parent_) return SetLocalPosition(p);
  SetLocalPosition(parent_->InverseTransformPoint(p));
}

// Watches LinearVersion rather than Version, so plain movement anywhere in the chain costs no new
// product. A root needs no cache.
Quat Transform::Rotation() const {
  if (!parent_) return localRotation_;
  uint64_t v = LinearVersion();
  if (v != rotationVersion_ || rotationEpoch_ != hierarchyEpoch_) {
    rotation_ = WorldRotation();
    rotationVersion_ = v;
    rotationEpoch_ = hierarchyEpoch_;
  }
  return rotation_;
}

Quat Transform::WorldRotation() const {
  Quat q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return q;
}

void Transform::SetRotation(Quat q) {
  if (!parent_) return SetLocalRotation(q);
  // World rotation is parent * local, so the local part is the parent's inverse times q.
  SetLocalRotation(parent_->Rotation().Inverse() * q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

// Multiplies scales axis by axis and ignores rotation, so it is exact only when the axes line up.
// A child turned 90 degrees under a parent scaled (2, 1, 1) still reports x = 2, although its own
// x axis is not stretched.
Vec3 Transform::LossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = Vec3::Scale(s, t->localScale_);
  return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return Apply(World(), local);
}

// Undoes TransformPoint: takes off the translation, then applies the inverse 3x3 part, which is
// worked out on first need. A matrix that cannot be inverted gives zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const float* m = World();
  // World() drops the inverse whenever it composes again.
  if (!inverseReady_) {
    inverseOk_ = Invert3(m, inverse_);
    inverseReady_ = true;
  }
  if (!inverseOk_) return Vec3::Zero();
  const float* inv = inverse_;
  Vec3 v{world.x - m[3], world.y - m[7], world.z - m[11]};
  return {inv[0] * v.x + inv[1] * v.y + inv[2] * v.z, inv[3] * v.x + inv[4] * v.y + inv[5] * v.z,
          inv[6] * v.x + inv[7] * v.y + inv[8] * v.z};
}

// Stores a world-space offset for drawing only; position, rotation and version stamps stay as they
// are. For a turn of 90 about pivot (1, 0) with no shift, the translation is (1, -1), so the point
// (2, 0) goes to (1, 1).
void Transform::SetRenderShift(Vec2 shift, float turnDegrees, Vec2 pivot) {
  float c = std::cos(turnDegrees * Mathf::Deg2Rad), s = std::sin(turnDegrees * Mathf::Deg2Rad);
  // p -> pivot + R (p - pivot) + shift
  float m[12] = {c, -s, 0, pivot.x + shift.x - (c * pivot.x - s * pivot.y),
                 s, c,  0, pivot.y + shift.y - (s * pivot.x + c * pivot.y),
                 0, 0,  1, 0};
  std::copy(m, m + 12, renderShift_);
  hasRenderShift_ = true;
}

void Transform::RenderLocalToWorld(float m[12]) const {
  LocalToWorld(m);
  // The nearest shifted transform up the chain moves the whole subtree it heads.
  for (const Transform* t = this; t; t = t->parent_)
    if (t->hasRenderShift_) {
      // Multiplied on the left because the shift acts on world coordinates. The search stops here,
      // so shifts further up are not added.
      Multiply(t->renderShift_, m, m);
      return;
    }
}

// Picks the same shift as RenderLocalToWorld, so a drawn object and its reported position agree.
Vec3 Transform::RenderPosition() const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t->hasRenderShift_) return Apply(t->renderShift_, Position());
  return Position();
}

// The highest stamp from here to the root. It walks the chain on each call, so its cost grows with
// depth.
uint64_t Transform::Version() const {
  uint64_t v = version_;
  for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->version_);
  return v;
}

// The same for changes of rotation, scale or parent, leaving out plain moves.
uint64_t Transform::LinearVersion() const {
  uint64_t v = linearVersion_;
  for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->linearVersion_);
  return v;
}

// An equal reading later means no transform was stamped in between.
uint64_t Transform::Clock() {
  return g_transformClock;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as its own child here, which is how SetParent also refuses to parent one to
// itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

// Moves the transform to the end of another parent's children, or to the root when parent is null.
// With keepWorld the local values are recomputed so that it stays in place; otherwise they are
// kept and it may jump.
void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("SetParent: " + gameObject->name + " cannot become a child of its own descendant");
    return;
  }
  Vec3 wp;
  Quat wr;
  Vec3 ws;
  // The world values must be read before parent_ changes, since they are worked out through the
  // old chain.
  if (keepWorld) {
    wp = Position();
    wr = Rotation();
    ws = LossyScale();
  }
  // Noted now because parent_ is about to be overwritten, and the engine needs to know where the
  // object came from.
  bool wasRoot = parent_ == nullptr;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  HierarchyChanged();
  if (parent_) parent_->children_.push_back(this);
  // Root bookkeeping and the active flags follow the new place in the hierarchy.
  if (gameObject->IsInScene() && Engine::Exists()) Engine::Get().OnParentChanged(gameObject, wasRoot);
  if (keepWorld) {
    if (parent_) {
      Vec3 ps = parent_->LossyScale();
      // A parent scale of about zero cannot be divided out, so the world value is used as it is.
      // Normally a world scale of 2 under a parent of 4 gives 0.5.
      auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
      localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
      localRotation_ = (parent_->Rotation().Inverse() * wr).Normalized();
      localPosition_ = parent_->InverseTransformPoint(wp);
    } else {
      localScale_ = ws;
      localRotation_ = wr;
      localPosition_ = wp;
    }
  }
  // The fields above are written directly, not through the setters, so this one stamp makes cached
  // matrices and rotations below and here recompute.
  version_ = linearVersion_ = ++g_transformClock;
}

// Roots have no parent list, so their place comes from the engine's list; without an engine, or
// when not listed there, the answer is 0.
int Transform::GetSiblingIndex() const {
  if (!parent_) {
    if (!Engine::Exists()) return 0;
    auto& roots = Engine::Get().Roots();
    auto it = std::find(roots.begin(), roots.end(), gameObject);
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Does nothing for a root. The index counts places after this transform has been taken out: moving
// A to 2 in A, B, C leaves B, C and then gives B, C, A. Values out of range go to the nearer end.
void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  // The size is one too many once this transform is taken out, and the clamp in SetSiblingIndex
  // brings it back to the end.
  SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Follows names separated by '/' down from this transform; an empty path gives the transform
// itself. At each level the first child with the name is taken and there is no going back: if two
// children are called "a" and only the second holds "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
  // SetParent removes each child from children_, so the loop needs its own copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

// ---- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)), transform(new Transform()) {
  transform->gameObject = this;
  transform->transform = transform;
  // From here the object owns its transform through the component list, as the first entry.
  components_.emplace_back(transform);
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  if (inScene_ && Engine::Exists()) {
    Engine::Get().OnActiveChanged(this);
  } else {
    // No engine will update the flag here, so it is worked out from this object and its parent.
    activeInHierarchy_ =
        activeSelf_ && (!transform->Parent() || transform->Parent()->gameObject->activeInHierarchy_);
  }
}

std::string GameObject::Path() const {
  std::string p = name;
  for (Transform* t = transform->Parent(); t; t = t->Parent()) p = t->gameObject->name + "/" + p;
  return p;
}

// Builds and stores a component without telling the engine or logging; AddComponent does both. The
// returned pointer stays owned by this object.
Component* GameObject::CreateComponent(const TypeInfo& type) {
  // An object has one transform, so asking for another returns the existing one.
  if (type.IsA(Transform::StaticType())) return transform;
  if (!type.create) return nullptr;
  std::unique_ptr<Component> c = type.create();
  // The links are set before the component is stored, so Name() and Tag() work as soon as anyone
  // can find it.
  c->gameObject = this;
  c->transform = transform;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (type.IsA(Transform::StaticType())) return transform;
  Component* c = CreateComponent(type);
  if (!c) {
    Log::Error("AddComponent: " + type.name + " cannot be created");
    return nullptr;
  }
  if (inScene_ && Engine::Exists()) Engine::Get().OnComponentAdded(c);
  return c;
}

// Looks first for a match that is not about to be destroyed, so a fresh replacement wins over the
// old one; only then does it settle for a dying one.
Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (auto& c : components_)
    if (c->Type().IsA(type) && !c->IsDestroyPending()) return c.get();
  for (auto& c : components_)
    if (c->Type().IsA(type)) return c.get();
  return nullptr;
}

// Visits this object, then its children in order, depth first. An inactive object cuts off its
// whole subtree unless includeInactive is set. The lists are walked in place, so fn must not add
// or remove components or children.
void GameObject::CollectInChildren(const TypeInfo& type, bool includeInactive,
                                   const std::function<void(Component*)>& fn) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (c->Type().IsA(type)) fn(c.get());
  for (Transform* child : transform->Children())
    child->gameObject->CollectInChildren(type, includeInactive, fn);
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
  Component* found = nullptr;
  CollectInChildren(type, includeInactive, [&](Component* c) {
    // The walk cannot be stopped early, so later matches are passed over to keep the first.
    if (!found) found = c;
  });
  return found;
}

// Starts with this object itself, so its own component wins over a parent's. Inactive objects are
// searched too.
Component* GameObject::GetComponentInParent(const TypeInfo& type) const {
  for (const Transform* t = transform; t; t = t->Parent())
    if (Component* c = t->gameObject->GetComponent(type)) return c;
  return nullptr;
}

namespace {
// A plain name is compared with the object's name, a leading '/' asks for the full path from the
// root, and another path may match the end of it.
bool Matches(const GameObject* go, const std::string& nameOrPath) {
  if (nameOrPath.find('/') == std::string::npos) return go->name == nameOrPath;
  std::string_view p = nameOrPath;
  if (!p.empty() && p.front() == '/') {
    p.remove_prefix(1);
    return go->Path() == p;
  }
  std::string path = go->Path();
  // The character before the match must be '/', so whole names are compared: "B/C" fits "A/B/C"
  // but not "A/XB/C".
  return path.size() >= p.size() && path.compare(path.size() - p.size(), p.size(), p) == 0 &&
         (path.size() == p.size() || path[path.size() - p.size() - 1] == '/');
}
}  // namespace

// Gives the first active match in the engine's visiting order, or null; inactive objects are not
// found.
GameObject* GameObject::Find(const std::string& nameOrPath) {
  GameObject* found = nullptr;
  Engine::Get().ForEachObject([&](GameObject* go) {
    if (!found && go->ActiveInHierarchy() && Matches(go, nameOrPath)) found = go;
  });
  return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  Engine::Get().ForEachObject([&](GameObject* go) {
    if (!found && go->ActiveInHierarchy() && go->tag == tag) found = go;
  });
  return found;
}

// Inactive objects are left out, and no match gives an empty list. The pointers are plain ones, so
// keep a Ref if an object may be destroyed meanwhile.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  Engine::Get().ForEachObject([&](GameObject* go) {
    if (go->ActiveInHierarchy() && go->tag == tag) out.push_back(go);
  });
  return out;
}

}  // namespace vw
