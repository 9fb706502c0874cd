/*
 * Checks font lookup against the fonts installed on the machine, first as a file path from
 * FindFontFile and then as a loaded font from GetFont. The tests pin down which face a family and
 * style lead to, when bold or italic is synthesised, and that an unknown family yields nothing.
 * Fonts are compared by pointer, so repeated requests must return the same object. The expected
 * font families have to be installed for the tests to pass.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/text/Fonts.h"

namespace vw {
namespace {

struct FileCase {
  const char* family;
  bool bold;
  bool italic;
  const char* fileName;
};

TEST(Fonts, FindsTheGamesFamiliesByNameAndStyle) {
  const FileCase cases[] = {
      {"DejaVu Sans", false, false, "/DejaVuSans.ttf"},
      {"DejaVu Sans", true, false, "/DejaVuSans-Bold.ttf"},
      {"DejaVu Sans", false, true, "/DejaVuSans-Oblique.ttf"},
      {"dejavu sans", true, true, "/DejaVuSans-BoldOblique.ttf"},
      {"Amiri", false, false, "/Amiri-Regular.ttf"},
      {"Amiri", true, false, "/Amiri-Bold.ttf"},
      {"WenQuanYi Micro Hei", false, false, "/wqy-microhei.ttc"},
      {"WenQuanYi Micro Hei", true, true, "/wqy-microhei.ttc"},  // no styled files: same face
  };
  for (const FileCase& c : cases) {
    std::string path = FindFontFile(c.family, c.bold, c.italic);
    // Only the end of the path is compared, since font directories differ between systems. The
    // leading slash makes the whole file name count.
    EXPECT_TRUE(path.ends_with(c.fileName))
        << c.family << " bold=" << c.bold << " italic=" << c.italic << ": " << path;
  }
}

// Fontconfig's own matching offers the closest font for any name, so the lookup has to reject a
// result from another family. The generic alias "sans-serif" must still resolve, although no font
// need bear that name.
TEST(Fonts, MissingFamilyGivesNoFileInsteadOfAnUnrelatedSubstitute) {
  EXPECT_EQ(FindFontFile("Veilwood No Such Family", false, false), "");
  EXPECT_EQ(GetFont("Veilwood No Such Family", 16, false, false), nullptr);
  EXPECT_NE(FindFontFile("sans-serif", false, false), "");
}

TEST(Fonts, StylesUseRealFacesWhereTheyExistAndSynthesiseTheRest) {
  const Font* dejavuBold = GetFont("DejaVu Sans", 20, true, false);
  ASSERT_NE(dejavuBold, nullptr);
  EXPECT_TRUE(dejavuBold->Path().ends_with("DejaVuSans-Bold.ttf"));
  EXPECT_FALSE(dejavuBold->SyntheticBold());

  // fontconfig itself marks this face as bold-by-emboldening; it must count as synthetic.
  const Font* cjkBoldItalic = GetFont("WenQuanYi Micro Hei", 20, true, true);
  ASSERT_NE(cjkBoldItalic, nullptr);
  EXPECT_TRUE(cjkBoldItalic->SyntheticBold());
  EXPECT_TRUE(cjkBoldItalic->SyntheticItalic());
  EXPECT_EQ(cjkBoldItalic->Family(), "WenQuanYi Micro Hei");
}

TEST(Fonts, FontsAreSharedPerSizeAndStyleAndReportMetrics) {
  const Font* a = GetFont("Amiri", 24, false, false);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, GetFont("Amiri", 24, false, false));
  // The size is part of what identifies a shared font, so one pixel more gives a different object.
  EXPECT_NE(a, GetFont("Amiri", 25, false, false));
  EXPECT_GT(a->Ascent(), 0);
  // Descent is a positive distance below the baseline, which is why it can be added to the ascent
  // below.
  EXPECT_GT(a->Descent(), 0);
  EXPECT_GE(a->LineHeight(), a->Ascent() + a->Descent());
  EXPECT_TRUE(a->HasGlyph(U'\u0645'));
  EXPECT_EQ(GetFont("Amiri", 0, false, false), nullptr);
}

}  // namespace
}  // namespace vw
