// The game with a count of every C++ heap allocation, so a run can show that steady frames make
// none (--count-allocations). Replacing the global operator new is the standard hook for it.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/Runner.h"
#include "engine/core/App.h"

namespace {
std::atomic<unsigned long long> allocations{0};
// With VW_ALLOC_STACKS set, each allocation inside the counted frames prints its call stack to
// standard error, to find where a frame allocates.
bool showStacks = false;
bool inWindow = false;
thread_local bool printing = false;

void ShowStack() {
  if (!showStacks || !inWindow || printing) return;
  printing = true;
  void* frames[24];
  int n = ::backtrace(frames, 24);
  ::write(2, "-- allocation\n", 14);
  ::backtrace_symbols_fd(frames, n, 2);
  printing = false;
}

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  ShowStack();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  ShowStack();
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

int main(int argc, char** argv) {
  vw::AppHooks::AllocationCounter() = [] { return allocations.load(std::memory_order_relaxed); };
  vw::AppHooks::AllocationWindow() = [](bool inside) { inWindow = inside; };
  showStacks = std::getenv("VW_ALLOC_STACKS") != nullptr;
  return vw::RunMain(argc, argv);
}
