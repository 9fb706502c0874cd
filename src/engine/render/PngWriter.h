#pragma once
// Writes opaque RGB PNG files quickly: screenshots and maps are written often (tests, level
// pictures), and the default compression spends most of their time for a few per cent of size.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vw {

// Where red, green and blue lie among the four bytes of a pixel; the fourth byte is dropped.
struct PixelLayout {
  int red = 0;
  int green = 1;
  int blue = 2;
};

// `pixels` holds `height` rows of `width` four-byte pixels, `pitchBytes` apart. False, with
// `error` set, when the image is empty or too large for PNG readers, or the file cannot be written.
bool WriteOpaquePng(const std::string& path, const uint8_t* pixels, int width, int height, size_t pitchBytes,
                    PixelLayout layout, std::string& error);

// RGBA rows packed one after another.
bool WriteOpaquePng(const std::string& path, const uint8_t* rgba, int width, int height, std::string& error);

}  // namespace vw
