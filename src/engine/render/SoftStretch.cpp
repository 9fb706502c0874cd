#include "engine/render/SoftStretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace vw {

namespace {
// SDL's fixed point: 16 fraction bits for positions, 7 for the filter weights.
constexpr int kFracBits = 7;
constexpr int kOne = 1 << kFracBits;
constexpr int64_t kFpOne = int64_t{1} << 16;

// Where a destination pixel samples along one axis: the first source pixel and the weight of the
// next one. Pixels whose centre falls before the first source pixel or past the second last are
// held at the edge, as SDL's padding does.
using Tap = LinearStretch::Tap;
using Axis = LinearStretch::Axis;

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

}  // namespace

StretchKernel LinkedStretchKernel() {
#if defined(__x86_64__) || defined(__i386__)
  return SDL_HasSSE2() ? StretchKernel::Vector : StretchKernel::Scalar;
#else
  return StretchKernel::Scalar;
#endif
}

/* Rows first, as SDL filters: each row of the window blends its two source rows once per source
 * column it reads (an upscaled sky reads few), then every pixel blends two of those columns.
 * Without SSE2 the four channels ride in two 64-bit words, two 32-bit lanes each; no lane can
 * carry into the next (a row blend is at most 255 * 128, a column blend 255 * 128 * 128). */
#if !defined(__SSE2__)
namespace {
constexpr uint64_t kLaneBytes = 0x000000FF000000FFull;

inline uint32_t Load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
// Channels 0 and 2, and channels 1 and 3, each in a 32-bit lane.
inline uint64_t Even(uint32_t p) {
  return (p & 0xFFu) | (static_cast<uint64_t>((p >> 16) & 0xFFu) << 32);
}
inline uint64_t Odd(uint32_t p) {
  return ((p >> 8) & 0xFFu) | (static_cast<uint64_t>(p >> 24) << 32);
}
}  // namespace
#endif

void NarrowToReaders(int srcN, int dstN, int from, int to, int& first, int& end) {
  const Axis a = AxisOf(srcN, dstN);
  // Taps only move forward along an axis, so the readers lie together.
  auto reads = [&](int i) {
    Tap t = TapAt(a, srcN, i);
    return t.index + 2 > from && t.index < to;  // a tap reads its pixel and the next
  };
  int f = first;
  while (f < end && !reads(f)) ++f;
  int e = end;
  while (e > f && !reads(e - 1)) --e;
  first = f;
  end = e;
}

void LinearStretch::Plan(const uint8_t* src, int srcPitch, int srcW, int srcH, int dstW, int dstH,
                         const SDL_Rect& window, StretchKernel kernel) {
  src_ = src;
  srcPitch_ = srcPitch;
  srcH_ = srcH;
  window_ = window;
  kernel_ = kernel;
  ay_ = AxisOf(srcH, dstH);
  const Axis ax = AxisOf(srcW, dstW);
  // Every row samples the same columns.
  columns_.resize(static_cast<size_t>(std::max(window.w, 0)));
  for (int x = 0; x < window.w; ++x) columns_[static_cast<size_t>(x)] = TapAt(ax, srcW, window.x + x);
  if (window.w > 0) {
    first_ = columns_.front().index;
    last_ = columns_.back().index + 1;
  }
}

#if defined(__SSE2__)
/* The same arithmetic four channels at a time: a row blend is at most 255 * 128, which fits a
 * 16-bit lane, and a column blend is one multiply-add of two such lanes by two weights of at most
 * 128 into a 32-bit lane; every result is at most 255 before packing, so nothing saturates. */
void LinearStretch::Rows(int firstRow, int endRow, uint8_t* out, int outPitch) const {
  if (window_.w <= 0) return;
  // Each thread blends its rows' source columns into its own buffer (four channels a column), kept
  // between calls.
  thread_local std::vector<uint16_t> mid;
  const int columns = last_ - first_ + 1;
  mid.resize(static_cast<size_t>(columns) * 4 + 8);
  const Axis& ay = ay_;
  const int srcH = srcH_, first = first_;
  const bool scalar = kernel_ == StretchKernel::Scalar;
  const __m128i zero = _mm_setzero_si128();
  const __m128i shift = _mm_cvtsi32_si128(scalar ? kFracBits : 2 * kFracBits);
  for (int y = firstRow; y < endRow; ++y) {
    Tap ty = TapAt(ay, srcH, window_.y + y);
    // Held rows read one source row twice, as SDL does.
    bool held = ay.start + int64_t{ay.step} * (window_.y + y) < 0 || ty.frac == kOne;
    int row0 = ty.frac == kOne ? srcH - 1 : ty.index;
    const uint8_t* r0 = src_ + static_cast<ptrdiff_t>(row0) * srcPitch_ + first * 4;
    const uint8_t* r1 = held ? r0 : r0 + srcPitch_;
    const int fh = held ? 0 : ty.frac, gh = kOne - fh;
    const __m128i vg = _mm_set1_epi16(static_cast<int16_t>(gh)),
                  vf = _mm_set1_epi16(static_cast<int16_t>(fh));
    uint16_t* m = mid.data();
    int c = 0;
    for (; c + 4 <= columns; c += 4) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + c * 4));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + c * 4));
      __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), vg),
                                 _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), vf));
      __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), vg),
                                 _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), vf));
      if (scalar) {
        lo = _mm_srli_epi16(lo, kFracBits);
        hi = _mm_srli_epi16(hi, kFracBits);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(m + c * 4), lo);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(m + c * 4 + 8), hi);
    }
    for (; c < columns; ++c)
      for (int k = 0; k < 4; ++k) {
        int v = gh * r0[c * 4 + k] + fh * r1[c * 4 + k];
        m[c * 4 + k] = static_cast<uint16_t>(scalar ? v >> kFracBits : v);
      }
    uint8_t* line = out + static_cast<ptrdiff_t>(y) * outPitch;
    for (const Tap& tx : columns_) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + (tx.index - first) * 4));
      // Each channel of this column beside the same channel of the next, weighed and summed.
      const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
      const __m128i w = _mm_set1_epi32((kOne - tx.frac) | tx.frac << 16);
      __m128i r = _mm_srl_epi32(_mm_madd_epi16(pairs, w), shift);
      r = _mm_packs_epi32(r, r);
      r = _mm_packus_epi16(r, r);
      const uint32_t px = static_cast<uint32_t>(_mm_cvtsi128_si32(r));
      std::memcpy(line, &px, 4);
      line += 4;
    }
  }
}
#else
void LinearStretch::Rows(int firstRow, int endRow, uint8_t* out, int outPitch) const {
  if (window_.w <= 0) return;
  // Each thread blends its rows' source columns into its own buffers, kept between calls.
  thread_local std::vector<uint64_t> even, odd;
  even.resize(static_cast<size_t>(last_ - first_ + 1));
  odd.resize(even.size());
  const Axis& ay = ay_;
  const int srcH = srcH_, first = first_, last = last_;
  for (int y = firstRow; y < endRow; ++y) {
    Tap ty = TapAt(ay, srcH, window_.y + y);
    // Held rows read one source row twice, as SDL does.
    bool held = ay.start + int64_t{ay.step} * (window_.y + y) < 0 || ty.frac == kOne;
    int row0 = ty.frac == kOne ? srcH - 1 : ty.index;
    const uint8_t* r0 = src_ + static_cast<ptrdiff_t>(row0) * srcPitch_;
    const uint8_t* r1 = held ? r0 : r0 + srcPitch_;
    const uint64_t fh = held ? 0 : static_cast<uint64_t>(ty.frac), gh = kOne - fh;
    for (int c = first; c <= last; ++c) {
      uint32_t a = Load(r0 + c * 4), b = Load(r1 + c * 4);
      uint64_t e = gh * Even(a) + fh * Even(b), o = gh * Odd(a) + fh * Odd(b);
      if (kernel_ == StretchKernel::Scalar) {
        e = (e >> kFracBits) & kLaneBytes;
        o = (o >> kFracBits) & kLaneBytes;
      }
      even[static_cast<size_t>(c - first)] = e;
      odd[static_cast<size_t>(c - first)] = o;
    }
    const int shift = kernel_ == StretchKernel::Vector ? 2 * kFracBits : kFracBits;
    uint8_t* line = out + static_cast<ptrdiff_t>(y) * outPitch;
    for (const Tap& tx : columns_) {
      size_t i = static_cast<size_t>(tx.index - first);
      const uint64_t fw = static_cast<uint64_t>(tx.frac), gw = kOne - fw;
      uint64_t e = ((gw * even[i] + fw * even[i + 1]) >> shift) & kLaneBytes;
      uint64_t o = ((gw * odd[i] + fw * odd[i + 1]) >> shift) & kLaneBytes;
      uint32_t px = static_cast<uint32_t>(e) | static_cast<uint32_t>(e >> 32) << 16 |
                    static_cast<uint32_t>(o) << 8 | static_cast<uint32_t>(o >> 32) << 24;
      std::memcpy(line, &px, 4);
      line += 4;
    }
  }
}
#endif

}  // namespace vw
