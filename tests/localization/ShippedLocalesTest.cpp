// The locale list and string tables that ship with the game.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/localization/PoFile.h"

namespace vw {
namespace {

// Joined to the literal by the compiler, so VW_CONTENT_DIR has to be a string literal macro.
const std::string kDir = VW_CONTENT_DIR "/locales";

// Strings the menus and level screens ask for.
const char* const kStarterKeys[] = {"Play",
                                    "Levels",
                                    "Settings",
                                    "Credits",
                                    "Quit",
                                    "Resume",
                                    "Home",
                                    "Restart",
                                    "Paused",
                                    "Volume",
                                    "Mute",
                                    "Sound",
                                    "On-screen controls",
                                    "Language",
                                    "Are you sure you want to quit?",
                                    "Yes",
                                    "No",
                                    "Skip",
                                    "Loading...",
                                    "Back",
                                    "Level",
                                    "Press jump to start",
                                    "story.level0.title",
                                    "story.level0",
                                    "story.level1.title",
                                    "story.level1"};

// Reads in binary so that ParsePo sees the file's bytes and line endings unchanged. A file that
// does not open is recorded as a failure by name, and the parser then gets empty text. EXPECT is
// used because ASSERT cannot stand in a function that returns a value.
PoParseResult ParseShipped(const Locale& locale) {
  std::ifstream in(kDir + "/" + locale.poFile, std::ios::binary);
  EXPECT_TRUE(in) << locale.poFile;
  return ParsePo(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

TEST(ShippedLocales, ListHasTheTenLanguagesWithChineseSecond) {
  std::vector<Locale> list = Localization::ReadLocaleList(kDir + "/locales.json");
  std::vector<std::string> codes;
  for (const Locale& l : list) codes.push_back(l.code);
  // The order counts as well as the content, since SelectLocale takes a position in the list.
  EXPECT_EQ(codes,
            (std::vector<std::string>{"en", "zh-Hans", "ar", "fr", "de", "es", "pt", "tr", "it", "ru"}));
  // Stops here on a wrong size, because the next line indexes the list.
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[0].displayName, "English (en)");

  // The game finds a language by the first of these names that the display name contains.
  struct Name {
    const char* word;
    const char* code;
  };
  const Name names[] = {{"Arabic", "ar"},  {"English", "en"}, {"Chinese", "zh-Hans"}, {"French", "fr"},
                        {"German", "de"},  {"Spanish", "es"}, {"Russian", "ru"},      {"Portuguese", "pt"},
                        {"Turkish", "tr"}, {"Italian", "it"}};
  for (const Locale& l : list) {
    int matches = 0;
    const char* first = nullptr;
    for (const Name& n : names) {
      if (l.displayName.find(n.word) == std::string::npos) continue;
      if (!first) first = n.code;
      ++matches;
    }
    // The first match alone could be right by luck of the order, so a display name holding two of
    // the words fails here.
    EXPECT_EQ(matches, 1) << l.displayName;
    // With no match the empty string is compared with the code, which fails and prints the display
    // name.
    EXPECT_STREQ(first ? first : "", l.code.c_str()) << l.displayName;
  }
}

TEST(ShippedLocales, EveryTableParsesAndTranslatesEveryStarterKey) {
  std::vector<Locale> list = Localization::ReadLocaleList(kDir + "/locales.json");
  ASSERT_FALSE(list.empty());
  // Filled in the first pass and compared in the second, so English may stand anywhere in the
  // list.
  std::set<std::string> englishIds;
  for (const Locale& locale : list) {
    PoParseResult parsed = ParseShipped(locale);
    ASSERT_TRUE(parsed.ok) << locale.poFile << ":" << parsed.errorLine << ": " << parsed.error;
    std::set<std::string> ids;
    for (const PoEntry& e : parsed.entries) {
      ids.insert(e.id);
      // StringTable does not find fuzzy entries, so one left in a shipped file would be a missing
      // translation.
      EXPECT_FALSE(e.fuzzy) << locale.poFile << ": " << e.id;
    }
    if (locale.code == "en") englishIds = ids;
    StringTable table;
    table.Add(parsed.entries);
    for (const char* key : kStarterKeys) {
      const std::string* s = table.Find(key);
      EXPECT_TRUE(s && !s->empty()) << locale.poFile << " lacks \"" << key << "\"";
      // Story keys are identifiers, not readable text, so a translation equal to its key was never
      // written. Other keys are English words and may equal their own translation.
      if (s && std::string(key).rfind("story.", 0) == 0) {
        EXPECT_NE(*s, key) << locale.poFile;
      }
    }
  }
  for (const Locale& locale : list) {
    std::set<std::string> ids;
    // Compares ids as a set, so order and context do not matter. The loop's range is a member of
    // the returned temporary, which therefore lives until the loop ends.
    for (const PoEntry& e : ParseShipped(locale).entries) ids.insert(e.id);
    EXPECT_EQ(ids, englishIds) << locale.poFile << " and en.po list different messages";
  }
}

TEST(ShippedLocales, ServiceLoadsEachLocaleWithoutErrors) {
  int errors = 0;
  // The comparison adds 1 for an error and 0 for any other level.
  int id = Log::AddListener([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
  Localization l10n;
  // Set before Initialize, so that start-up picks Russian whatever the machine's own language is;
  // the check on "Play" below depends on it.
  l10n.SetPreferredProvider([] { return std::vector<PreferredLocale>{{"ru", "RU"}}; });
  l10n.Initialize();
  // Initialization is spread over ticks and has to be complete after kInitTicks of them.
  for (int i = 0; i < Localization::kInitTicks; ++i) l10n.Tick();
  ASSERT_TRUE(l10n.IsInitialized());
  EXPECT_EQ(l10n.GetString("Play"), "Играть");
  // A set drops equal texts, so its size matches the number of locales only if no two of them
  // share a story.
  std::set<std::string> stories;
  for (int i = 0; i < static_cast<int>(l10n.AvailableLocales().size()); ++i) {
    ASSERT_TRUE(l10n.SelectLocale(i));
    stories.insert(l10n.GetString("story.level0"));
  }
  EXPECT_EQ(stories.size(), l10n.AvailableLocales().size()) << "each language tells its own story";
  // The key itself among the texts would mean that a locale showed the identifier instead of a
  // story.
  EXPECT_EQ(stories.count("story.level0"), 0u);
  Log::RemoveListener(id);
  EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace vw
