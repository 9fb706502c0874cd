#pragma once
// Splits work over the rows of an image into bands run side by side on a few kept threads, the
// caller's among them. A frame's big stretched copies and its screenshot are the heavy, evenly
// divisible work of a software frame; every row is computed as it would be alone, so the bytes do
// not depend on how the rows were split.
namespace vw {

// Calls band(context, first, end) for consecutive bands covering rows [0, rows), each at least
// minRows tall, and returns when all are done. Runs nothing on the kept threads for a single band.
// Allocates nothing after the first call that uses threads.
void ForRowBands(int rows, int minRows, void (*band)(void* context, int first, int end), void* context);

// The same over a callable taking (first, end).
template <typename F>
void ForRowBands(int rows, int minRows, F&& f) {
  ForRowBands(
      rows, minRows, [](void* c, int first, int end) { (*static_cast<F*>(c))(first, end); },
      const_cast<void*>(static_cast<const void*>(&f)));
}

}  // namespace vw
