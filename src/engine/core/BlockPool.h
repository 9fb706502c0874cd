#pragma once
// Small blocks kept for reuse instead of going back to the heap. Routines start every frame, and
// each one's coroutine frame and task would otherwise cost two heap allocations. Blocks are sorted
// into 64-byte size classes; a freed block waits in its class's list for the next request of that
// class, so a steady frame allocates nothing once the peak number of live routines was reached.
// Larger requests go to the heap. Single-threaded, like the frame loop. Sanitizer builds skip the
// pool so that a use after free is still caught.
#include <cstddef>

namespace vw {

class BlockPool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size) noexcept;
};

// A standard allocator over the pool, for containers that gain and lose small nodes every frame
// (contact pairs and their points).
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace vw
