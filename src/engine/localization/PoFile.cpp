/*
 * Turns .po text into a lookup table of translations and picks the plural form for a number.
 * LoadPoFile reads the text, ParsePo runs it line by line through a Parser that collects one open
 * entry at a time, and StringTable::Add keeps the usable entries under a combined context and id
 * key. An entry is closed by what follows it, either a comment, a new keyword or the end of the
 * text, so its checks run late and report the line where it started. The first error stops the
 * parse and discards all its entries. PluralForm is separate: its result is the form index that
 * FindPlural expects.
 */
#include "engine/localization/PoFile.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <unordered_set>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace vw {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

// A carriage return is cut only from the end, which lets files with CRLF line endings parse like
// those with LF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The lead byte carries the length mark and the top bits, and each following byte carries six
// more. U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, so that index must lie inside the text before
    // the loop below reads it.
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // The bytes C0 80, for example, decode to 0, which is below the two-byte minimum of 0x80, and
    // are refused.
    if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one quoted string literal that makes up the whole of `s`. Returns false with a reason.
bool DecodeString(std::string_view s, std::string& out, std::string& reason) {
  // Decoded text is appended to `out`, not assigned; this is how string lines that follow each
  // other join into one value. On failure `out` may hold part of the string, which does no harm
  // because a failed parse drops its entries.
  if (s.empty() || s.front() != '"') {
    reason = "expected a quoted string";
    return false;
  }
  size_t i = 1;
  for (;;) {
    if (i >= s.size()) {
      reason = "unterminated string";
      return false;
    }
    char c = s[i++];
    if (c == '"') break;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= s.size()) {
      reason = "unterminated string";
      return false;
    }
    char e = s[i++];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'v':
        out += '\v';
        break;
      case '"':
        out += '"';
        break;
      case '\'':
        out += '\'';
        break;
      case '?':
        out += '?';
        break;
      case '\\':
        out += '\\';
        break;
      case 'u': {
        uint32_t cp = 0;
        for (int k = 0; k < 4; ++k) {
          int h = i < s.size() ? HexValue(s[i]) : -1;
          if (h < 0) {
            reason = "\\u needs four hex digits";
            return false;
          }
          cp = cp * 16 + static_cast<uint32_t>(h);
          ++i;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
          reason = "\\u names a surrogate";
          return false;
        }
        AppendUtf8(out, cp);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          // Up to three octal digits, as in C.
          int v = e - '0';
          // The first digit is already in v, so at most two more are taken: \101 goes 1, 8, 65 and
          // gives 'A'. Three digits can reach 511, hence the range check after the loop.
          for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k)
            v = v * 8 + (s[i++] - '0');
          if (v > 0xFF) {
            reason = "octal escape out of range";
            return false;
          }
          out += static_cast<char>(v);
          break;
        }
        reason = std::string("unknown escape \\") + e;
        return false;
    }
  }
  if (!Trim(s.substr(i)).empty()) {
    reason = "unexpected text after the string";
    return false;
  }
  return true;
}

// Holds the state of a single parse. Run moves the result out at its end, so each text needs a new
// Parser.
class Parser {
 public:
  PoParseResult Run(std::string_view text) {
    // A leading byte order mark would otherwise become part of the first word and make it an
    // unknown keyword.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size() && result_.ok) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      ++lineNo;
      Line(text.substr(pos, end - pos), lineNo);
      if (end == text.size()) break;
      pos = end + 1;
    }
    // No later line closes the last entry, so it is checked and stored here.
    if (result_.ok) Finish();
    if (!result_.ok) result_.entries.clear();
    return std::move(result_);
  }

 private:
  enum class Field { None, Context, Id, IdPlural, Str };

  void Fail(int line, std::string reason) {
    // Keeps the first error if a later one is reported.
    if (!result_.ok) return;
    result_.ok = false;
    result_.errorLine = line;
    result_.error = std::move(reason);
  }

  bool Open() const { return hasContext_ || hasId_; }

  // Closes the current entry, if any. Returns false after reporting an error.
  bool Finish() {
    if (!Open()) {
      pendingFuzzy_ = false;
      return true;
    }
    if (!hasId_) {
      Fail(entry_.line, "msgctxt without msgid");
      return false;
    }
    if (!hasStr_) {
      Fail(entry_.line, "msgid without msgstr");
      return false;
    }
    // Escapes (octal ones above all) can spell bytes that are not UTF-8; every later user of the
    // text (shaping, the dump) needs UTF-8.
    bool utf8 = ValidUtf8(entry_.context) && ValidUtf8(entry_.id) && ValidUtf8(entry_.idPlural);
    // The check waits for the whole entry because one character may be split over two string
    // lines: "\303" followed by "\251" is valid only once joined.
    for (const std::string& str : entry_.strings) utf8 = utf8 && ValidUtf8(str);
    if (!utf8) {
      Fail(entry_.line, "an escape makes text that is not UTF-8");
      return false;
    }
    // An empty id without msgctxt is the header. It is dropped before the duplicate check and
    // never reaches the entries.
    bool header = entry_.id.empty() && !hasContext_;
    if (!header) {
      // The key has the same form as StringTable::Key, so two entries that would share a table
      // slot are refused here. An empty msgctxt counts as the same context as none.
      if (!seen_.insert(entry_.context + '\x04' + entry_.id).second) {
        Fail(entry_.line, "duplicate message \"" + entry_.id + "\"");
        return false;
      }
      result_.entries.push_back(std::move(entry_));
    }
    // The entry may have been moved from, so it is replaced and all flags reset before the next
    // one starts.
    entry_ = PoEntry{};
    hasContext_ = hasId_ = hasPlural_ = hasStr_ = false;
    field_ = Field::None;
    return true;
  }

  void StartEntry(int line) {
    entry_.line = line;
    entry_.fuzzy = pendingFuzzy_;
    pendingFuzzy_ = false;
  }

  void Line(std::string_view raw, int line) {
    if (!ValidUtf8(raw)) return Fail(line, "invalid UTF-8");
    std::string_view s = Trim(raw);
    if (s.empty()) return;  // blank lines may sit between the parts of a string
    if (s.front() == '#') {
      // Unlike a blank line, a comment ends the current string: a quoted line right after it has
      // no target and is an error.
      field_ = Field::None;
      // A comment after a complete entry belongs to the next one.
      if (hasStr_ && !Finish()) return;
      // Must come after Finish, so that the flag waits for the entry that StartEntry opens next.
      if (s.substr(0, 2) == "#," && s.find("fuzzy") != std::string_view::npos) pendingFuzzy_ = true;
      return;
    }
    if (s.front() == '"') {
      std::string* target = Target();
      if (!target) return Fail(line, "string without a keyword");
      std::string reason;
      if (!DecodeString(s, *target, reason)) return Fail(line, reason);
      return;
    }
    size_t wordEnd = 0;
    while (wordEnd < s.size() && !IsSpace(s[wordEnd]) && s[wordEnd] != '"') ++wordEnd;
    std::string_view word = s.substr(0, wordEnd);
    std::string_view rest = Trim(s.substr(wordEnd));
    std::string value;
    std::string reason;

    if (word == "msgctxt") {
      if (hasStr_ && !Finish()) return;
      // Finish has already closed a complete entry, so one still open here has no msgstr yet.
      if (Open()) return Fail(line, "msgctxt inside an entry");
      StartEntry(line);
      hasContext_ = true;
      field_ = Field::Context;
    } else if (word == "msgid") {
      if (hasStr_ && !Finish()) return;
      if (hasId_) return Fail(line, "msgid without msgstr before it");
      // With a msgctxt the entry has already started there. Starting it again would overwrite its
      // fuzzy flag with the cleared pending one, and its line number too.
      if (!hasContext_) StartEntry(line);
      hasId_ = true;
      field_ = Field::Id;
    } else if (word == "msgid_plural") {
      if (!hasId_ || hasStr_) return Fail(line, "msgid_plural must follow msgid");
      if (hasPlural_) return Fail(line, "second msgid_plural");
      hasPlural_ = true;
      field_ = Field::IdPlural;
    } else if (word == "msgstr") {
      if (!hasId_) return Fail(line, "msgstr without msgid");
      if (hasPlural_) return Fail(line, "plural entry needs msgstr[n]");
      if (hasStr_) return Fail(line, "second msgstr");
      hasStr_ = true;
      entry_.strings.emplace_back();
      field_ = Field::Str;
    } else if (word.substr(0, 7) == "msgstr[" && word.back() == ']') {
      if (!hasPlural_) return Fail(line, "msgstr[n] without msgid_plural");
      // The 8 covers "msgstr[" and the closing bracket: "msgstr[12]" has 10 characters and leaves
      // 2 digits.
      std::string_view digits = word.substr(7, word.size() - 8);
      size_t n = 0;
      if (digits.empty() || digits.size() > 2) return Fail(line, "bad plural index");
      for (char c : digits) {
        if (c < '0' || c > '9') return Fail(line, "bad plural index");
        n = n * 10 + static_cast<size_t>(c - '0');
      }
      // Forms must count up from 0 without gaps or repeats, since the position in the vector is
      // the form index. After msgstr[0] the size is 1, so msgstr[2] fails.
      if (n != entry_.strings.size()) return Fail(line, "plural forms out of order");
      hasStr_ = true;
      entry_.strings.emplace_back();
      field_ = Field::Str;
    } else {
      return Fail(line, "unknown keyword \"" + std::string(word) + "\"");
    }
    std::string* target = Target();
    if (!DecodeString(rest, *target, reason)) return Fail(line, reason);
  }

  std::string* Target() {
    switch (field_) {
      case Field::Context:
        return &entry_.context;
      case Field::Id:
        return &entry_.id;
      case Field::IdPlural:
        return &entry_.idPlural;
      case Field::Str:
        // Relies on both msgstr branches adding an empty string before they set this field.
        return &entry_.strings.back();
      case Field::None:
        return nullptr;
    }
    return nullptr;
  }

  PoParseResult result_;
  PoEntry entry_;
  bool hasContext_ = false, hasId_ = false, hasPlural_ = false, hasStr_ = false;
  bool pendingFuzzy_ = false;
  Field field_ = Field::None;
  std::unordered_set<std::string> seen_;
};

}  // namespace

PoParseResult ParsePo(std::string_view text) {
  return Parser().Run(text);
}

std::string StringTable::Key(std::string_view context, std::string_view id) {
  std::string key;
  key.reserve(context.size() + id.size() + 1);
  key += context;
  key += '\x04';
  key += id;
  return key;
}

void StringTable::Add(const std::vector<PoEntry>& entries) {
  for (const PoEntry& e : entries) {
    if (e.fuzzy) continue;
    bool translated = false;
    for (const std::string& s : e.strings) translated = translated || !s.empty();
    // One non-empty form is enough to keep a plural entry, so the lookups still have to test the
    // form they return. An existing key is overwritten, and other entries stay.
    if (translated) strings_[Key(e.context, e.id)] = e.strings;
  }
}

const std::string* StringTable::Find(std::string_view id, std::string_view context) const {
  auto it = strings_.find(Key(context, id));
  if (it == strings_.end() || it->second.empty() || it->second.front().empty()) return nullptr;
  return &it->second.front();
}

// The pointer refers into the table and must not be used after Clear. With two forms present, form
// 3 is clamped to index 1. An empty form gives null and no other form is tried.
const std::string* StringTable::FindPlural(std::string_view id, int form, std::string_view context) const {
  auto it = strings_.find(Key(context, id));
  if (it == strings_.end() || it->second.empty()) return nullptr;
  size_t i = form < 0 ? 0 : static_cast<size_t>(form);
  if (i >= it->second.size()) i = it->second.size() - 1;
  const std::string& s = it->second[i];
  return s.empty() ? nullptr : &s;
}

bool LoadPoFile(const std::string& path, StringTable& table) {
  // Add merges into what is there, so the old strings must go first. This also leaves the table
  // empty on either early return.
  table.Clear();
  std::string text, why;
  if (!Files::ReadText(path, text, FileLimits::kContentBytes, &why)) {
    Log::Error(path + ":0: " + why);
    return false;
  }
  PoParseResult parsed = ParsePo(text);
  if (!parsed.ok) {
    Log::Error(path + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error);
    return false;
  }
  table.Add(parsed.entries);
  return true;
}

int PluralForm(std::string_view localeCode, long long n) {
  // Only the language part decides: "zh-Hans" becomes "zh", and a code without a separator is used
  // whole.
  std::string_view lang = localeCode.substr(0, localeCode.find_first_of("-_"));
  if (n < 0) n = -n;
  if (lang == "zh" || lang == "ja" || lang == "ko") return 0;
  if (lang == "fr" || lang == "pt") return n > 1 ? 1 : 0;
  if (lang == "ru") {
    long long m10 = n % 10, m100 = n % 100;
    // The last digit picks the form, except that 11 to 14 take the last one: 21 gives 0, 22 gives
    // 1, and 11, 12 and 25 give 2.
    if (m10 == 1 && m100 != 11) return 0;
    if (m10 >= 2 && m10 <= 4 && (m100 < 10 || m100 >= 20)) return 1;
    return 2;
  }
  if (lang == "ar") {
    long long m100 = n % 100;
    if (n == 0) return 0;
    if (n == 1) return 1;
    if (n == 2) return 2;
    // The exact values 0, 1 and 2 are handled above, so the last two digits decide the rest: 103
    // gives 3, 111 gives 4, and 100 to 102 fall through to 5.
    if (m100 >= 3 && m100 <= 10) return 3;
    if (m100 >= 11) return 4;
    return 5;
  }
  return n != 1 ? 1 : 0;
}

}  // namespace vw
