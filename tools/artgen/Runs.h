#pragma once
// The run form of a sprite sheet, written beside its PNG: the same straight RGBA pixels as runs
// of one colour and spans of single pixels, which the game decodes at about the speed of filling
// memory, where inflating and unfiltering the PNG takes several times as long. The PNG stays the
// sheet's image; the game uses the run form only while it belongs to that very PNG.
//
// Layout (numbers little-endian):
//   "VWRUNS1\n"
//   u32 width, u32 height
//   u32 size and u32 CRC-32 of the PNG file it was written beside
//   u32 size and u32 CRC-32 of the operations that follow
//   operations, covering width x height pixels in rows top to bottom, each a kind byte
//   (0: a run, 1: single pixels), a count >= 1 as an unsigned LEB128 number, then the run's one
//   RGBA pixel or the count pixels' RGBA.
#include <cstdint>
#include <string>
#include <vector>

#include "Sprite.h"

namespace vw::artgen {

// The whole run file for `image`, beside a PNG of bytes `png`.
std::string EncodeRuns(const SheetImage& image, const std::string& png);
// Writes it next to the target and renames, as WritePng does.
void WriteRuns(const std::string& path, const SheetImage& image, const std::string& pngPath);

}  // namespace vw::artgen
