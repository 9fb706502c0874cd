#pragma once
// Writes opaque RGB PNG files quickly: screenshots and maps are written often (tests, level
// pictures), and the default compression spends most of their time for a few per cent of size.
#include <cstdint>
#include <string>

namespace vw {

// `rgba` holds `width` x `height` pixels of four bytes; alpha is dropped. False, with `error` set,
// when the file cannot be written.
bool WriteOpaquePng(const std::string& path, const uint8_t* rgba, int width, int height, std::string& error);

}  // namespace vw
