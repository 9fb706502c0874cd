#include "engine/render/SoftBlend.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vw {

namespace {
inline uint32_t Div255(uint32_t x) {
  return x / 255u;
}
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

#if defined(__SSE2__)
/* The same arithmetic four pixels at a time: each channel widened to 16 bits, where every product
 * of two bytes fits; a division by 255 of such a product is exact as a multiply by 0x8081 taking
 * the high half, shifted by 7. Only whole groups of four go here; the scalar loops take the rest. */
inline __m128i Div255x(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
// Each pixel's alpha (lane 3 of four 16-bit lanes) in all four of its lanes.
inline __m128i SpreadAlpha(__m128i px16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// In memory a pixel is B, G, R, A: the alpha lane is the fourth of each pixel's four.
inline __m128i AlphaLanes() {
  return _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
}

// Unmodulated alpha: the shifted weighing of BlendPixelAlpha, with its transparent pixels kept
// and opaque ones copied.
int BlendPixelAlphaVector(const uint32_t* src, uint32_t* dst, int n) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255), c255 = _mm_set1_epi16(255);
  const __m128i alphaLanes = AlphaLanes();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i none = _mm_cmpeq_epi32(a, zero), whole = _mm_cmpeq_epi32(a, full);
    const int noneBits = _mm_movemask_epi8(none), wholeBits = _mm_movemask_epi8(whole);
    if (noneBits == 0xFFFF) continue;
    if (wholeBits == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    auto mix = [&](__m128i s16, __m128i d16) {
      const __m128i alpha = SpreadAlpha(s16);
      const __m128i weight =
          _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), _mm_and_si128(alphaLanes, c255));
      const __m128i inv = _mm_sub_epi16(c255, alpha);
      return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, weight), 8),
                           _mm_srli_epi16(_mm_mullo_epi16(d16, inv), 8));
    };
    __m128i out = _mm_packus_epi16(mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                   mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    out = _mm_or_si128(_mm_and_si128(whole, s), _mm_andnot_si128(whole, out));
    out = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  return i;
}

/* Modulated or added: modulation by 255 and weighing by a full alpha leave a channel as it is, and
 * a pixel weighed by no alpha blends or adds nothing, so every pixel takes the same steps. */
template <SDL_BlendMode kMode>
int BlendModulatedVector(const uint32_t* src, uint32_t* dst, int n, const BlendOp& op) {
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
  const __m128i alphaLanes = AlphaLanes();
  const __m128i mod = _mm_set_epi16(op.a, op.r, op.g, op.b, op.a, op.r, op.g, op.b);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    auto one = [&](__m128i s16, __m128i d16) {
      s16 = Div255x(_mm_mullo_epi16(s16, mod));
      if (kMode == SDL_BLENDMODE_NONE) return s16;
      const __m128i alpha = SpreadAlpha(s16);
      // Colour weighed by alpha; alpha itself kept to blend, dropped to add.
      const __m128i weight = kMode == SDL_BLENDMODE_BLEND ? _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha),
                                                                         _mm_and_si128(alphaLanes, c255))
                                                          : _mm_andnot_si128(alphaLanes, alpha);
      const __m128i colour = Div255x(_mm_mullo_epi16(s16, weight));
      if (kMode == SDL_BLENDMODE_ADD) return colour;
      return _mm_add_epi16(colour, Div255x(_mm_mullo_epi16(d16, _mm_sub_epi16(c255, alpha))));
    };
    const __m128i packed = _mm_packus_epi16(one(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                            one(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    const __m128i out = kMode == SDL_BLENDMODE_ADD ? _mm_adds_epu8(d, packed) : packed;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  return i;
}

int BlendFillVector(uint32_t* dst, int n, uint32_t premultiplied, uint32_t inv) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i add = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(premultiplied)), zero);
  const __m128i keep = _mm_set1_epi16(static_cast<short>(inv));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = _mm_add_epi16(Div255x(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep)), add);
    const __m128i hi = _mm_add_epi16(Div255x(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep)), add);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}
#else
int BlendPixelAlphaVector(const uint32_t*, uint32_t*, int) {
  return 0;
}
template <SDL_BlendMode kMode>
int BlendModulatedVector(const uint32_t*, uint32_t*, int, const BlendOp&) {
  return 0;
}
int BlendFillVector(uint32_t*, int, uint32_t, uint32_t) {
  return 0;
}
#endif

/* Per-pixel alpha at no modulation: SDL's vector blitter, which weighs with a shift by 8 rather
 * than a division by 255. Alpha is weighed by 255 against the destination's by 255 - alpha; fully
 * transparent pixels are left alone and fully opaque ones copied. */
void BlendPixelAlpha(const uint32_t* src, uint32_t* dst, int n) {
  for (int i = BlendPixelAlphaVector(src, dst, n); i < n; ++i) {
    const uint32_t s = src[i], alpha = s >> 24;
    if (alpha == 0) continue;
    if (alpha == 255) {
      dst[i] = s;
      continue;
    }
    const uint32_t d = dst[i], inv = 255 - alpha;
    auto mix = [&](int shift, uint32_t weight) {
      return ((((s >> shift) & 0xFF) * weight) >> 8) + ((((d >> shift) & 0xFF) * inv) >> 8);
    };
    dst[i] = Pack(mix(24, 255), mix(16, alpha), mix(8, alpha), mix(0, alpha));
  }
}

/* Everything else goes through SDL's generated blitters: colour and alpha modulated by division
 * by 255, the colour then weighed by the (modulated) alpha unless it is full, and blended or added
 * at division by 255. Added pixels keep the destination's alpha. */
template <SDL_BlendMode kMode, bool kModColor, bool kModAlpha>
void BlendModulated(const uint32_t* src, uint32_t* dst, int n, const BlendOp& op) {
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i];
    uint32_t sa = s >> 24, sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
    if (kModColor) {
      sr = Div255(sr * op.r);
      sg = Div255(sg * op.g);
      sb = Div255(sb * op.b);
    }
    if (kModAlpha) sa = Div255(sa * op.a);
    if (kMode == SDL_BLENDMODE_NONE) {
      dst[i] = Pack(sa, sr, sg, sb);
      continue;
    }
    if (sa == 0) continue;  // weighed by no alpha, it adds nothing
    if (sa < 255) {
      sr = Div255(sr * sa);
      sg = Div255(sg * sa);
      sb = Div255(sb * sa);
    }
    const uint32_t d = dst[i];
    uint32_t da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
    if (kMode == SDL_BLENDMODE_BLEND) {
      const uint32_t inv = 255 - sa;
      dr = sr + Div255(inv * dr);
      dg = sg + Div255(inv * dg);
      db = sb + Div255(inv * db);
      da = sa + Div255(inv * da);
    } else {
      dr = dr + sr > 255 ? 255 : dr + sr;
      dg = dg + sg > 255 ? 255 : dg + sg;
      db = db + sb > 255 ? 255 : db + sb;
    }
    dst[i] = Pack(da, dr, dg, db);
  }
}

template <SDL_BlendMode kMode>
void BlendWithMods(const uint32_t* src, uint32_t* dst, int n, const BlendOp& op) {
  const int done = BlendModulatedVector<kMode>(src, dst, n, op);
  src += done;
  dst += done;
  n -= done;
  const bool color = op.r != 255 || op.g != 255 || op.b != 255, alpha = op.a != 255;
  if (color && alpha)
    BlendModulated<kMode, true, true>(src, dst, n, op);
  else if (color)
    BlendModulated<kMode, true, false>(src, dst, n, op);
  else if (alpha)
    BlendModulated<kMode, false, true>(src, dst, n, op);
  else
    BlendModulated<kMode, false, false>(src, dst, n, op);
}

}  // namespace

bool BlendRowCovers(const BlendOp& op) {
  return op.mode == SDL_BLENDMODE_NONE || op.mode == SDL_BLENDMODE_BLEND || op.mode == SDL_BLENDMODE_ADD;
}

void BlendRow(const uint32_t* src, uint32_t* dst, int n, const BlendOp& op) {
  if (n <= 0) return;
  const bool modulated = op.r != 255 || op.g != 255 || op.b != 255 || op.a != 255;
  switch (op.mode) {
    case SDL_BLENDMODE_NONE:
      if (!modulated)
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
      else
        BlendWithMods<SDL_BLENDMODE_NONE>(src, dst, n, op);
      break;
    case SDL_BLENDMODE_BLEND:
      if (!modulated)
        BlendPixelAlpha(src, dst, n);
      else
        BlendWithMods<SDL_BLENDMODE_BLEND>(src, dst, n, op);
      break;
    case SDL_BLENDMODE_ADD:
      BlendWithMods<SDL_BLENDMODE_ADD>(src, dst, n, op);
      break;
    default:
      break;
  }
}

void RgbaToArgbRow(const uint8_t* rgba, uint32_t* argb, int n) {
  // Read as a little-endian word, RGBA32 is ABGR: green and alpha stay, red and blue change places.
  int i = 0;
#if defined(__SSE2__)
  const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), swap = _mm_set1_epi32(0x00FF00FF);
  for (; i + 4 <= n; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + static_cast<ptrdiff_t>(i) * 4));
    const __m128i rb = _mm_and_si128(p, swap);
    const __m128i out =
        _mm_or_si128(_mm_and_si128(p, keep),
                     _mm_and_si128(_mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)), swap));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(argb + i), out);
  }
#endif
  for (; i < n; ++i) {
    const uint8_t* p = rgba + static_cast<ptrdiff_t>(i) * 4;
    argb[i] = Pack(p[3], p[0], p[1], p[2]);
  }
}

void BlendFillRow(uint32_t* dst, int n, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // The colour is weighed by its alpha once, then each pixel keeps 255 - alpha of its own.
  const uint32_t pr = Div255(uint32_t{r} * a), pg = Div255(uint32_t{g} * a), pb = Div255(uint32_t{b} * a);
  const uint32_t inv = 255u - a;
  for (int i = BlendFillVector(dst, n, Pack(a, pr, pg, pb), inv); i < n; ++i) {
    const uint32_t d = dst[i];
    dst[i] = Pack(Div255(inv * (d >> 24)) + a, Div255(inv * ((d >> 16) & 0xFF)) + pr,
                  Div255(inv * ((d >> 8) & 0xFF)) + pg, Div255(inv * (d & 0xFF)) + pb);
  }
}

}  // namespace vw
