#pragma once
// Objects and the handles that refer to them. A handle reads as null once its object is gone,
// so no component ever holds a pointer that can dangle.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Assert.h"

namespace vw {

class Object;

struct ObjectLife {
  Object* object = nullptr;
  // Lives ended anywhere so far: unchanged, no handle has turned null meanwhile.
  static inline uint64_t ended = 0;
  void End() {
    object = nullptr;
    ++ended;
  }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t InstanceId() const { return instanceId_; }
  const std::shared_ptr<ObjectLife>& Life() const { return life_; }
  // True between Destroy() and the end of the frame in which the object goes.
  bool IsDestroyPending() const { return destroyPending_; }

 private:
  friend class Engine;
  std::shared_ptr<ObjectLife> life_;
  uint64_t instanceId_;
  bool destroyPending_ = false;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null handle reads like a null pointer
  Ref(T* object) : life_(object ? object->Life() : nullptr) {}  // NOLINT
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}  // NOLINT

  T* Get() const {
    if (!life_ || !life_->object) return nullptr;
    return static_cast<T*>(life_->object);
  }
  T* operator->() const {
    T* p = Get();
    VW_ASSERT(p, "a null or destroyed handle was dereferenced");
    return p;
  }
  T& operator*() const {
    T* p = Get();
    VW_ASSERT(p, "a null or destroyed handle was dereferenced");
    return *p;
  }
  operator T*() const { return Get(); }  // NOLINT: handles read like pointers
  void Reset() { life_.reset(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  std::shared_ptr<ObjectLife> life_;
};

}  // namespace vw
