#pragma once
// Hands freed heap memory back to the system. Pixels decoded on a worker thread live in that
// worker's heap; freed on the main thread once a texture holds them, they stay resident there,
// since nothing the main thread allocates can reuse them, so a level's images would take their
// memory twice until the next trim.
#include <cstddef>

namespace vw {

struct HeapTrimTuning {
  // Bytes of large buffers freed (pixels handed to textures) after which the heap is trimmed at
  // once, so a frame that uploads many images keeps at most about this much of them twice.
  size_t afterFreedBytes = size_t(1) << 20;
  // Blocks from this many bytes up get pages of their own, given back as soon as they are freed
  // (a 512 x 512 image and up). glibc would otherwise raise the bar to the largest block freed so
  // far, and keep every later image's pixels in the heap of the thread that decoded them. Lower
  // bars save no more and map more often.
  size_t ownPagesFrom = size_t(1) << 20;
};

// Trims now (glibc's malloc_trim; nothing elsewhere), unless freed memory is kept.
void TrimHeap();
// Kept (on): the trims do nothing, for runs whose freed blocks are soon asked for again.
void KeepFreedMemory(bool on);
// Counts `bytes` freed; trims once they add up to the tuning's amount.
void NoteFreedBytes(size_t bytes);
// Large blocks get pages of their own from now on (for runs that decode images on worker threads).
void GiveLargeBlocksOwnPages();

}  // namespace vw
