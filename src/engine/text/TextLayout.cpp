// Paragraph layout. Per paragraph: bidi levels (FriBidi) -> runs of one level, script and font ->
// shaping (HarfBuzz) in logical order -> greedy line breaking on cluster widths -> per line,
// visual reordering of the run pieces (FriBidi) and glyph placement -> alignment.
#include <fribidi.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/text/FontInternal.h"
#include "engine/text/Text.h"

namespace vw {

namespace {

struct CodePoint {
  char32_t value;
  uint32_t byte;
};

// Malformed sequences become U+FFFD one byte at a time, so every byte offset stays meaningful.
std::vector<CodePoint> DecodeUtf8(std::string_view text) {
  std::vector<CodePoint> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    char32_t cp = 0xFFFD;
    size_t len = 1;
    // The number of continuation bytes the lead byte promises; 99 marks a byte that cannot lead.
    // C0 and C1 could only begin overlong forms, and F5 upwards would exceed U+10FFFF.
    size_t need = b < 0x80                   ? 0
                  : (b >= 0xC2 && b <= 0xDF) ? 1
                  : (b >= 0xE0 && b <= 0xEF) ? 2
                  : (b >= 0xF0 && b <= 0xF4) ? 3
                                             : 99;
    if (need == 0) {
      cp = b;
    } else if (need != 99 && i + need < n) {
      // Keeps the payload bits of the lead byte: for need 2 the mask is 0x0F. The bytes E2 82 AC
      // give 2, then 0x82, then 0x20AC.
      char32_t v = b & (0x3F >> need);
      bool ok = true;
      for (size_t k = 1; ok && k <= need; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
          ok = false;
        else
          v = (v << 6) | (s[i + k] & 0x3F);
      }
      // The smallest value each length may encode, so overlong forms are refused; surrogates are
      // refused in the test below. A refused sequence leaves len at 1, and its next byte is
      // decoded afresh.
      static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        cp = v;
        len = need + 1;
      }
    }
    out.push_back({cp, static_cast<uint32_t>(i)});
    i += len;
  }
  return out;
}

bool IsParagraphSeparator(char32_t c) {
  return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}
bool IsBreakSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation never starts a line and opening punctuation never ends one.
bool NoBreakBefore(char32_t c) {
  // The set also holds small kana and the long vowel mark, which by Japanese line-breaking custom
  // do not begin a line.
  static constexpr std::u32string_view kClosing =
      U",.;:!?)]}%\u00BB\u2019\u201D\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B"
      U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3"
      U"\u30E5"
      U"\u30E7\u30FC\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D";
  return kClosing.find(c) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t c) {
  static constexpr std::u32string_view kOpening =
      U"([{\u00AB\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\uFF08\uFF3B\uFF5B";
  return kOpening.find(c) != std::u32string_view::npos;
}

// The order of the tests matters: a break falls after a run of spaces, never before or inside it,
// so the spaces stay with the line they end. Without a space, only a neighbouring CJK character
// allows a break, so Latin words and hyphenated ones hold together.
bool CanBreakBetween(char32_t prev, char32_t cur) {
  if (IsBreakSpace(cur)) return false;
  if (IsBreakSpace(prev)) return true;
  if ((IsCjk(prev) || IsCjk(cur)) && !NoBreakBefore(cur) && !NoBreakAfter(prev)) return true;
  return false;
}

bool IsArabicScript(hb_script_t s) {
  return s == HB_SCRIPT_ARABIC || s == HB_SCRIPT_SYRIAC || s == HB_SCRIPT_THAANA || s == HB_SCRIPT_NKO;
}
bool IsChineseScript(hb_script_t s) {
  return s == HB_SCRIPT_HAN || s == HB_SCRIPT_HIRAGANA || s == HB_SCRIPT_KATAKANA ||
         s == HB_SCRIPT_BOPOMOFO || s == HB_SCRIPT_HANGUL;
}
bool IsNeutralScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Asks the face directly, since the text lock is already held here and Font::HasGlyph would try to
// take it again. A null font simply lacks every character.
bool Has(const Font* font, char32_t c) {
  const Font::Internals* impl = font ? font->Impl() : nullptr;
  return impl && FT_Get_Char_Index(impl->face, c) != 0;
}

struct ShapedGlyph {
  uint32_t glyphId;
  int cluster;  // code point index within the paragraph
  float advance;
  float offsetX;
  float offsetY;  // up is positive, as HarfBuzz gives it
};

// A maximal stretch [start, end) of code points sharing level, script and font, which is what one
// HarfBuzz call can shape. Indices count from the start of the paragraph.
struct Run {
  int start;
  int end;
  FriBidiLevel level;
  hb_script_t script;
  const Font* font;
  std::vector<ShapedGlyph> glyphs;  // visual order within the run
};

// The fonts one layout may use. The Arabic and Chinese fallbacks are opened the first time a
// character asks for them: each maps megabytes of font file, and most texts never need them.
class Fonts {
 public:
  Fonts(const TextStyle& style, const Font* primary, const Font* latin)
      : primary(primary), latin(latin), style_(style) {}
  const Font* const primary;
  const Font* const latin;
  const Font* Arabic() const { return Fallback(arabic_, kArabicFontFamily); }
  const Font* Chinese() const { return Fallback(chinese_, kChineseFontFamily); }

 private:
  const Font* Fallback(std::optional<const Font*>& slot, std::string_view family) const {
    // An empty slot means not asked yet, while a slot holding null means asked and not available,
    // so a missing fallback is looked up only once per layout.
    if (!slot) slot = FontCache::Instance().Get(family, style_.sizePx, style_.bold, style_.italic);
    return *slot;
  }
  const TextStyle& style_;
  mutable std::optional<const Font*> arabic_;
  mutable std::optional<const Font*> chinese_;
};

// The font of the character's script first, then Latin, Arabic and Chinese, each fallback asked
// only if everything before it lacks the character.
const Font* ChooseFont(const Fonts& fonts, char32_t c, hb_script_t script) {
  // The requested family wins whenever it has the character, whatever the script; the script only
  // decides which fallback is tried first.
  if (Has(fonts.primary, c)) return fonts.primary;
  if (IsArabicScript(script) && Has(fonts.Arabic(), c)) return fonts.Arabic();
  if (IsChineseScript(script) && Has(fonts.Chinese(), c)) return fonts.Chinese();
  if (Has(fonts.latin, c)) return fonts.latin;
  if (Has(fonts.Arabic(), c)) return fonts.Arabic();
  if (Has(fonts.Chinese(), c)) return fonts.Chinese();
  return fonts.primary;  // nobody has it: the primary font's missing-glyph box
}

hb_language_t LanguageFor(const TextStyle& style, hb_script_t script) {
  // An explicit language applies to every run, whatever its script.
  if (!style.language.empty()) return hb_language_from_string(style.language.c_str(), -1);
  if (IsArabicScript(script)) return hb_language_from_string("ar", -1);
  if (script == HB_SCRIPT_HAN) return hb_language_from_string("zh-Hans", -1);
  return HB_LANGUAGE_INVALID;
}

// Working state for one paragraph at a time, reused so the vectors keep their storage. The steps
// in Layout depend on their order: runs need levels, scripts and fonts, measuring needs shaped
// glyphs, and breaking needs measured clusters. The text, style and fonts are held by reference
// and must outlive it.
class ParagraphLayout {
 public:
  ParagraphLayout(const std::vector<CodePoint>& cps, size_t textSize, const TextStyle& style,
                  const Fonts& fonts)
      : cps_(cps), textSize_(textSize), style_(style), fonts_(fonts) {}

  // Lays out code points [begin, end) as one paragraph; returns its resolved direction.
  bool Layout(size_t begin, size_t end, FriBidiParType requested, std::vector<TextLine>& out) {
    begin_ = begin;
    n_ = static_cast<int>(end - begin);
    if (n_ == 0) {
      // With no characters to inspect, the requested direction decides; an automatic request
      // without a carried-over direction counts as left-to-right.
      bool rtl = requested == FRIBIDI_PAR_RTL || requested == FRIBIDI_PAR_WRTL;
      TextLine line = EmptyLine(rtl);
      line.byteStart = line.byteEnd = ByteAt(begin);
      out.push_back(std::move(line));
      return rtl;
    }
    chars_.resize(n_);
    for (int i = 0; i < n_; ++i) {
      char32_t c = cps_[begin + i].value;
      chars_[i] = c == '\t' ? U' ' : c;  // tabs are spaces here; no tab stops in UI text
    }
    ResolveBidi(requested);
    ResolveScriptsAndFonts();
    BuildRuns();
    for (Run& run : runs_) Shape(run);
    MeasureClusters();
    for (auto [s, e] : BreakLines()) out.push_back(PlaceLine(s, e));
    return rtl_;
  }

 private:
  // An index one past the last code point maps to the length of the text, so it can serve as an
  // exclusive end.
  uint32_t ByteAt(size_t index) const {
    return index < cps_.size() ? cps_[index].byte : static_cast<uint32_t>(textSize_);
  }

  void ResolveBidi(FriBidiParType requested) {
    types_.resize(n_);
    brackets_.resize(n_);
    levels_.assign(n_, 0);
    fribidi_get_bidi_types(chars_.data(), n_, types_.data());
    fribidi_get_bracket_types(chars_.data(), n_, types_.data(), brackets_.data());
    // Passed in as the request and overwritten with the resolved direction, which PlaceLine later
    // needs for reordering. A return of 0 means failure, and the paragraph is then treated as
    // plain left-to-right.
    parType_ = requested;
    if (fribidi_get_par_embedding_levels_ex(types_.data(), brackets_.data(), n_, &parType_, levels_.data()) ==
        0) {
      parType_ = FRIBIDI_PAR_LTR;
      levels_.assign(n_, 0);
    }
    rtl_ = FRIBIDI_IS_RTL(parType_);
  }

  void ResolveScriptsAndFonts() {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    scripts_.resize(n_);
    std::vector<bool> neutral(n_);
    for (int i = 0; i < n_; ++i) {
      scripts_[i] = hb_unicode_script(unicode, chars_[i]);
      neutral[i] = IsNeutralScript(scripts_[i]);
    }
    // Spaces, digits, punctuation and marks take the script of the text around them.
    hb_script_t last = HB_SCRIPT_INVALID;
    for (int i = 0; i < n_; ++i) {
      if (!neutral[i])
        last = scripts_[i];
      else if (last != HB_SCRIPT_INVALID)
        scripts_[i] = last;
    }
    // The second pass reaches only neutrals at the start, which had nothing before them: in "1 ab"
    // the digit and the space become Latin. If the whole paragraph is neutral, all of it becomes
    // COMMON. The neutral flags keep the original classes while scripts_ is rewritten.
    hb_script_t next = HB_SCRIPT_COMMON;
    for (int i = n_ - 1; i >= 0; --i) {
      if (!neutral[i])
        next = scripts_[i];
      else if (IsNeutralScript(scripts_[i]))
        scripts_[i] = next;
    }
    fonts_of_.resize(n_);
    for (int i = 0; i < n_; ++i) {
      // Neutral characters stay in the font before them, so a run is not split at every space.
      if (neutral[i] && i > 0 && Has(fonts_of_[i - 1], chars_[i]))
        fonts_of_[i] = fonts_of_[i - 1];
      else
        fonts_of_[i] = ChooseFont(fonts_, chars_[i], scripts_[i]);
    }
  }

  // Runs come out in logical order, without gaps or overlap, and together cover the whole
  // paragraph.
  void BuildRuns() {
    runs_.clear();
    for (int i = 0; i < n_; ++i) {
      if (!runs_.empty() && runs_.back().level == levels_[i] && runs_.back().script == scripts_[i] &&
          runs_.back().font == fonts_of_[i]) {
        runs_.back().end = i + 1;
      } else {
        runs_.push_back(Run{i, i + 1, levels_[i], scripts_[i], fonts_of_[i], {}});
      }
    }
  }

  void Shape(Run& run) {
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole paragraph goes in as context so joining across run edges is right.
    hb_buffer_add_codepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(chars_.data()), n_, run.start,
                             run.end - run.start);
    // Odd bidi levels read right to left. HarfBuzz then returns the glyphs in visual order, so
    // their cluster values fall from left to right.
    hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // COMMON remains only in a paragraph with no letters of any script, such as "123", and is
    // shaped as Latin.
    hb_buffer_set_script(buffer, run.script == HB_SCRIPT_COMMON ? HB_SCRIPT_LATIN : run.script);
    if (hb_language_t lang = LanguageFor(style_, run.script); lang != HB_LANGUAGE_INVALID)
      hb_buffer_set_language(buffer, lang);
    // Fills only the properties still unset, so the direction and script given above stand.
    hb_buffer_guess_segment_properties(buffer);
    run.glyphs.clear();
    const Font::Internals* impl = run.font->Impl();
    // The run then has no glyphs, so its characters start no cluster and take up no width.
    if (!impl) {  // the font file has gone since it was first opened (logged)
      hb_buffer_destroy(buffer);
      return;
    }
    hb_shape(impl->hb, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    FT_Pos embolden = impl->emboldenStrength;
    run.glyphs.reserve(count);
    for (unsigned g = 0; g < count; ++g) {
      hb_position_t advance = pos[g].x_advance;
      // Marks with no advance of their own stay at zero; widening them would push the following
      // letter away from its base.
      if (advance != 0) advance += static_cast<hb_position_t>(embolden);
      // Positions are in 26.6 pixels, so an advance of 640 becomes 10 px.
      run.glyphs.push_back({info[g].codepoint, static_cast<int>(info[g].cluster), advance / 64.0f,
                            pos[g].x_offset / 64.0f, pos[g].y_offset / 64.0f});
    }
    hb_buffer_destroy(buffer);
  }

  // Sums advances onto the first code point of each cluster. In an "fi" ligature the f carries the
  // whole width and the i gets 0 and no start flag, which stops BreakLines from cutting the
  // ligature.
  void MeasureClusters() {
    advance_.assign(n_, 0.0f);
    clusterStart_.assign(n_, false);
    for (const Run& run : runs_) {
      for (const ShapedGlyph& g : run.glyphs) {
        advance_[g.cluster] += g.advance;
        clusterStart_[g.cluster] = true;
      }
    }
  }

  // Greedy filling. With glyphs 10 wide and a wrap of 40, "a bbb" reaches 40 before the last b;
  // that b would make 50, so the line ends at the break noted at index 2 and is trimmed to "a".
  // The two b's already passed are measured again as 20, and the last makes 30.
  std::vector<std::pair<int, int>> BreakLines() const {
    std::vector<std::pair<int, int>> lines;
    const float wrap = style_.wrapWidth;
    auto trimEnd = [&](int start, int end) {
      while (end > start && IsBreakSpace(chars_[end - 1])) --end;
      return end;
    };
    int lineStart = 0;
    int lastBreak = -1;
    bool hasInk = false;
    float width = 0;
    for (int i = 0; i < n_; ++i) {
      if (!clusterStart_[i]) continue;
      // Requiring ink before a break keeps leading spaces from forming a line of their own.
      if (i > lineStart && hasInk && CanBreakBetween(chars_[i - 1], chars_[i])) lastBreak = i;
      // Spaces may hang past the edge and never cause a wrap. Needing i > lineStart gives every
      // line at least one cluster, even one wider than the wrap width, so the loop always moves
      // on. The small tolerance absorbs rounding in the summed advances.
      if (wrap > 0 && i > lineStart && !IsBreakSpace(chars_[i]) && width + advance_[i] > wrap + 1e-3f) {
        // With no break opportunity on the line, an overlong word is cut before the cluster that
        // does not fit.
        int breakAt = lastBreak > lineStart ? lastBreak : i;
        lines.emplace_back(lineStart, trimEnd(lineStart, breakAt));
        lineStart = breakAt;
        lastBreak = -1;
        width = 0;
        hasInk = false;
        for (int k = lineStart; k < i; ++k) {
          width += advance_[k];
          hasInk = hasInk || !IsBreakSpace(chars_[k]);
        }
      }
      width += advance_[i];
      hasInk = hasInk || !IsBreakSpace(chars_[i]);
    }
    // The last line is not trimmed, so spaces at the end of a paragraph count in its width.
    lines.emplace_back(lineStart, n_);
    return lines;
  }

  // The primary font's metrics are also the starting minimum for lines with text, so a line set
  // wholly in a fallback font is never shorter than an empty one.
  TextLine EmptyLine(bool rtl) const {
    TextLine line;
    line.rightToLeft = rtl;
    line.ascent = fonts_.primary->Ascent();
    line.descent = fonts_.primary->Descent();
    line.height = std::max(fonts_.primary->LineHeight(), line.ascent + line.descent);
    return line;
  }

  TextLine PlaceLine(int start, int end) {
    TextLine line = EmptyLine(rtl_);
    line.byteStart = ByteAt(begin_ + start);
    line.byteEnd = ByteAt(begin_ + end);
    int len = end - start;
    if (len <= 0) return line;

    // The line alone goes to FriBidi, so each line costs its own length.
    std::vector<FriBidiLevel> levels(levels_.begin() + start, levels_.begin() + end);
    std::vector<FriBidiStrIndex> map(len);
    std::iota(map.begin(), map.end(), 0);
    // HarfBuzz has already placed the combining marks, so FriBidi is told not to move them around
    // their base letters.
    FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT & ~FRIBIDI_FLAG_REORDER_NSM;
    if (fribidi_reorder_line(flags, types_.data() + start, len, 0, parType_, levels.data(), nullptr,
                             map.data()) == 0)
      std::iota(map.begin(), map.end(), 0);
    // map gives the logical index at each visual place, and this is its inverse. A Hebrew letter
    // followed by "12" in a right-to-left paragraph gives map {1, 2, 0} and visualOf {2, 0, 1}.
    std::vector<int> visualOf(len);
    for (int v = 0; v < len; ++v) visualOf[map[v]] = v;
    auto levelAt = [&](int i) { return levels[i - start]; };

    // The part of one run that lies on this line at one level. A run can yield several when its
    // trailing spaces have had their level reset.
    struct Piece {
      int start;
      int end;
      FriBidiLevel level;
      const Run* run;
    };
    std::vector<Piece> pieces;
    for (const Run& run : runs_) {
      int s = std::max(run.start, start);
      int e = std::min(run.end, end);
      for (int i = s; i < e; ++i) {
        // The test i > s makes sure the piece being extended came from this same run.
        if (i > s && levelAt(i) == pieces.back().level)
          pieces.back().end = i + 1;
        else
          pieces.push_back({i, i + 1, levelAt(i), &run});
      }
    }
    // Comparing first characters is enough: a piece has a single level, so it fills one unbroken
    // visual stretch.
    std::sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
      return visualOf[a.start - start] < visualOf[b.start - start];
    });

    float pen = 0;
    for (const Piece& piece : pieces) {
      const Font* font = piece.run->font;
      line.ascent = std::max(line.ascent, font->Ascent());
      line.descent = std::max(line.descent, font->Descent());
      line.height = std::max(line.height, font->LineHeight());
      std::vector<const ShapedGlyph*> glyphs;
      // Glyphs are chosen by cluster, keeping the visual order they were shaped in. Lines start at
      // cluster boundaries, so a cluster's glyphs all go to the same line.
      for (const ShapedGlyph& g : piece.run->glyphs)
        if (g.cluster >= piece.start && g.cluster < piece.end) glyphs.push_back(&g);
      // Trailing spaces reset to the paragraph level can end up against the run's direction.
      if (((piece.level & 1) != 0) != ((piece.run->level & 1) != 0))
        std::reverse(glyphs.begin(), glyphs.end());
      for (const ShapedGlyph* g : glyphs) {
        PositionedGlyph out;
        out.font = font;
        out.glyphId = g->glyphId;
        out.cluster = ByteAt(begin_ + g->cluster);
        // HarfBuzz offsets point up while layout y points down, hence the sign change. The x is
        // still relative to the line's left edge.
        out.position = {pen + g->offsetX, -g->offsetY};  // baseline added once the line is placed
        out.advance = g->advance;
        line.glyphs.push_back(out);
        pen += g->advance;
      }
    }
    line.width = pen;
    line.height = std::max(line.height, line.ascent + line.descent);
    return line;
  }

  // The per-character vectors below are indexed from the paragraph's start, whereas cps_ covers
  // the whole text; begin_ converts between the two.
  const std::vector<CodePoint>& cps_;
  size_t textSize_;
  const TextStyle& style_;
  const Fonts& fonts_;
  size_t begin_ = 0;
  int n_ = 0;
  std::vector<FriBidiChar> chars_;
  std::vector<FriBidiCharType> types_;
  std::vector<FriBidiBracketType> brackets_;
  std::vector<FriBidiLevel> levels_;
  FriBidiParType parType_ = FRIBIDI_PAR_ON;
  bool rtl_ = false;
  std::vector<hb_script_t> scripts_;
  std::vector<const Font*> fonts_of_;
  std::vector<Run> runs_;
  std::vector<float> advance_;
  std::vector<bool> clusterStart_;
};

const Font* PrimaryFont(const TextStyle& style) {
  FontCache& cache = FontCache::Instance();
  if (const Font* font = cache.Get(style.family, style.sizePx, style.bold, style.italic)) return font;
  // Warns once per family for the life of the program. The set is shared between threads and
  // relies on the text lock held by LayoutText.
  static std::set<std::string> warned;
  if (warned.insert(style.family).second)
    Log::Warning("Text: font family '" + style.family + "' is not installed; using " +
                 std::string(kLatinFontFamily));
  return cache.Get(kLatinFontFamily, style.sizePx, style.bold, style.italic);
}

}  // namespace

TextLayout LayoutText(std::string_view utf8, const TextStyle& style) {
  TextLayout layout;
  layout.color = style.color;
  // Empty text gives no lines at all, unlike a lone newline, which gives two empty ones.
  if (utf8.empty()) return layout;

  std::lock_guard lock(TextMutex());
  FontCache& cache = FontCache::Instance();
  const Font* primary = PrimaryFont(style);
  if (!primary) {
    Log::Error("Text: no usable font; text is not laid out");
    return layout;
  }
  const Fonts fonts(style, primary, cache.Get(kLatinFontFamily, style.sizePx, style.bold, style.italic));

  std::vector<CodePoint> cps = DecodeUtf8(utf8);
  FriBidiParType next = style.direction == TextDirection::LeftToRight   ? FRIBIDI_PAR_LTR
                        : style.direction == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL
                                                                        : FRIBIDI_PAR_ON;
  ParagraphLayout paragraph(cps, utf8.size(), style, fonts);
  size_t begin = 0;
  bool first = true;
  // Runs one step past the end so the last paragraph is closed without a separator. Text ending in
  // a newline therefore gets a final empty line.
  for (size_t i = 0; i <= cps.size(); ++i) {
    if (i < cps.size() && !IsParagraphSeparator(cps[i].value)) continue;
    bool rtl = paragraph.Layout(begin, i, next, layout.lines);
    if (first) layout.rightToLeft = rtl;
    first = false;
    // Later paragraphs without strong letters keep the direction of the one before.
    if (style.direction == TextDirection::Auto) next = rtl ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_WLTR;
    // CR LF counts as one separator; otherwise it would add an empty paragraph between the two.
    if (i < cps.size() && cps[i].value == '\r' && i + 1 < cps.size() && cps[i + 1].value == '\n') ++i;
    begin = i + 1;
  }

  float widest = 0;
  // The widest line must be known before any line is aligned, as it is the box when wrapping is
  // off.
  for (const TextLine& line : layout.lines) widest = std::max(widest, line.width);
  layout.boxWidth = style.wrapWidth > 0 ? style.wrapWidth : widest;
  float spacing = std::max(0.0f, style.lineSpacing);
  float top = 0;
  for (size_t l = 0; l < layout.lines.size(); ++l) {
    TextLine& line = layout.lines[l];
    TextAlign align = style.align;
    if (align == TextAlign::Start) align = line.rightToLeft ? TextAlign::Right : TextAlign::Left;
    if (align == TextAlign::End) align = line.rightToLeft ? TextAlign::Left : TextAlign::Right;
    line.x = align == TextAlign::Left     ? 0
             : align == TextAlign::Center ? (layout.boxWidth - line.width) * 0.5f
                                          : layout.boxWidth - line.width;
    line.top = top;
    line.baseline = top + line.ascent;
    // Glyph positions were relative to the line until now; this must happen exactly once per line.
    for (PositionedGlyph& g : line.glyphs) g.position += Vec2(line.x, line.baseline);
    bool last = l + 1 == layout.lines.size();
    layout.size.y = top + line.height;
    if (!last) top += line.height * spacing;
  }
  layout.size.x = widest;
  return layout;
}

}  // namespace vw
