#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace vw {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
struct TypeInfo;

class Component : public Object {
 public:
  ~Component() override;

  // Set when the component is attached; valid for the component's whole life.
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;

  virtual const TypeInfo& Type() const = 0;
  static const TypeInfo& StaticType();

  // Lifecycle and messages. The engine calls them in the order of "One frame".
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Components without an enabled switch count as enabled.
  virtual bool Enabled() const { return true; }
  bool IsActiveAndEnabled() const;
  const std::string& Name() const;
  const std::string& Tag() const;
  bool CompareTag(const std::string& tag) const;

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Routines run on components; one component may make a routine and another run it.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(Coroutine routine);
  void StopAllCoroutines();

 private:
  friend class Engine;
  friend class GameObject;
  uint64_t sequence_ = 0;  // creation order, the order of every call kind
  bool registered_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool liveEnabled_ = false;         // OnEnable sent and OnDisable not yet
  RoutineTask* routines_ = nullptr;  // the live routines it runs, so stopping them needs no search
};

class Behaviour : public Component {
 public:
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool value);
  static const TypeInfo& StaticType();

 private:
  bool enabled_ = true;
};

}  // namespace vw
