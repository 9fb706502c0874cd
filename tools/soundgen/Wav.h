#pragma once

#include <cstdint>
#include <vector>

namespace vw::soundgen {

// A canonical 44-byte-header RIFF/WAVE file: PCM, 16-bit, mono.
std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& samples, int rate);

}  // namespace vw::soundgen
