#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace vw {

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  Transform* const transform;

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool CompareTag(const std::string& t) const { return tag == t; }
  // The object's path from its root, names joined by '/'.
  std::string Path() const;

  template <typename T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
  }
  Component* AddComponent(const TypeInfo& type);

  template <typename T>
  T* GetComponent() const {
    return static_cast<T*>(GetComponent(T::StaticType()));
  }
  Component* GetComponent(const TypeInfo& type) const;
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (c->Type().IsA(T::StaticType())) out.push_back(static_cast<T*>(c.get()));
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
  }
  Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(T::StaticType(), includeInactive,
                      [&](Component* c) { out.push_back(static_cast<T*>(c)); });
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    return static_cast<T*>(GetComponentInParent(T::StaticType()));
  }
  Component* GetComponentInParent(const TypeInfo& type) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Scene look-ups see only objects active in the hierarchy.
  static GameObject* Find(const std::string& nameOrPath);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

  bool IsPersistent() const { return persistent_; }
  bool IsInScene() const { return inScene_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class SceneBuilder;
  // Makes a component of `type` and attaches it, telling nobody: the one place components are
  // made. The Transform asked for is the object's own; null for a type that cannot be made.
  Component* CreateComponent(const TypeInfo& type);
  void CollectInChildren(const TypeInfo& type, bool includeInactive,
                         const std::function<void(Component*)>& fn) const;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  bool inScene_ = false;      // built and committed; staged objects are invisible to look-ups
  bool rootLeaving_ = false;  // still listed as a root until the destroy batch sweeps the list
};

template <typename T>
T* Component::GetComponent() const {
  return gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return gameObject->GetComponentInParent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
  return gameObject->GetComponents<T>();
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace vw
