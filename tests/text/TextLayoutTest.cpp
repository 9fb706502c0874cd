/*
 * Checks text layout from a UTF-8 string and a style to positioned glyphs, grouped into lines. The
 * tests work mostly from each glyph's cluster, the byte offset of its source character, and
 * compare the order of clusters on screen with their order in the text. This covers right-to-left
 * reordering, font fallback, wrapping, alignment and malformed input without comparing pixels.
 * Widths for wrapping are often measured with a first layout and then fed into a second. The
 * results depend on the installed fonts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/text/Text.h"

namespace vw {
namespace {

// "مرحبا Veilwood 123 عالم": words at bytes [0,10) [11,19) [20,23) [24,32).
const std::string kMixed = "\u0645\u0631\u062D\u0628\u0627 Veilwood 123 \u0639\u0627\u0644\u0645";
enum Word { Marhaba, Veilwood, Digits, Alam, Space };
// Holds only for offsets into kMixed. The spaces at bytes 10, 19 and 23 fall between the ranges
// and come back as Space.
Word WordAt(uint32_t byte) {
  if (byte < 10) return Marhaba;
  if (byte >= 11 && byte < 19) return Veilwood;
  if (byte >= 20 && byte < 23) return Digits;
  if (byte >= 24) return Alam;
  return Space;
}

TextStyle Style(const char* family, float size = 32) {
  TextStyle style;
  style.family = family;
  style.sizePx = size;
  return style;
}

// Words in visual order, left to right, and each word's clusters in that order.
struct VisualWords {
  std::vector<Word> order;
  std::vector<std::vector<uint32_t>> clusters;
};
// Walks the glyphs from left to right and starts a new entry whenever the word changes. A word
// torn apart by wrong reordering would therefore show up twice in the order. Spaces are dropped
// without ending a word, but their positions are still checked.
VisualWords Visual(const TextLine& line) {
  VisualWords out;
  float lastX = -1e9f;
  for (const PositionedGlyph& g : line.glyphs) {
    EXPECT_GE(g.position.x, lastX) << "glyphs are not left to right";
    lastX = g.position.x;
    Word w = WordAt(g.cluster);
    if (w == Space) continue;
    if (out.order.empty() || out.order.back() != w) {
      out.order.push_back(w);
      out.clusters.emplace_back();
    }
    out.clusters.back().push_back(g.cluster);
  }
  return out;
}

// byteEnd is exclusive, so the difference is the length in bytes, not in characters.
std::string LineText(const std::string& text, const TextLine& line) {
  return text.substr(line.byteStart, line.byteEnd - line.byteStart);
}

class ArabicWithLatin : public ::testing::TestWithParam<const char*> {};

// Arabic reads right to left, but the Latin word and the number inside it keep their own order.
// The number follows a Latin word, so it joins that word's left-to-right run.
TEST_P(ArabicWithLatin, RunsAreReorderedVisuallyAndEachKeepsItsDirection) {
  TextLayout layout = LayoutText(kMixed, Style(GetParam()));
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_TRUE(layout.rightToLeft);
  VisualWords v = Visual(layout.lines[0]);
  // The paragraph runs right to left, so the last word is leftmost. Veilwood and the digits form
  // one left-to-right run and keep their order inside it.
  ASSERT_EQ(v.order, (std::vector<Word>{Alam, Veilwood, Digits, Marhaba}));
  for (size_t i = 0; i < v.order.size(); ++i) {
    const auto& c = v.clusters[i];
    bool arabic = v.order[i] == Alam || v.order[i] == Marhaba;
    for (size_t k = 1; k < c.size(); ++k) {
      // Arabic letters take two bytes each, and the first letter is rightmost, so from left to
      // right the first word's clusters fall: 8, 6, 4, 2, 0. The strict comparison also rules out
      // two glyphs sharing a cluster.
      if (arabic)
        EXPECT_LT(c[k], c[k - 1]) << "word " << v.order[i];
      else
        EXPECT_GT(c[k], c[k - 1]) << "word " << v.order[i];
    }
  }
  EXPECT_EQ(v.clusters[1], (std::vector<uint32_t>{11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(v.clusters[2], (std::vector<uint32_t>{20, 21, 22}));
}

TEST_P(ArabicWithLatin, NumberBetweenArabicWordsReadsLeftToRight) {
  // "مرحبا 123 عالم"
  const std::string text = "\u0645\u0631\u062D\u0628\u0627 123 \u0639\u0627\u0644\u0645";
  TextLayout layout = LayoutText(text, Style(GetParam()));
  ASSERT_EQ(layout.lines.size(), 1u);
  std::vector<uint32_t> clusters;
  for (const PositionedGlyph& g : layout.lines[0].glyphs) clusters.push_back(g.cluster);
  // The first word takes bytes 0 to 9 and a space byte 10, which puts the digits at 11 to 13 and
  // the last word at 15 onwards.
  std::vector<uint32_t> digits;
  for (uint32_t c : clusters)
    if (c >= 11 && c < 14) digits.push_back(c);
  EXPECT_EQ(digits, (std::vector<uint32_t>{11, 12, 13}));
  EXPECT_GE(clusters.front(), 15u);  // the last word is leftmost
  EXPECT_EQ(clusters.back(), 0u);    // the first word's first letter is rightmost
}

TEST_P(ArabicWithLatin, LettersTakeTheirJoinedForms) {
  TextStyle style = Style(GetParam());
  TextLayout layout = LayoutText(kMixed, style);
  ASSERT_EQ(layout.lines.size(), 1u);
  // Every letter of the first word joins a neighbour, so none keeps its isolated form.
  for (uint32_t byte = 0; byte < 10; byte += 2) {
    // Laying out the two bytes of one letter by themselves gives its isolated glyph, to be
    // compared with the glyph the same letter gets inside the word.
    TextLayout alone = LayoutText(kMixed.substr(byte, 2), style);
    ASSERT_EQ(alone.lines.size(), 1u);
    ASSERT_EQ(alone.lines[0].glyphs.size(), 1u);
    const PositionedGlyph* joined = nullptr;
    for (const PositionedGlyph& g : layout.lines[0].glyphs)
      if (g.cluster == byte) joined = &g;
    ASSERT_NE(joined, nullptr) << "letter at byte " << byte;
    EXPECT_NE(joined->glyphId, alone.lines[0].glyphs[0].glyphId) << "letter at byte " << byte;
  }
}

// Test names may not contain spaces, so the cut to six characters turns "DejaVu Sans" into
// "DejaVu" and leaves "Amiri" whole.
INSTANTIATE_TEST_SUITE_P(Fonts, ArabicWithLatin, ::testing::Values("Amiri", "DejaVu Sans"),
                         [](const auto& info) { return std::string(info.param).substr(0, 6); });

TEST(TextBidi, ForcedDirectionOverridesTheText) {
  TextStyle style = Style("Amiri");
  style.direction = TextDirection::LeftToRight;
  TextLayout ltr = LayoutText(kMixed, style);
  ASSERT_EQ(ltr.lines.size(), 1u);
  EXPECT_FALSE(ltr.rightToLeft);
  // With a left-to-right base the words stand in text order. Only the order of the words is
  // compared here, not the direction inside the Arabic ones.
  EXPECT_EQ(Visual(ltr.lines[0]).order, (std::vector<Word>{Marhaba, Veilwood, Digits, Alam}));

  style.direction = TextDirection::RightToLeft;
  TextLayout rtl = LayoutText("two words", style);
  EXPECT_TRUE(rtl.rightToLeft);
  ASSERT_EQ(rtl.lines.size(), 1u);
  // The forced direction sets the base of the paragraph, not the direction of Latin letters, so
  // byte 0 is still the leftmost glyph.
  EXPECT_EQ(rtl.lines[0].glyphs.front().cluster, 0u);  // Latin still reads left to right
}

// Digits have no strong direction, so the middle paragraph takes over right-to-left from the one
// before it, while the Latin letters of the third settle its direction anew.
TEST(TextBidi, AutoDirectionIsPerParagraphAndNeutralParagraphsInheritIt) {
  TextLayout layout = LayoutText("\u0639\u0627\u0644\u0645\n123\nabc", Style("Amiri"));
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_TRUE(layout.lines[0].rightToLeft);
  EXPECT_TRUE(layout.lines[1].rightToLeft);
  EXPECT_FALSE(layout.lines[2].rightToLeft);
}

// In each case the requested family lacks the script, so all the glyphs must come from the one
// expected fallback family.
TEST(TextFallback, EachScriptFindsAFontThatHasIt) {
  struct Case {
    const char* family;
    std::string text;
    const char* expectedFamily;
  };
  const Case cases[] = {
      {"DejaVu Sans", "\u4F60\u597D\u4E16\u754C", "WenQuanYi Micro Hei"},
      {"WenQuanYi Micro Hei", "\u0633\u0644\u0627\u0645", "Amiri"},
      {"Amiri", "\u4F60\u597D", "WenQuanYi Micro Hei"},
      {"Amiri", "\u041F\u0440\u0438\u0432\u0435\u0442", "DejaVu Sans"},  // Russian
  };
  for (const Case& c : cases) {
    TextLayout layout = LayoutText(c.text, Style(c.family));
    ASSERT_EQ(layout.lines.size(), 1u) << c.text;
    ASSERT_FALSE(layout.lines[0].glyphs.empty()) << c.text;
    for (const PositionedGlyph& g : layout.lines[0].glyphs) {
      EXPECT_EQ(g.font->Family(), c.expectedFamily) << c.text;
      // Glyph 0 is the missing-glyph box in a font, so a right family name alone would not prove
      // that the character was found.
      EXPECT_NE(g.glyphId, 0u) << c.text;
    }
  }
}

// "Score: " fills bytes 0 to 6 with its space, so the Chinese characters start at cluster 7. The
// space must stay in the requested font.
TEST(TextFallback, MixedLatinAndChineseSplitsByFont) {
  const std::string text = "Score: \u4F60\u597D";
  TextLayout layout = LayoutText(text, Style("DejaVu Sans"));
  ASSERT_EQ(layout.lines.size(), 1u);
  for (const PositionedGlyph& g : layout.lines[0].glyphs)
    EXPECT_EQ(g.font->Family(), g.cluster < 7 ? "DejaVu Sans" : "WenQuanYi Micro Hei") << g.cluster;
}

TEST(TextFallback, MissingFamilyFallsBackToTheLatinFontWithOneWarning) {
  std::vector<std::string> warnings;
  // The listener writes to a local vector by reference. It is removed before the first ASSERT,
  // because an early return would otherwise leave it registered with the vector gone.
  int id = Log::AddListener([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) warnings.emplace_back(m);
  });
  TextStyle style = Style("Veilwood Missing Family");
  TextLayout first = LayoutText("Hello 123", style);
  // Uses the same missing family again, so that the count below shows the warning is not repeated
  // for each layout.
  TextLayout second = LayoutText("Again", style);
  Log::RemoveListener(id);
  ASSERT_EQ(first.lines.size(), 1u);
  ASSERT_EQ(first.lines[0].glyphs.size(), 9u);
  for (const PositionedGlyph& g : first.lines[0].glyphs) EXPECT_EQ(g.font->Family(), "DejaVu Sans");
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_FALSE(RenderText(second).Empty());
}

TEST(TextWrap, BreaksAtTheLastSpaceThatFits) {
  const std::string text = "Hello brave new world";
  TextStyle style = Style("DejaVu Sans", 20);
  // Measures the first two words instead of assuming font metrics, with one pixel to spare. "Hello
  // brave" then fits, and adding " new" does not.
  style.wrapWidth = LayoutText("Hello brave", style).size.x + 1;
  TextLayout layout = LayoutText(text, style);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(LineText(text, layout.lines[0]), "Hello brave");
  // The space at the break belongs to neither line: the first covers bytes 0 to 10 and the second
  // starts at 12.
  EXPECT_EQ(LineText(text, layout.lines[1]), "new world");
  for (const TextLine& line : layout.lines) EXPECT_LE(line.width, style.wrapWidth);
  // The box takes the wrap width even when the widest line is narrower.
  EXPECT_EQ(layout.boxWidth, style.wrapWidth);
  EXPECT_GT(layout.lines[1].baseline, layout.lines[0].baseline);
}

TEST(TextWrap, WordLongerThanTheWidthIsCutAndEveryCharacterKept) {
  const std::string text = "Unbreakablewordhere ok";
  TextStyle style = Style("DejaVu Sans", 20);
  style.wrapWidth = 60;
  TextLayout layout = LayoutText(text, style);
  // Breaking at the space alone would give two lines, so a third proves that the long word itself
  // was cut.
  ASSERT_GT(layout.lines.size(), 2u);
  // The lines cover the text in order; at most break spaces fall between them.
  uint32_t expectedStart = 0;
  for (const TextLine& line : layout.lines) {
    EXPECT_FALSE(line.glyphs.empty());
    EXPECT_LE(line.width, style.wrapWidth);
    // Looks at the bytes skipped since the previous line. A cut inside the word skips nothing, and
    // an empty string passes as well; any character other than a space would be a lost one.
    EXPECT_EQ(text.substr(expectedStart, line.byteStart - expectedStart).find_first_not_of(' '),
              std::string::npos);
    // The text is ASCII, so one glyph per byte means that no character was dropped or merged.
    EXPECT_EQ(line.glyphs.size(), line.byteEnd - line.byteStart);
    expectedStart = line.byteEnd;
  }
  EXPECT_EQ(expectedStart, text.size());
}

TEST(TextWrap, ChineseBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
  // 你好世界你好。 : the full stop must stay with the character before it.
  const std::string text = "\u4F60\u597D\u4E16\u754C\u4F60\u597D\u3002";
  TextStyle style = Style("WenQuanYi Micro Hei", 32);
  // This is 112 pixels. At one em per character three fit (96) and four do not (128). Seven
  // characters cut plainly by width would give 3, 3 and 1, with the full stop alone on the last
  // line, which is just what the rule forbids.
  style.wrapWidth = 32 * 3.5f;
  TextLayout layout = LayoutText(text, style);
  ASSERT_GE(layout.lines.size(), 2u);
  // The full stop is three bytes long in UTF-8, so it starts at byte 18 of 21.
  const uint32_t fullStop = static_cast<uint32_t>(text.size() - 3);
  for (const TextLine& line : layout.lines) {
    EXPECT_LE(line.width, style.wrapWidth);
    EXPECT_NE(line.byteStart, fullStop);
  }
  EXPECT_EQ(layout.lines.back().byteEnd, text.size());
}

TEST(TextWrap, ArabicWrapsAtSpacesAndEachLineStaysRightToLeft) {
  TextStyle style = Style("Amiri", 32);
  style.wrapWidth = LayoutText(kMixed, style).size.x * 0.7f;
  TextLayout layout = LayoutText(kMixed, style);
  ASSERT_EQ(layout.lines.size(), 2u);
  // Byte 19 is the space after Veilwood. Lines are filled in text order first and reordered
  // afterwards, so the first line holds the first two words although they end up rightmost.
  EXPECT_EQ(LineText(kMixed, layout.lines[0]), kMixed.substr(0, 19));  // "مرحبا Veilwood"
  EXPECT_EQ(Visual(layout.lines[0]).order, (std::vector<Word>{Veilwood, Marhaba}));
  EXPECT_EQ(Visual(layout.lines[1]).order, (std::vector<Word>{Alam, Digits}));
  // Nothing sets an alignment here, so a right-to-left line must rest against the right edge of
  // the box.
  for (const TextLine& line : layout.lines) EXPECT_NEAR(line.x + line.width, style.wrapWidth, 1e-3f);
}

TEST(TextLines, ExplicitNewlinesAndLineSpacing) {
  const std::string text = "one\ntwo\r\nthree\n";
  TextStyle style = Style("DejaVu Sans", 20);
  TextLayout layout = LayoutText(text, style);
  // The final newline opens a fourth, empty line. The pair \r\n counts as one break, and neither
  // byte appears in the text of a line.
  ASSERT_EQ(layout.lines.size(), 4u);
  EXPECT_EQ(LineText(text, layout.lines[0]), "one");
  EXPECT_EQ(LineText(text, layout.lines[1]), "two");
  EXPECT_EQ(LineText(text, layout.lines[2]), "three");
  EXPECT_TRUE(layout.lines[3].glyphs.empty());
  float step = layout.lines[1].baseline - layout.lines[0].baseline;
  EXPECT_NEAR(step, layout.lines[0].height, 1e-3f);
  // The empty last line still has a height and counts towards the total size.
  EXPECT_NEAR(layout.size.y, layout.lines[3].top + layout.lines[3].height, 1e-3f);

  style.lineSpacing = 1.5f;
  TextLayout spaced = LayoutText(text, style);
  EXPECT_NEAR(spaced.lines[1].baseline - spaced.lines[0].baseline, step * 1.5f, 1e-3f);
  // Extra spacing goes between the lines, so the first baseline stays where it was.
  EXPECT_NEAR(spaced.lines[0].baseline, layout.lines[0].baseline, 1e-3f);
}

TEST(TextLines, AlignmentFollowsTheParagraphDirectionForStartAndEnd) {
  struct Case {
    TextAlign align;
    bool rtlText;
    float expectedFraction;  // of (box width - line width)
  };
  const Case cases[] = {
      {TextAlign::Left, false, 0},  {TextAlign::Center, false, 0.5f}, {TextAlign::Right, false, 1},
      {TextAlign::Start, false, 0}, {TextAlign::End, false, 1},       {TextAlign::Left, true, 0},
      {TextAlign::Right, true, 1},  {TextAlign::Start, true, 1},      {TextAlign::End, true, 0},
  };
  for (const Case& c : cases) {
    TextStyle style = Style("Amiri", 24);
    style.align = c.align;
    style.wrapWidth = 300;
    TextLayout layout = LayoutText(c.rtlText ? "\u0639\u0627\u0644\u0645" : "abc", style);
    ASSERT_EQ(layout.lines.size(), 1u);
    const TextLine& line = layout.lines[0];
    EXPECT_NEAR(line.x, (300 - line.width) * c.expectedFraction, 1e-3f)
        << "align " << static_cast<int>(c.align) << " rtl " << c.rtlText;
    EXPECT_NEAR(line.glyphs.front().position.x, line.x, 1.0f);  // glyphs moved with the line
  }
}

TEST(TextLines, EmptyAndMalformedInput) {
  TextLayout empty = LayoutText("", Style("DejaVu Sans"));
  // An empty string has no lines at all, unlike the empty line that follows a final newline.
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_EQ(empty.size, Vec2(0, 0));
  EXPECT_TRUE(RenderText(empty).Empty());

  // A stray byte, then text, then a truncated sequence: each bad byte is one replacement glyph.
  const std::string bad =
      "\xFF"
      "abc"
      "\xE2\x82";
  TextLayout layout = LayoutText(bad, Style("DejaVu Sans"));
  ASSERT_EQ(layout.lines.size(), 1u);
  std::vector<uint32_t> clusters;
  for (const PositionedGlyph& g : layout.lines[0].glyphs) clusters.push_back(g.cluster);
  // The two bytes of the cut-off sequence get clusters 4 and 5 of their own, so each glyph still
  // points to its exact source byte.
  EXPECT_EQ(clusters, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(layout.lines[0].byteEnd, bad.size());
}

}  // namespace
}  // namespace vw
