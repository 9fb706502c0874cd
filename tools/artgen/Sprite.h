#pragma once
// One sprite or sheet: its description in, its pixels and metadata out.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vw::artgen {

struct SheetImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // straight (not premultiplied) alpha, rows top to bottom
};

struct Sprite {
  std::string name;
  SheetImage image;
  nlohmann::json meta;  // the sidecar file's contents
};

// Throws std::runtime_error naming the offending part of the description.
Sprite BuildSprite(const nlohmann::json& description);

}  // namespace vw::artgen
