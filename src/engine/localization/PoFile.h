#pragma once
// A reader for gettext .po string tables. Only what the game's tables use: comments and flags,
// msgctxt, msgid, msgid_plural, msgstr and msgstr[n], concatenated string lines and C escapes.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vw {

struct PoEntry {
  std::string context;  // msgctxt; empty when the entry has none
  std::string id;
  std::string idPlural;              // empty unless the entry has plural forms
  std::vector<std::string> strings;  // msgstr, or msgstr[0..n-1] for plural entries
  bool fuzzy = false;                // flagged "#, fuzzy": gettext does not use it
  int line = 0;                      // where the entry starts
};

struct PoParseResult {
  std::vector<PoEntry> entries;  // the header entry is not among them
  bool ok = true;
  int errorLine = 0;
  std::string error;  // empty when ok
};

// Parses the text of a .po file. Parsing stops at the first error.
PoParseResult ParsePo(std::string_view text);

// The translations of one locale, looked up by (context, id).
class StringTable {
 public:
  // Builds the table from parsed entries; fuzzy and untranslated entries are left out.
  void Add(const std::vector<PoEntry>& entries);
  void Clear() { strings_.clear(); }
  bool Empty() const { return strings_.empty(); }
  size_t Size() const { return strings_.size(); }

  // The translation, or null when there is none.
  const std::string* Find(std::string_view id, std::string_view context = {}) const;
  // Plural form `form` of a plural entry (clamped to the forms present), or null.
  const std::string* FindPlural(std::string_view id, int form, std::string_view context = {}) const;

 private:
  static std::string Key(std::string_view context, std::string_view id);
  std::unordered_map<std::string, std::vector<std::string>> strings_;
};

// Reads and parses a .po file into `table`. On any error the message "<path>:<line>: <reason>" is
// logged and `table` is left empty, so the locale shows its source strings.
bool LoadPoFile(const std::string& path, StringTable& table);

// The plural form index for `n` in the language of `localeCode` (gettext's usual rules).
int PluralForm(std::string_view localeCode, long long n);

}  // namespace vw
