/*
 * Turns a family name, size and style into a long-lived Font, in two cached stages. The first asks
 * fontconfig for a file and notes which styles that file really has; the second maps the file,
 * opens a FreeType face at the size and wraps it for HarfBuzz, adding synthetic bold or slant
 * where the file falls short. Public functions take the text lock and forward to the single cache,
 * whose own methods expect it held. Closing faces drops only the heavy part of each Font, and the
 * next use rebuilds it from the stored path, index, size and style flags.
 */
#include "engine/text/Fonts.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/text/FontInternal.h"

namespace vw {

namespace {

// Shear of synthetic italics: about 11 degrees, the usual oblique angle.
constexpr float kSyntheticSlant = 0.2f;

// Sizes are compared first because std::equal reads as many bytes from b as a has. The casts keep
// bytes above 0x7F from reaching tolower as negative values, which is undefined.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A generic name resolves to a face with some other family name, so Match must accept it without
// comparing names.
bool IsGenericFamily(std::string_view family) {
  constexpr std::array<std::string_view, 7> generic = {"sans-serif", "sans",      "serif",  "monospace",
                                                       "mono",       "system-ui", "cursive"};
  return std::any_of(generic.begin(), generic.end(),
                     [&](std::string_view g) { return EqualsIgnoreCase(g, family); });
}

}  // namespace

std::mutex& TextMutex() {
  static std::mutex mutex;
  return mutex;
}

FontCache& FontCache::Instance() {
  static FontCache cache;
  return cache;
}

FontCache::FontCache() {
  if (!FcInit()) Log::Error("Text: fontconfig failed to initialise; no fonts can be found");
  // A null library_ is the mark of failure: Get then returns null for every request.
  if (FT_Init_FreeType(&library_) != 0) {
    Log::Error("Text: FreeType failed to initialise");
    library_ = nullptr;
  }
}

FontCache::~FontCache() {
  // Faces must close before the library does, since FT_Done_FreeType destroys any that remain and
  // the Font destructors would then release them a second time.
  fonts_.clear();
  if (library_) FT_Done_FreeType(library_);
  // Nothing else in the program uses fontconfig; releasing it keeps leak checks meaningful.
  FcFini();
}

// Misses are cached as well as hits, so a family installed while the program runs is not noticed
// once it has been asked for.
FontMatch FontCache::Match(std::string_view family, bool bold, bool italic) {
  auto key = std::make_tuple(std::string(family), bold, italic);
  if (auto it = matches_.find(key); it != matches_.end()) return it->second;

  FontMatch result;
  if (!family.empty()) {
    FcPattern* pattern = FcPatternCreate();
    std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions, configuration rules
    // first and then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &status);
    FcPatternDestroy(pattern);
    if (found) {
      // fontconfig always offers something; accept it only when it is the family asked for.
      bool familyMatches = IsGenericFamily(family);
      FcChar8* value = nullptr;
      std::string firstFamily;
      for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        std::string_view candidate(reinterpret_cast<const char*>(value));
        if (i == 0) firstFamily = candidate;
        if (EqualsIgnoreCase(candidate, family)) familyMatches = true;
      }
      FcChar8* file = nullptr;
      // The strings returned here belong to the found pattern, so they are copied into the result
      // before it is destroyed.
      if (familyMatches && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        result.path = reinterpret_cast<const char*>(file);
        result.family = firstFamily;
        int index = 0;
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) result.faceIndex = index;
        // Demi-bold already counts as bold, which keeps such a file from being emboldened again.
        int weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetInteger(found, FC_WEIGHT, 0, &weight) == FcResultMatch)
          result.bold = weight >= FC_WEIGHT_DEMIBOLD;
        // The system's configuration may dress a regular face up as bold and ask for emboldening;
        // that face is not bold itself, and we embolden it ourselves.
        FcBool embolden = FcFalse;
        if (FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden)
          result.bold = false;
        int slant = FC_SLANT_ROMAN;
        if (FcPatternGetInteger(found, FC_SLANT, 0, &slant) == FcResultMatch)
          result.italic = slant != FC_SLANT_ROMAN;
        // Likewise a synthetic oblique comes with a shear matrix; the file is upright.
        FcMatrix* matrix = nullptr;
        if (FcPatternGetMatrix(found, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix && matrix->xy != 0)
          result.italic = false;
      }
      FcPatternDestroy(found);
    }
  }
  matches_.emplace(std::move(key), result);
  return result;
}

const Font* FontCache::Get(std::string_view family, float sizePx, bool bold, bool italic) {
  // Written as !(sizePx > 0) so that NaN is refused along with zero and negative sizes.
  if (!library_ || !(sizePx > 0) || !std::isfinite(sizePx)) return nullptr;
  // Sizes are rounded to 1/64 px so near-equal requests share one Font: 16.004 gives 1024, the
  // same key as 16. The floor of 1 keeps a tiny positive size from becoming zero.
  long size64 = std::max(1L, std::lround(sizePx * 64.0f));
  auto key = std::make_tuple(std::string(family), size64, bold, italic);
  if (auto it = byRequest_.find(key); it != byRequest_.end()) return it->second;
  FontMatch match = Match(family, bold, italic);
  const Font* font =
      match.path.empty() ? nullptr : Open(match, static_cast<float>(size64) / 64.0f, bold, italic);
  // A null is stored too, so a missing or unreadable font is tried and logged once per request
  // key.
  byRequest_.emplace(std::move(key), font);
  return font;
}

FontFile::~FontFile() {
  if (bytes) munmap(const_cast<FT_Byte*>(bytes), size);
}

// The HarfBuzz font holds its own reference to the face, so both must be released. The file member
// is destroyed after this body, which keeps the mapped bytes alive until the face that reads them
// is gone.
Font::Internals::~Internals() {
  if (hb) hb_font_destroy(hb);
  if (face) FT_Done_Face(face);
}

std::shared_ptr<FontFile> FontCache::MapFile(const std::string& path) {
  // The table holds weak references: the open faces own the mapping, and it is unmapped with the
  // last of them. A failed open leaves an expired entry, which FileMapped reports as not mapped.
  if (auto live = files_[path].lock()) return live;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* bytes = MAP_FAILED;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    bytes = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (bytes == MAP_FAILED) return nullptr;
  auto file = std::make_shared<FontFile>();
  file->bytes = static_cast<const FT_Byte*>(bytes);
  file->size = static_cast<size_t>(st.st_size);
  files_[path] = file;
  return file;
}

// The face is read from the file's one mapping, as FreeType itself reads a file it opens; every
// size of a file shares that mapping.
std::unique_ptr<Font::Internals> FontCache::OpenFace(const std::string& path, int faceIndex, float sizePx) {
  auto impl = std::make_unique<Font::Internals>();
  impl->file = MapFile(path);
  // FreeType does not copy a memory face's bytes, hence the shared file kept beside the face.
  if (!impl->file || FT_New_Memory_Face(library_, impl->file->bytes, static_cast<FT_Long>(impl->file->size),
                                        faceIndex, &impl->face) != 0) {
    impl->face = nullptr;
    Log::Error("Text: cannot open font file " + path);
    return nullptr;
  }
  // At 72 dpi a point equals a pixel, so 16 px is passed as 1024 in 26.6 units. A width of 0 means
  // the same as the height.
  if (FT_Set_Char_Size(impl->face, 0, static_cast<FT_F26Dot6>(std::lround(sizePx * 64.0f)), 72, 72) != 0) {
    Log::Error("Text: font " + path + " cannot be scaled");
    return nullptr;
  }
  return impl;
}

namespace {
// The HarfBuzz font over a face, set up the same way whenever the face is opened.
void SetUpShaping(Font::Internals& impl, bool syntheticBold, bool syntheticItalic) {
  // The face must already have its size, because HarfBuzz takes its scale from it here.
  impl.hb = hb_ft_font_create_referenced(impl.face);
  // Unhinted outlines keep advances proportional to the size, so measured widths scale smoothly.
  hb_ft_font_set_load_flags(impl.hb, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
  if (syntheticItalic) hb_font_set_synthetic_slant(impl.hb, kSyntheticSlant);
  // One twenty-fourth of the em in 26.6 pixels: at 16 px the em is 1024, giving 42, about 0.66 px.
  if (syntheticBold)
    impl.emboldenStrength = FT_MulFix(impl.face->units_per_EM, impl.face->size->metrics.y_scale) / 24;
}
}  // namespace

const Font* FontCache::Open(const FontMatch& match, float sizePx, bool bold, bool italic) {
  std::unique_ptr<Font::Internals> impl = OpenFace(match.path, match.faceIndex, sizePx);
  if (!impl) return nullptr;
  FT_Face face = impl->face;
  std::unique_ptr<Font> font(new Font());
  font->family_ = match.family;
  font->path_ = match.path;
  font->faceIndex_ = match.faceIndex;
  font->sizePx_ = sizePx;
  font->syntheticBold_ = bold && !match.bold;
  font->syntheticItalic_ = italic && !match.italic;
  font->ascent_ = static_cast<float>(face->size->metrics.ascender) / 64.0f;
  // FreeType gives the descender as negative below the baseline, so it is negated to keep Descent
  // positive.
  font->descent_ = static_cast<float>(-face->size->metrics.descender) / 64.0f;
  font->lineHeight_ =
      std::max(static_cast<float>(face->size->metrics.height) / 64.0f, font->ascent_ + font->descent_);
  SetUpShaping(*impl, font->syntheticBold_, font->syntheticItalic_);
  font->impl_ = std::move(impl);
  // The vector may reallocate, but each Font is its own heap object, so pointers already handed
  // out stay good.
  fonts_.push_back(std::move(font));
  return fonts_.back().get();
}

// Fills impl_ through a const Font, which works because that member is mutable. The stored size is
// already rounded to 1/64 px, so the face comes back at exactly the size its metrics were read
// from.
bool FontCache::Reopen(const Font& font) {
  if (font.impl_) return true;
  std::unique_ptr<Font::Internals> impl = OpenFace(font.path_, font.faceIndex_, font.sizePx_);
  if (!impl) return false;
  SetUpShaping(*impl, font.syntheticBold_, font.syntheticItalic_);
  font.impl_ = std::move(impl);
  return true;
}

void FontCache::CloseFaces() {
  // Dropping the faces releases the mappings; the request table still points at the same Fonts. A
  // raw Internals pointer obtained from Impl() before this call must not be used after it.
  for (auto& font : fonts_) font->impl_.reset();
  files_.clear();
}

size_t FontCache::OpenFaceCount() const {
  return static_cast<size_t>(
      std::count_if(fonts_.begin(), fonts_.end(), [](const auto& font) { return font->impl_ != nullptr; }));
}

bool FontCache::FileMapped(const std::string& path) const {
  auto it = files_.find(path);
  return it != files_.end() && !it->second.expired();
}

Font::~Font() = default;

Font::Internals* Font::Impl() const {
  // Takes no lock itself, as callers already hold the non-recursive text mutex. After a failed
  // reopen impl_ stays null, so the next call tries again.
  if (!impl_) FontCache::Instance().Reopen(*this);
  return impl_.get();
}

bool Font::HasGlyph(char32_t codepoint) const {
  std::lock_guard lock(TextMutex());
  const Internals* impl = Impl();
  return impl && FT_Get_Char_Index(impl->face, codepoint) != 0;
}

FontMatch MatchFont(std::string_view family, bool bold, bool italic) {
  std::lock_guard lock(TextMutex());
  return FontCache::Instance().Match(family, bold, italic);
}

std::string FindFontFile(std::string_view family, bool bold, bool italic) {
  return MatchFont(family, bold, italic).path;
}

const Font* GetFont(std::string_view family, float sizePx, bool bold, bool italic) {
  std::lock_guard lock(TextMutex());
  return FontCache::Instance().Get(family, sizePx, bold, italic);
}

void ReleaseFontFaces() {
  std::lock_guard lock(TextMutex());
  FontCache::Instance().CloseFaces();
}

float SyntheticSlant() {
  return kSyntheticSlant;
}

}  // namespace vw
