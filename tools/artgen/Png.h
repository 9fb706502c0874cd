#pragma once
#include <string>

#include "Sprite.h"

namespace vw::artgen {

// Writes next to the target and renames, so a failed run never leaves a half-written file.
void WritePng(const std::string& path, const SheetImage& image);
void WriteText(const std::string& path, const std::string& text);

}  // namespace vw::artgen
