#pragma once
// A window of SDL's linear stretch: the pixels SDL_SoftStretchLinear would write into a
// destination of dstW x dstH, computed only for the rectangle `window` of that destination.
// The software renderer stretches a copy that reaches past the screen into a temporary of its
// whole size first; a sky thirty screens wide cost a whole frame that way. Working out only the
// visible part gives the same bytes for a fraction of the work.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace vw {

// How SDL's stretch rounds: which of its two bilinear kernels this build of SDL runs.
enum class StretchKernel { Vector, Scalar };

// The kernel the linked SDL uses for 32-bit pixels.
StretchKernel LinkedStretchKernel();

// Of the destination pixels [first, end) along one axis of a stretch from srcN to dstN pixels,
// narrows the span to those that read any source pixel in [from, to), weighed or not: the pixels
// cut away read none of them. An empty result has first == end.
void NarrowToReaders(int srcN, int dstN, int from, int to, int& first, int& end);

// The stretch of the window: set up once, then any bands of the window's rows worked out, from any
// threads at once. `src` points at the source rectangle's first pixel (32-bit pixels, any channel
// order: each byte is filtered on its own); srcW and srcH are at least 2. Rows(first, end, out, pitch) writes
// window rows [first, end) to the rows of the same numbers below `out`. Keeps its column list between uses,
// so steady frames allocate nothing.
class LinearStretch {
 public:
  void Plan(const uint8_t* src, int srcPitch, int srcW, int srcH, int dstW, int dstH, const SDL_Rect& window,
            StretchKernel kernel);
  void Rows(int first, int end, uint8_t* out, int outPitch) const;

  struct Tap {
    int index;
    int frac;  // weight of index + 1, in 128ths
  };
  struct Axis {
    int step;
    int64_t start;
  };

 private:
  const uint8_t* src_ = nullptr;
  int srcPitch_ = 0, srcH_ = 0;
  Axis ay_{};
  SDL_Rect window_{};
  std::vector<Tap> columns_;
  int first_ = 0, last_ = 0;  // source columns the window reads
  StretchKernel kernel_ = StretchKernel::Vector;
};

}  // namespace vw
