#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vw {

// Position, rotation and scale, local to the parent. World values compose through the parents.
class Transform final : public Component {
 public:
  const TypeInfo& Type() const override;
  static const TypeInfo& StaticType();

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
  Vec3 LossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q);

  void Translate(Vec3 delta) { SetPosition(Position() + delta); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }

  Transform* Parent() const { return parent_; }
  Transform* Root();
  // keepWorld keeps the world pose; otherwise the local values stay as they are.
  void SetParent(Transform* parent, bool keepWorld = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Transform* other) const;
  // A descendant by name, or by a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

  // Grows on every change of this transform or one of its ancestors; bodies use it to notice code
  // that moved them.
  uint64_t Version() const;
  // Grows on every change of the rotation or scale of this transform or one of its ancestors, but
  // not on moves: while it and HierarchyEpoch() hold, the 3x3 part of the world matrix and the
  // world rotation keep their bits (they never read a position).
  uint64_t LinearVersion() const;
  // Grows whenever any parent link anywhere changes.
  static uint64_t HierarchyEpoch() { return hierarchyEpoch_; }
  // The latest version handed to any transform: unchanged means no transform anywhere moved.
  static uint64_t Clock();
  // A full local-to-world matrix, row-major 3x4.
  void LocalToWorld(float m[12]) const;

  // Drawing only: a body that interpolates between physics steps shifts where it and everything
  // under it are drawn and followed by cameras, by a turn about `pivot` then a move. The
  // simulation never reads these, and setting them leaves Version alone.
  void SetRenderShift(Vec2 shift, float turnDegrees, Vec2 pivot);
  void ClearRenderShift() { hasRenderShift_ = false; }
  bool HasRenderShift() const { return hasRenderShift_; }
  // The drawn counterparts of LocalToWorld and Position (the same while nothing is shifted).
  void RenderLocalToWorld(float m[12]) const;
  Vec3 RenderPosition() const;

 private:
  friend class Engine;
  friend class GameObject;
  void Touch() { ++version_; }
  // Every parent link written outside SetParent passes through here, so cached world values drop.
  static void HierarchyChanged() { ++hierarchyEpoch_; }
  // The local-to-world matrix, composed again only after this transform, an ancestor or the
  // hierarchy changed. It is the very result Compose gives, so reading it changes no number.
  const float* World() const;
  Quat WorldRotation() const;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 1;
  uint64_t linearVersion_ = 1;  // the version_ of the last change of rotation or scale
  bool hasRenderShift_ = false;
  float renderShift_[12] = {};  // a world-space 3x4 matrix, like LocalToWorld
  // Caches of World(), valid for one Version(), and of Rotation(), valid for one LinearVersion(),
  // each in one hierarchy epoch.
  mutable float world_[12] = {};
  mutable uint64_t worldVersion_ = 0;
  mutable uint64_t worldEpoch_ = 0;
  mutable float inverse_[9] = {};  // of world_'s 3x3 part, for InverseTransformPoint
  mutable bool inverseReady_ = false;
  mutable bool inverseOk_ = false;
  mutable Quat rotation_;
  mutable uint64_t rotationVersion_ = 0;
  mutable uint64_t rotationEpoch_ = 0;
  static inline uint64_t hierarchyEpoch_ = 1;
};

}  // namespace vw
