#pragma once
// Paragraph layout and rasterisation: UTF-8 in, lines of positioned glyphs out (bidi-reordered,
// shaped, wrapped and aligned), then an RGBA image the renderer can upload as a texture.
//
// Coordinates are pixels with y pointing down: (0, 0) is the top-left of the layout box, a glyph's
// position is its pen origin on the baseline. Safe to call from any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/Fonts.h"

namespace vw {

// Start and End follow the paragraph direction: Start is the left edge of a left-to-right
// paragraph and the right edge of a right-to-left one.
enum class TextAlign { Left, Center, Right, Start, End };
enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct TextStyle {
  std::string family = std::string(kLatinFontFamily);
  float sizePx = 16;
  bool bold = false;
  bool italic = false;
  Color color = Color::White();
  TextAlign align = TextAlign::Start;
  // Auto takes each paragraph's direction from its first strong letter (left-to-right if none).
  TextDirection direction = TextDirection::Auto;
  // Lines wrap to this width and align within it; 0 or less: no wrapping, aligned within the
  // widest line.
  float wrapWidth = 0;
  // Multiplies the fonts' own baseline-to-baseline distance.
  float lineSpacing = 1;
  // BCP 47 tag for shaping ("ar", "zh-Hans", "tr"...); empty: a default per script.
  std::string language;
};

struct PositionedGlyph {
  const Font* font = nullptr;
  uint32_t glyphId = 0;
  uint32_t cluster = 0;  // byte offset into the laid-out UTF-8 string of the glyph's first character
  Vec2 position;         // pen origin on the baseline, in layout coordinates
  float advance = 0;
};

struct TextLine {
  std::vector<PositionedGlyph> glyphs;  // visual order, left to right
  uint32_t byteStart = 0;               // logical range of the line in the string; a break
  uint32_t byteEnd = 0;                 // space or newline after it belongs to no line
  float x = 0;                          // left edge after alignment
  float width = 0;
  float top = 0;
  float height = 0;  // before line spacing
  float baseline = 0;
  float ascent = 0;
  float descent = 0;
  bool rightToLeft = false;  // the direction of the paragraph the line belongs to
};

struct TextLayout {
  std::vector<TextLine> lines;
  Vec2 size;           // measured: widest line, and the height of all lines
  float boxWidth = 0;  // the width lines were aligned within
  Color color = Color::White();
  bool rightToLeft = false;  // direction of the first paragraph
};

TextLayout LayoutText(std::string_view utf8, const TextStyle& style);

// Pixels are RGBA8, rows top to bottom, no padding between rows.
enum class AlphaMode {
  Straight,       // colour channels hold the text colour; alpha carries coverage
  Premultiplied,  // colour channels are multiplied by alpha
};

struct RasterImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes
  // Where the layout's (0, 0) lies in the image, in pixels. Glyphs may overhang the layout box
  // (italics, Arabic marks, tall accents), so the image is grown to hold their ink: draw the image
  // at (box position - origin).
  int originX = 0;
  int originY = 0;
  AlphaMode alpha = AlphaMode::Straight;
  bool Empty() const { return width == 0 || height == 0; }
};

RasterImage RenderText(const TextLayout& layout, Color color, AlphaMode alpha = AlphaMode::Straight);
inline RasterImage RenderText(const TextLayout& layout, AlphaMode alpha = AlphaMode::Straight) {
  return RenderText(layout, layout.color, alpha);
}

// Drops cached glyph bitmaps (fonts stay open). The cache also trims itself when it grows large.
void ClearGlyphCache();

}  // namespace vw
