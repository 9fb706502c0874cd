/*
 * Follows translations from PO text to lookup. ParsePo turns text into entries, or into one error
 * with a line number and no entries; StringTable::Add takes the entries in, and Find and
 * FindPlural read them back, giving null where there is no usable translation. Most cases pass
 * literal text straight to ParsePo, while one goes through a temporary file and LoadPoFile to
 * check the logged message. PluralForm is checked on its own: it picks the form index for a
 * language and a count, the kind of index FindPlural takes.
 */
#include "engine/localization/PoFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace vw {
namespace {

TEST(PoFile, ParsesEntriesAcrossLinesWithEscapesAndContext) {
  // Besides the entries, the text carries a leading byte order mark, one \r\n ending, and a blank
  // line and indentation inside a msgid. "Back" follows "Play" with no blank line between, so a
  // keyword has to be enough to start a new entry.
  const char* text =
      "\xEF\xBB\xBF# translator comment\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Language: fr\\n\"\n"
      "\n"
      "#: menu.cpp:12\n"
      "#. Shown on the button\n"
      "msgid \"Play\"\n"
      "msgstr \"Jouer\"\n"
      "msgctxt \"menu\"\n"
      "msgid \"Back\"\n"
      "msgstr \"Retour\"\r\n"
      "\n"
      "msgid \"\"\n"
      "\"long \"\n"
      "\n"
      "  \"key\"\n"
      "msgstr \"\"\n"
      "\"line\\none\\ttab \\\"quoted\\\" back\\\\slash \"\n"
      "\"\\u00e9t\\u00E9 caf\xC3\xA9\"\n"
      "\n"
      "#, fuzzy\n"
      "msgid \"Draft\"\n"
      "msgstr \"Brouillon\"\n"
      "\n"
      "msgid \"One box\"\n"
      "msgid_plural \"%d boxes\"\n"
      "msgstr[0] \"Une caisse\"\n"
      "msgstr[1] \"%d caisses\"\n"
      "#~ msgid \"Old\"\n"
      "#~ msgstr \"Ancien\"\n";
  PoParseResult r = ParsePo(text);
  ASSERT_TRUE(r.ok) << r.errorLine << ": " << r.error;
  // Play, Back, long key, Draft and One box; the #~ lines at the end add no sixth entry.
  ASSERT_EQ(r.entries.size(), 5u);  // header left out
  EXPECT_EQ(r.entries[0].id, "Play");
  EXPECT_EQ(r.entries[0].line, 8);
  EXPECT_EQ(r.entries[1].context, "menu");
  EXPECT_EQ(r.entries[1].strings, std::vector<std::string>{"Retour"});
  EXPECT_EQ(r.entries[2].id, "long key");
  EXPECT_EQ(r.entries[2].strings[0], "line\none\ttab \"quoted\" back\\slash \xC3\xA9t\xC3\xA9 caf\xC3\xA9");
  EXPECT_TRUE(r.entries[3].fuzzy);
  // The fuzzy mark belongs to the entry right after it and must not carry over from Draft.
  EXPECT_FALSE(r.entries[4].fuzzy);
  EXPECT_EQ(r.entries[4].idPlural, "%d boxes");
  EXPECT_EQ(r.entries[4].strings, (std::vector<std::string>{"Une caisse", "%d caisses"}));

  StringTable table;
  table.Add(r.entries);
  ASSERT_NE(table.Find("Play"), nullptr);
  EXPECT_EQ(*table.Find("Play"), "Jouer");
  EXPECT_EQ(table.Find("Back"), nullptr) << "a context keeps the entry apart from the bare id";
  ASSERT_NE(table.Find("Back", "menu"), nullptr);
  EXPECT_EQ(*table.Find("Back", "menu"), "Retour");
  EXPECT_EQ(table.Find("Draft"), nullptr) << "fuzzy translations are not used";
  EXPECT_EQ(table.Find(""), nullptr) << "the header is not a message";
  ASSERT_NE(table.FindPlural("One box", 1), nullptr);
  EXPECT_EQ(*table.FindPlural("One box", 1), "%d caisses");
  // The entry has two forms, so index 7 falls back to index 1.
  EXPECT_EQ(*table.FindPlural("One box", 7), "%d caisses") << "forms past the last clamp to it";
}

TEST(PoFile, EmptyTranslationsAreLeftOut) {
  // An empty msgstr is valid PO, so parsing succeeds; the lookup then gives null instead of an
  // empty string.
  PoParseResult r = ParsePo("msgid \"Play\"\nmsgstr \"\"\n");
  ASSERT_TRUE(r.ok);
  StringTable table;
  table.Add(r.entries);
  EXPECT_EQ(table.Find("Play"), nullptr);
}

TEST(PoFile, ReportsTheLineOfEachKindOfError) {
  struct Case {
    const char* text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"msgid \"a\"\nmsgstr \"b\n", 2, "unterminated"},
      {"msgid \"a\"\nmsgstr \"b\" x\n", 2, "after the string"},
      {"msgid \"a\"\nmsgstr \"\\q\"\n", 2, "unknown escape"},
      {"msgid \"a\"\nmsgstr \"\\u12\"\n", 2, "hex digits"},
      {"msgid \"a\"\nmsgstr \"b\"\nmsgtxt \"c\"\n", 3, "unknown keyword"},
      {"\"orphan\"\n", 1, "without a keyword"},
      {"msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", 3, "without msgstr"},
      {"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\n", 4, "without msgstr"},
      {"msgstr \"b\"\n", 1, "msgstr without msgid"},
      {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", 3, "second msgstr"},
      {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"x\"\n", 3, "out of order"},
      {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr \"x\"\n", 3, "msgstr[n]"},
      {"msgid \"a\"\nmsgstr[0] \"x\"\n", 2, "without msgid_plural"},
      {"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n", 4, "duplicate"},
      {"msgctxt \"m\"\n", 1, "msgctxt without msgid"},
      {"msgid \"a\"\nmsgstr \"\xC3\x28\"\n", 2, "UTF-8"},
  };
  for (const Case& c : cases) {
    PoParseResult r = ParsePo(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.errorLine, c.line) << c.text;
    // Matching a fragment leaves the rest of the message free to change.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.text << " gave: " << r.error;
    EXPECT_TRUE(r.entries.empty()) << c.text;
  }
}

TEST(PoFile, MalformedFileIsLoggedWithPathAndLineAndLoadsNothing) {
  // The process id keeps test processes running side by side from sharing one file.
  auto path =
      std::filesystem::temp_directory_path() / ("vw_pofile_malformed_" + std::to_string(getpid()) + ".po");
  {
    // The inner scope closes the stream, so the text is on disk before LoadPoFile reads it.
    std::ofstream out(path);
    out << "msgid \"Play\"\nmsgstr \"Jouer\"\n\nmsgid \"Quit\"\nmsgstr \"Quitter\n";
  }
  std::vector<std::string> errors;
  // The listener holds a reference to errors, so it has to be removed before errors goes out of
  // scope.
  int id = Log::AddListener([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  StringTable table;
  EXPECT_FALSE(LoadPoFile(path.string(), table));
  Log::RemoveListener(id);
  std::filesystem::remove(path);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind(path.string() + ":5: ", 0), 0u) << errors[0];
  EXPECT_TRUE(table.Empty()) << "the entries before the error are not used either";
}

TEST(PoFile, PluralFormsFollowEachLanguage) {
  struct Case {
    const char* code;
    long long n;
    int form;
  };
  // French counts 0 as singular where English does not. Russian goes by the last digits: 21 takes
  // form 0, but 11 and 14 take form 2. Arabic looks at the last two: 105 gives 3, 111 gives 4 and
  // 100 gives 5.
  const Case cases[] = {{"en", 1, 0},  {"en", 0, 1}, {"de", 2, 1},      {"fr", 0, 0},   {"fr", 1, 0},
                        {"fr", 2, 1},  {"pt", 1, 0}, {"zh-Hans", 5, 0}, {"ru", 1, 0},   {"ru", 21, 0},
                        {"ru", 11, 2}, {"ru", 3, 1}, {"ru", 14, 2},     {"ru", 25, 2},  {"ar", 0, 0},
                        {"ar", 1, 1},  {"ar", 2, 2}, {"ar", 105, 3},    {"ar", 111, 4}, {"ar", 100, 5}};
  for (const Case& c : cases) EXPECT_EQ(PluralForm(c.code, c.n), c.form) << c.code << " " << c.n;
}

}  // namespace
}  // namespace vw
