#pragma once
// A window of SDL's linear stretch: the pixels SDL_SoftStretchLinear would write into a
// destination of dstW x dstH, computed only for the rectangle `window` of that destination.
// The software renderer stretches a copy that reaches past the screen into a temporary of its
// whole size first; a sky thirty screens wide cost a whole frame that way. Working out only the
// visible part gives the same bytes for a fraction of the work.
#include <SDL.h>

#include <cstdint>

namespace vw {

// How SDL's stretch rounds: which of its two bilinear kernels this build of SDL runs.
enum class StretchKernel { Vector, Scalar };

// The kernel the linked SDL uses for 32-bit pixels.
StretchKernel LinkedStretchKernel();

// `src` points at the source rectangle's first pixel (32-bit pixels, any channel order: each byte
// is filtered on its own); srcW and srcH are at least 2. `out` receives window.w x window.h pixels.
void StretchLinearWindow(const uint8_t* src, int srcPitch, int srcW, int srcH, int dstW, int dstH,
                         const SDL_Rect& window, uint8_t* out, int outPitch, StretchKernel kernel);

}  // namespace vw
