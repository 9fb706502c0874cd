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

// A font file mapped into memory once, however many faces and sizes read it.
struct FontFile {
  ~FontFile();
  const FT_Byte* bytes = nullptr;
  size_t size = 0;
};

struct Font::Internals {
  ~Internals();
  std::shared_ptr<FontFile> file;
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
  // Opens the face of a font whose face was closed; false (logged) if the file is gone.
  bool Reopen(const Font& font);
  // Closes every open face and lets go of the mapped files; fonts stay valid and open again
  // when next used.
  void CloseFaces();
  // How many faces are open and which files are mapped.
  size_t OpenFaceCount() const;
  bool FileMapped(const std::string& path) const;

 private:
  FontCache();
  const Font* Open(const FontMatch& match, float sizePx, bool bold, bool italic);
  std::unique_ptr<Font::Internals> OpenFace(const std::string& path, int faceIndex, float sizePx);
  std::shared_ptr<FontFile> MapFile(const std::string& path);

  std::map<std::string, std::weak_ptr<FontFile>> files_;

  FT_Library library_ = nullptr;
  std::map<std::tuple<std::string, bool, bool>, FontMatch> matches_;
  // Key: family, size in 1/64 px, bold, italic.
  std::map<std::tuple<std::string, long, bool, bool>, const Font*> byRequest_;
  std::vector<std::unique_ptr<Font>> fonts_;
};

}  // namespace vw
