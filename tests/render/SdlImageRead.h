#pragma once
// What SDL_image reads, as straight RGBA rows: the pixels image tests hold the game's decoders to.
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vw_test {

// Takes `loaded` (freed here; null gives nothing) and returns its pixels as RGBA rows, no padding.
inline std::vector<uint8_t> StraightRgba(SDL_Surface* loaded, int& width, int& height) {
  if (!loaded) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return {};
  width = s->w;
  height = s->h;
  std::vector<uint8_t> out(static_cast<size_t>(s->w) * s->h * 4);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * s->w * 4,
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return out;
}

}  // namespace vw_test
