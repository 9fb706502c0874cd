/*
 * Adds up freed bytes and trims the glibc heap when they reach the tuning's limit; elsewhere
 * trimming does nothing.
 */
#include "engine/core/HeapTrim.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vw {

namespace {
constexpr HeapTrimTuning kTrim;
size_t g_freedSinceTrim = 0;  // main thread only, like the textures
bool g_keep = false;
}  // namespace

void KeepFreedMemory(bool on) {
  g_keep = on;
}

void TrimHeap() {
  // Reset even while trims are kept off, so counting starts over each time.
  g_freedSinceTrim = 0;
  if (g_keep) return;
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void GiveLargeBlocksOwnPages() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kTrim.ownPagesFrom));
#endif
}

void NoteFreedBytes(size_t bytes) {
  g_freedSinceTrim += bytes;
  if (g_freedSinceTrim >= kTrim.afterFreedBytes) TrimHeap();
}

}  // namespace vw
