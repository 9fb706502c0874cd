#include "engine/render/SoftBlend.h"

#include <cstring>

namespace vw {

namespace {
inline uint32_t Div255(uint32_t x) {
  return x / 255u;
}
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

/* Per-pixel alpha at no modulation: SDL's vector blitter, which weighs with a shift by 8 rather
 * than a division by 255. Alpha is weighed by 255 against the destination's by 255 - alpha; fully
 * transparent pixels are left alone and fully opaque ones copied. */
void BlendPixelAlpha(const uint32_t* src, uint32_t* dst, int n) {
  for (int i = 0; i < n; ++i) {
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

void BlendFillRow(uint32_t* dst, int n, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // The colour is weighed by its alpha once, then each pixel keeps 255 - alpha of its own.
  const uint32_t pr = Div255(uint32_t{r} * a), pg = Div255(uint32_t{g} * a), pb = Div255(uint32_t{b} * a);
  const uint32_t inv = 255u - a;
  for (int i = 0; i < n; ++i) {
    const uint32_t d = dst[i];
    dst[i] = Pack(Div255(inv * (d >> 24)) + a, Div255(inv * ((d >> 16) & 0xFF)) + pr,
                  Div255(inv * ((d >> 8) & 0xFF)) + pg, Div255(inv * (d & 0xFF)) + pb);
  }
}

}  // namespace vw
