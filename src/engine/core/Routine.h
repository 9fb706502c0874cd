#pragma once
// Timed routines: C++20 coroutines that a behaviour starts and the frame loop resumes.
//
//   Routine Blink() { co_await Wait(0.5f); light->SetActive(false); }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first wait. It ends when it returns, when it is stopped, or
// when the behaviour that runs it is destroyed or its object deactivated.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/BlockPool.h"

namespace vw {

struct RoutineTask;

class Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from the block pool: a routine may start every fixed step.
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { BlockPool::Free(frame, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting another routine runs it inside this one; this one goes on when it ends.
  struct Awaiter {
    Handle inner;
    bool await_ready() const noexcept { return !inner || inner.done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> outer) noexcept {
      inner.promise().task = outer.promise().task;
      inner.promise().continuation = outer;
      SetLeaf(outer.promise().task, inner);
      return inner;
    }
    void await_resume() const noexcept {}
    static void SetLeaf(RoutineTask* task, std::coroutine_handle<> leaf) noexcept;
  };
  Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

// Records what the running routine waits for; the scheduler resumes it when that comes.
void SuspendTask(RoutineTask* task, std::coroutine_handle<> leaf, WaitKind kind, double seconds,
                 std::function<bool()> predicate);

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    SuspendTask(h.promise().task, h, kind, seconds, std::move(predicate));
  }
  void await_resume() const noexcept {}
};

// Scaled game time; Wait(0) resumes in the next frame.
inline WaitAwaiter Wait(float seconds) {
  return {WaitKind::Seconds, seconds, {}};
}
// Real time, unaffected by the time scale.
inline WaitAwaiter WaitRealtime(float seconds) {
  return {WaitKind::RealSeconds, seconds, {}};
}
inline WaitAwaiter NextFrame() {
  return {WaitKind::NextFrame, 0, {}};
}
inline WaitAwaiter EndOfFrame() {
  return {WaitKind::EndOfFrame, 0, {}};
}
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {WaitKind::Until, 0, std::move(predicate)};
}
inline WaitAwaiter WaitWhile(std::function<bool()> predicate) {
  return {WaitKind::Until, 0, [p = std::move(predicate)] { return !p(); }};
}

// What StartCoroutine returns, for StopCoroutine. Empty when nothing was started.
struct Coroutine {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace vw
