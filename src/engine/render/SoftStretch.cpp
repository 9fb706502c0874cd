#include "engine/render/SoftStretch.h"

namespace vw {

namespace {
// SDL's fixed point: 16 fraction bits for positions, 7 for the filter weights.
constexpr int kFracBits = 7;
constexpr int kOne = 1 << kFracBits;
constexpr int64_t kFpOne = int64_t{1} << 16;

// Where a destination pixel samples along one axis: the first source pixel and the weight of the
// next one. Pixels whose centre falls before the first source pixel or past the second last are
// held at the edge, as SDL's padding does.
struct Tap {
  int index;
  int frac;  // weight of index + 1, 0..kOne
};

struct Axis {
  int step;
  int64_t start;
};

Axis AxisOf(int srcN, int dstN) {
  int step = static_cast<int>((static_cast<int64_t>(srcN) << 16) / dstN);
  // The first destination centre (0.5) in source units, rounded as SDL does, less half a pixel.
  int64_t x0 = kFpOne / 2;
  int64_t hi = int64_t{step} * (x0 >> 16), lo = int64_t{step} * (x0 & 0xFFFF);
  int64_t start = hi + ((lo + 0x8000) >> 16) - kFpOne / 2;
  return {step, start};
}

Tap TapAt(const Axis& a, int srcN, int i) {
  int64_t fp = a.start + int64_t{a.step} * i;
  if (fp < 0) return {0, 0};
  int index = static_cast<int>(static_cast<uint32_t>(fp) >> 16);
  if (index > srcN - 2) return {srcN - 2, kOne};
  return {index, static_cast<int>((static_cast<uint32_t>(fp) >> (16 - kFracBits)) & (kOne - 1))};
}

// One filtered channel from the four neighbours, rows first.
inline uint8_t Filter(int p00, int p01, int p10, int p11, int fw, int fh, StretchKernel k) {
  int v0 = (kOne - fh) * p00 + fh * p10;
  int v1 = (kOne - fh) * p01 + fh * p11;
  if (k == StretchKernel::Vector)
    return static_cast<uint8_t>(((kOne - fw) * v0 + fw * v1) >> (2 * kFracBits));
  return static_cast<uint8_t>(((kOne - fw) * (v0 >> kFracBits) + fw * (v1 >> kFracBits)) >> kFracBits);
}
}  // namespace

StretchKernel LinkedStretchKernel() {
#if defined(__x86_64__) || defined(__i386__)
  return SDL_HasSSE2() ? StretchKernel::Vector : StretchKernel::Scalar;
#else
  return StretchKernel::Scalar;
#endif
}

void StretchLinearWindow(const uint8_t* src, int srcPitch, int srcW, int srcH, int dstW, int dstH,
                         const SDL_Rect& window, uint8_t* out, int outPitch, StretchKernel kernel) {
  Axis ax = AxisOf(srcW, dstW), ay = AxisOf(srcH, dstH);
  for (int y = 0; y < window.h; ++y) {
    Tap ty = TapAt(ay, srcH, window.y + y);
    // Held rows read one source row twice, as SDL does.
    bool held = ay.start + int64_t{ay.step} * (window.y + y) < 0 || ty.frac == kOne;
    int row0 = ty.frac == kOne ? srcH - 1 : ty.index;
    const uint8_t* r0 = src + static_cast<ptrdiff_t>(row0) * srcPitch;
    const uint8_t* r1 = held ? r0 : r0 + srcPitch;
    int fh = held ? 0 : ty.frac;
    uint8_t* o = out + static_cast<ptrdiff_t>(y) * outPitch;
    for (int x = 0; x < window.w; ++x, o += 4) {
      Tap tx = TapAt(ax, srcW, window.x + x);
      const uint8_t* a = r0 + tx.index * 4;
      const uint8_t* b = r1 + tx.index * 4;
      for (int c = 0; c < 4; ++c) o[c] = Filter(a[c], a[4 + c], b[c], b[4 + c], tx.frac, fh, kernel);
    }
  }
}

}  // namespace vw
