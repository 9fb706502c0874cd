#pragma once
// Inside the text layer only: FreeType and HarfBuzz handles behind Font, and the caches.
// Everything here expects TextLock() to be held by the caller.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "engine/text/Fonts.h"

namespace vw {

// FreeType faces and fontconfig are not thread-safe; one lock guards the whole text layer.
std::mutex& TextMutex();

// Horizontal shear applied to outlines of synthetic italics.
float SyntheticSlant();

struct Font::Internals {
  FT_Face face = nullptr;
  hb_font_t* hb = nullptr;
  FT_Pos emboldenStrength = 0;  // 26.6 pixels added to outlines and advances for synthetic bold
};

class FontCache {
 public:
  static FontCache& Instance();
  ~FontCache();

  FT_Library Library() const { return library_; }
  FontMatch Match(std::string_view family, bool bold, bool italic);
  const Font* Get(std::string_view family, float sizePx, bool bold, bool italic);

 private:
  FontCache();
  const Font* Open(const FontMatch& match, float sizePx, bool bold, bool italic);

  FT_Library library_ = nullptr;
  std::map<std::tuple<std::string, bool, bool>, FontMatch> matches_;
  // Key: family, size in 1/64 px, bold, italic.
  std::map<std::tuple<std::string, long, bool, bool>, const Font*> byRequest_;
  std::vector<std::unique_ptr<Font>> fonts_;
};

}  // namespace vw
