#pragma once
// Fonts found by family name through fontconfig, opened with FreeType at a pixel size and kept for
// the life of the program. All functions here are safe to call from any thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vw {

// The families the game's languages fall back to when the requested font lacks a glyph.
inline constexpr std::string_view kLatinFontFamily = "DejaVu Sans";
inline constexpr std::string_view kArabicFontFamily = "Amiri";
inline constexpr std::string_view kChineseFontFamily = "WenQuanYi Micro Hei";

struct FontMatch {
  std::string path;     // empty when the family is not installed
  int faceIndex = 0;    // index inside a font collection (.ttc)
  std::string family;   // the family fontconfig matched
  bool bold = false;    // the file itself is bold; otherwise bold must be synthesised
  bool italic = false;  // the file itself is italic or oblique
};

// Best installed face of the family. A family that is not installed gives an empty path rather
// than fontconfig's unrelated substitute, so callers can pick their own fallback. Generic names
// ("sans-serif", "serif", "monospace") are accepted and resolve to the system's choice.
FontMatch MatchFont(std::string_view family, bool bold, bool italic);
std::string FindFontFile(std::string_view family, bool bold, bool italic);

// One face at one pixel size in one style. Owned by the font cache; a pointer stays valid until
// the program ends, so layouts may hold it freely. Its FreeType face may be closed meanwhile
// (ReleaseFontFaces) and is opened again, the same, when next needed.
class Font {
 public:
  const std::string& Family() const { return family_; }
  const std::string& Path() const { return path_; }
  int FaceIndex() const { return faceIndex_; }
  float SizePx() const { return sizePx_; }
  bool SyntheticBold() const { return syntheticBold_; }
  bool SyntheticItalic() const { return syntheticItalic_; }
  // Vertical metrics in pixels: ascent above and descent below the baseline (both positive) and
  // the recommended baseline-to-baseline distance.
  float Ascent() const { return ascent_; }
  float Descent() const { return descent_; }
  float LineHeight() const { return lineHeight_; }
  bool HasGlyph(char32_t codepoint) const;

  struct Internals;
  // The open face, opened again if it was closed; null if its file can no longer be read. The
  // text lock must be held.
  Internals* Impl() const;

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

 private:
  friend class FontCache;
  Font() = default;
  std::string family_;
  std::string path_;
  int faceIndex_ = 0;
  float sizePx_ = 0;
  bool syntheticBold_ = false;
  bool syntheticItalic_ = false;
  float ascent_ = 0;
  float descent_ = 0;
  float lineHeight_ = 0;
  mutable std::unique_ptr<Internals> impl_;
};

// The font for a family, size and style: the real bold/italic face where one exists, the regular
// face emboldened or slanted otherwise. Returns null when the family is not installed.
const Font* GetFont(std::string_view family, float sizePx, bool bold, bool italic);

// Closes every font face and unmaps the font files (a scene change calls it): a face maps
// megabytes of its file, and fonts a scene no longer shows (the language list's Arabic and
// Chinese names) need not stay. Faces open again, the same, when a text next needs them.
void ReleaseFontFaces();

}  // namespace vw
