// Rasterises laid-out glyphs with FreeType into one coverage mask, then tints it.
#include "engine/text/FontInternal.h"
// FontInternal.h brings in ft2build.h, which must come before the FreeType module macros.
#include FT_OUTLINE_H

#include <cmath>
#include <unordered_map>

#include "engine/text/Text.h"

namespace vw {

namespace {

struct GlyphBitmap {
  int left = 0;  // from the pen origin to the bitmap's left column
  int top = 0;   // from the baseline up to the bitmap's top row
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

struct GlyphKey {
  const Font* font;
  uint32_t glyph;
  bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const {
    return std::hash<const void*>()(k.font) ^ (std::hash<uint32_t>()(k.glyph) * 0x9E3779B97F4A7C15ull);
  }
};

// A whole alphabet at a handful of sizes fits; Chinese UI text at many sizes would not.
constexpr size_t kGlyphCacheLimit = 8192;

std::unordered_map<GlyphKey, GlyphBitmap, GlyphKeyHash>& GlyphCache() {
  static std::unordered_map<GlyphKey, GlyphBitmap, GlyphKeyHash> cache;
  return cache;
}

GlyphBitmap Rasterize(const Font& font, uint32_t glyph) {
  GlyphBitmap out;
  const Font::Internals* impl = font.Impl();
  if (!impl) return out;  // the font file has gone since it was first opened (logged)
  FT_Face face = impl->face;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (FT_Pos strength = impl->emboldenStrength; strength > 0) {
      FT_Outline_EmboldenXY(&slot->outline, strength, strength);
    }
    if (font.SyntheticItalic()) {
      FT_Matrix shear{0x10000, static_cast<FT_Fixed>(SyntheticSlant() * 0x10000), 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < out.width; ++x) {
      uint8_t value = 0;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        value =
            bitmap.num_grays == 256 ? row[x] : static_cast<uint8_t>(row[x] * 255 / (bitmap.num_grays - 1));
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        value = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      }
      out.coverage[static_cast<size_t>(y) * out.width + x] = value;
    }
  }
  return out;
}

const GlyphBitmap& CachedGlyph(const Font& font, uint32_t glyph) {
  auto& cache = GlyphCache();
  GlyphKey key{&font, glyph};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  return cache.emplace(key, Rasterize(font, glyph)).first->second;
}

uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

}  // namespace

RasterImage RenderText(const TextLayout& layout, Color color, AlphaMode alpha) {
  RasterImage image;
  image.alpha = alpha;
  std::lock_guard lock(TextMutex());
  // Trim before drawing, never during: the references gathered below must stay valid.
  if (GlyphCache().size() > kGlyphCacheLimit) GlyphCache().clear();

  struct Placed {
    const GlyphBitmap* bitmap;
    int x;
    int y;
  };
  std::vector<Placed> placed;
  int minX = 0;
  int minY = 0;
  int maxX = static_cast<int>(std::ceil(layout.boxWidth));
  int maxY = static_cast<int>(std::ceil(layout.size.y));
  for (const TextLine& line : layout.lines) {
    for (const PositionedGlyph& g : line.glyphs) {
      if (!g.font) continue;
      const GlyphBitmap& bitmap = CachedGlyph(*g.font, g.glyphId);
      if (bitmap.width == 0 || bitmap.height == 0) continue;
      int x = static_cast<int>(std::lround(g.position.x)) + bitmap.left;
      int y = static_cast<int>(std::lround(g.position.y)) - bitmap.top;
      placed.push_back({&bitmap, x, y});
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      maxX = std::max(maxX, x + bitmap.width);
      maxY = std::max(maxY, y + bitmap.height);
    }
  }
  if (placed.empty() && (maxX <= 0 || maxY <= 0)) return image;
  image.width = maxX - minX;
  image.height = maxY - minY;
  image.originX = -minX;
  image.originY = -minY;

  // Overlapping glyphs (joined Arabic letters, marks) combine like layers of one colour.
  std::vector<uint8_t> mask(static_cast<size_t>(image.width) * image.height, 0);
  for (const Placed& p : placed) {
    for (int y = 0; y < p.bitmap->height; ++y) {
      uint8_t* dst = mask.data() + static_cast<size_t>(y + p.y - minY) * image.width + (p.x - minX);
      const uint8_t* src = p.bitmap->coverage.data() + static_cast<size_t>(y) * p.bitmap->width;
      for (int x = 0; x < p.bitmap->width; ++x)
        dst[x] = static_cast<uint8_t>(dst[x] + src[x] * (255 - dst[x]) / 255);
    }
  }

  image.pixels.resize(mask.size() * 4);
  const float r = Mathf::Clamp01(color.r);
  const float gr = Mathf::Clamp01(color.g);
  const float b = Mathf::Clamp01(color.b);
  const float a = Mathf::Clamp01(color.a);
  for (size_t i = 0; i < mask.size(); ++i) {
    float coverage = a * (mask[i] / 255.0f);
    // Straight pixels keep the colour even where transparent, so filtering leaves no dark fringe.
    float k = alpha == AlphaMode::Premultiplied ? coverage : 1.0f;
    uint8_t* px = image.pixels.data() + i * 4;
    px[0] = ToByte(r * k);
    px[1] = ToByte(gr * k);
    px[2] = ToByte(b * k);
    px[3] = ToByte(coverage);
  }
  return image;
}

void ClearGlyphCache() {
  std::lock_guard lock(TextMutex());
  GlyphCache().clear();
}

}  // namespace vw
