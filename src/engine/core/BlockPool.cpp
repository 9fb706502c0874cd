/*
 * Serves memory blocks by size class and threads freed ones onto one linked list per class, so
 * Free must be given the size that Allocate got.
 */
#include "engine/core/BlockPool.h"

#include <array>
#include <new>

#include "engine/core/Sanitizers.h"

namespace vw {

namespace {
constexpr bool kPooled = !kAddressSanitizer;

struct PoolShape {
  static constexpr std::size_t kGranule = 64;  // bytes: the step between size classes
  static constexpr std::size_t kClasses = 64;  // so blocks up to 4 KB are pooled
};

// The link lies in the freed block itself, so waiting blocks need no extra memory.
struct FreeBlock {
  FreeBlock* next;
};

std::array<FreeBlock*, PoolShape::kClasses>& FreeLists() {
  static std::array<FreeBlock*, PoolShape::kClasses> lists{};
  return lists;
}

// 0 for sizes the pool does not keep.
std::size_t ClassOf(std::size_t size) {
  // Rounds up: 1 to 64 bytes give class 1, 65 gives 2, and 4097 gives 65, which is past the last
  // class and becomes 0.
  std::size_t c = (size + PoolShape::kGranule - 1) / PoolShape::kGranule;
  return c >= 1 && c <= PoolShape::kClasses ? c : 0;
}
}  // namespace

void* BlockPool::Allocate(std::size_t size) {
  std::size_t c = kPooled ? ClassOf(size) : 0;
  if (c == 0) return ::operator new(size);
  FreeBlock*& head = FreeLists()[c - 1];
  if (FreeBlock* b = head) {
    head = b->next;
    return b;
  }
  // Asks for the full class size, since the block may later serve a larger request of its class.
  return ::operator new(c* PoolShape::kGranule);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  std::size_t c = kPooled ? ClassOf(size) : 0;
  if (c == 0) {
    ::operator delete(block);
    return;
  }
  FreeBlock* b = static_cast<FreeBlock*>(block);
  b->next = FreeLists()[c - 1];
  FreeLists()[c - 1] = b;
}

}  // namespace vw
