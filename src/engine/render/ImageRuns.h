#pragma once
// The run form the art generator writes beside each PNG it makes (NAME.runs beside NAME.png;
// the layout is described in tools/artgen/Runs.h): the same straight RGBA pixels, decoded at about
// the speed of filling memory. It is used only while it belongs to that very PNG (the PNG's size
// and CRC-32 match those it records) and is whole (its own CRC-32 matches, and its operations
// cover the image exactly); otherwise it is passed over without a word and the PNG is decoded as
// ever, so the PNG alone decides the pixels and the errors.
#include <cstdint>
#include <string>
#include <vector>

namespace vw {

// The run file that may stand beside `pngFile` (empty when the name does not end in ".png").
std::string RunsFileOf(const std::string& pngFile);

// Decodes the run file beside `pngFile` whose bytes are `png`; false, with `rgba` left as it was,
// when there is none or it does not belong to them.
bool DecodeRunsBeside(const std::string& pngFile, const std::string& png, int& width, int& height,
                      std::vector<uint8_t>& rgba);

// Decodes a whole run file's bytes that must belong to the PNG bytes `png`.
bool DecodeRuns(const std::string& runs, const std::string& png, int& width, int& height,
                std::vector<uint8_t>& rgba);

}  // namespace vw
