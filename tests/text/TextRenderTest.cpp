/*
 * Lays out short strings, renders them to RGBA images and judges the result by its alpha bytes,
 * called ink here. The helpers reduce an image to one number, such as a total or a mean column, so
 * the checks need no stored reference pictures. Comparisons are between renders made in the same
 * run, apart from a few fixed limits such as 50 opaque pixels. The tests name their font families,
 * so the ink limits depend on those fonts being found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/text/Text.h"

namespace vw {
namespace {

TextStyle Style(const char* family, float size = 32) {
  TextStyle style;
  style.family = family;
  style.sizePx = size;
  return style;
}

// Rows are packed without padding, four bytes per pixel with alpha last: in an image 10 wide, x 2,
// y 1 reads byte (10 + 2) * 4 + 3 = 51. The coordinates are not checked.
uint8_t Alpha(const RasterImage& image, int x, int y) {
  return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}

long TotalInk(const RasterImage& image) {
  long sum = 0;
  for (size_t i = 3; i < image.pixels.size(); i += 4) sum += image.pixels[i];
  return sum;
}

// Mean ink column of a band of rows, in image pixels.
float InkCentreX(const RasterImage& image, int rowBegin, int rowEnd) {
  double weighted = 0, total = 0;
  for (int y = rowBegin; y < rowEnd; ++y)
    for (int x = 0; x < image.width; ++x) {
      weighted += static_cast<double>(Alpha(image, x, y)) * x;
      total += Alpha(image, x, y);
    }
  // A band without ink has no centre, so it gives -1, a column no pixel can have.
  return total > 0 ? static_cast<float>(weighted / total) : -1;
}

TEST(TextRender, StraightAndPremultipliedPixelsCarryTheColour) {
  TextLayout layout = LayoutText("Veilwood", Style("DejaVu Sans"));
  const Color red(1, 0, 0, 1);
  RasterImage straight = RenderText(layout, red, AlphaMode::Straight);
  ASSERT_FALSE(straight.Empty());
  ASSERT_EQ(straight.pixels.size(), static_cast<size_t>(straight.width) * straight.height * 4);
  int opaque = 0, clear = 0;
  for (size_t i = 0; i < straight.pixels.size(); i += 4) {
    // Straight alpha keeps the full colour even where a pixel is clear, so this holds for the
    // whole image and not just the glyphs.
    ASSERT_EQ(straight.pixels[i], 255);
    ASSERT_EQ(straight.pixels[i + 1], 0);
    opaque += straight.pixels[i + 3] == 255;
    clear += straight.pixels[i + 3] == 0;
  }
  EXPECT_GT(opaque, 50);
  EXPECT_GT(clear, 50);

  RasterImage premultiplied = RenderText(layout, Color(1, 0, 0, 0.5f), AlphaMode::Premultiplied);
  EXPECT_EQ(premultiplied.alpha, AlphaMode::Premultiplied);
  uint8_t maxAlpha = 0;
  for (size_t i = 0; i < premultiplied.pixels.size(); i += 4) {
    ASSERT_EQ(premultiplied.pixels[i], premultiplied.pixels[i + 3]);
    maxAlpha = std::max(maxAlpha, premultiplied.pixels[i + 3]);
  }
  // Half of 255 is 127.5, so the tolerance admits rounding either way.
  EXPECT_NEAR(maxAlpha, 128, 1);
  EXPECT_EQ(RenderText(layout).pixels[0], 255);  // the style's white by default
}

TEST(TextRender, InkLandsOnEachLineAndTheImageHoldsTheWholeBox) {
  TextStyle style = Style("Amiri", 28);
  style.italic = true;
  TextLayout layout = LayoutText("Veilwood\n\u0645\u0631\u062D\u0628\u0627", style);
  ASSERT_EQ(layout.lines.size(), 2u);
  RasterImage image = RenderText(layout);
  ASSERT_FALSE(image.Empty());
  EXPECT_GE(image.originX, 0);
  EXPECT_GE(image.originY, 0);
  EXPECT_GE(image.width - image.originX, static_cast<int>(std::ceil(layout.boxWidth)));
  EXPECT_GE(image.height - image.originY, static_cast<int>(std::ceil(layout.size.y)));
  for (const TextLine& line : layout.lines) {
    // Just above the baseline, every line has ink.
    int row = image.originY + static_cast<int>(line.baseline) - 3;
    int inked = 0;
    for (int x = 0; x < image.width; ++x) inked += Alpha(image, x, row) > 0;
    EXPECT_GT(inked, 5) << "line at baseline " << line.baseline;
  }
}

TEST(TextRender, SyntheticBoldThickensAndSyntheticItalicLeans) {
  // This family has no bold or italic files, so both styles are made from the regular outlines.
  TextStyle style = Style("WenQuanYi Micro Hei", 40);
  RasterImage regular = RenderText(LayoutText("l", style));
  style.bold = true;
  RasterImage bold = RenderText(LayoutText("l", style));
  style.bold = false;
  style.italic = true;
  RasterImage italic = RenderText(LayoutText("l", style));
  // Multiplying before dividing keeps the integer threshold close to 1.25 times the regular ink.
  EXPECT_GT(TotalInk(bold), TotalInk(regular) * 5 / 4);

  auto lean = [](const RasterImage& image) {
    // Row 0 is the top, so a positive result leans right. For a height of 40 the bands are rows 0
    // to 10 and 29 to 39.
    int quarter = image.height / 4;
    return InkCentreX(image, 0, quarter + 1) - InkCentreX(image, image.height - quarter - 1, image.height);
  };
  EXPECT_NEAR(lean(regular), 0, 1.0f);
  EXPECT_GT(lean(italic), 3.0f);
}

TEST(TextRender, SameLayoutRendersTheSameWithOrWithoutCachedGlyphs) {
  TextLayout layout = LayoutText("\u4F60\u597D Veilwood \u0639\u0627\u0644\u0645", Style("DejaVu Sans", 24));
  RasterImage first = RenderText(layout);
  // The second render starts from an empty cache and the third may reuse what the second left
  // there.
  ClearGlyphCache();
  RasterImage second = RenderText(layout);
  RasterImage third = RenderText(layout);
  EXPECT_GT(TotalInk(first), 0);
  EXPECT_EQ(first.pixels, second.pixels);
  EXPECT_EQ(second.pixels, third.pixels);
}

}  // namespace
}  // namespace vw
