/*
 * Exercises the localization engine on throwaway files in the temp directory, from choosing a
 * starting locale to looking up strings. The fixture writes a locale list and three tables,
 * records error-level log messages, and hands the engine a preference list that each test may fill
 * before initialization begins. Control then follows the engine's own order: Initialize, a fixed
 * number of ticks, and only then locale switches and translated lookups. The plain tests cover
 * list parsing and locale choice as static functions, and the reset of the shared instance.
 */
#include "engine/localization/Localization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace vw {
namespace {

namespace fs = std::filesystem;

// A small locale directory: English, a German table, and a French table that is broken at line 4.
class LocalizationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests running in parallel from sharing or deleting
    // each other's files.
    dir_ = fs::temp_directory_path() / ("vw_l10n_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    Write("locales.json", R"json({"locales": [
      {"code": "en", "name": "English (en)", "file": "en.po"},
      {"code": "de", "name": "German (de)", "file": "de.po"},
      {"code": "fr", "name": "French (fr)", "file": "fr.po"}]})json");
    Write("en.po", "msgid \"Play\"\nmsgstr \"\"\n");
    Write("de.po", "msgid \"Play\"\nmsgstr \"Spielen\"\n\nmsgid \"Quit\"\nmsgstr \"Beenden\"\n");
    Write("fr.po", "msgid \"Play\"\nmsgstr \"Jouer\"\n\nmsgid \"Quit\" \"x\"\nmsgstr \"Quitter\"\n");
    // The callback captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed, or later log messages would reach a dead object.
    logId_ = Log::AddListener([this](LogLevel level, std::string_view m) {
      if (level == LogLevel::Error) errors_.emplace_back(m);
    });
    l10n_.SetDirectory(dir_.string());
    // The provider reads preferred_ when it is called, so a test can still set preferences after
    // SetUp, as long as it does so before Initialize.
    l10n_.SetPreferredProvider([this] { return preferred_; });
  }
  void TearDown() override {
    Log::RemoveListener(logId_);
    fs::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  void InitializeFully() {
    l10n_.Initialize();
    for (int i = 0; i < Localization::kInitTicks; ++i) l10n_.Tick();
    // A failed ASSERT here returns from this helper only; the calling test carries on.
    ASSERT_TRUE(l10n_.IsInitialized());
  }

  fs::path dir_;
  Localization l10n_;
  std::vector<PreferredLocale> preferred_;
  std::vector<std::string> errors_;
  int logId_ = 0;
};

TEST_F(LocalizationFixture, InitializationFinishesAfterAFewTicksAndNotBefore) {
  preferred_ = {{"de", "AT"}};
  l10n_.Tick();  // ticks before the start do nothing
  int completions = 0;
  const InitOperation& op = l10n_.Initialize();
  op.OnCompleted([&] { ++completions; });
  // A second Initialize hands back the operation already under way instead of starting over, so
  // the ticks counted below belong to one run.
  EXPECT_EQ(&l10n_.Initialize(), &op);
  for (int i = 0; i < Localization::kInitTicks; ++i) {
    // Checked before each tick, so the operation must still be pending after kInitTicks - 1 ticks
    // and finish on the last one. Until then lookups return the key, even with German preferred.
    EXPECT_FALSE(op.IsDone()) << "after " << i << " ticks";
    EXPECT_EQ(l10n_.GetString("Play"), "Play");
    l10n_.Tick();
  }
  EXPECT_TRUE(op.IsDone());
  EXPECT_EQ(completions, 1);
  l10n_.Tick();
  EXPECT_EQ(completions, 1);
  op.OnCompleted([&] { ++completions; });
  EXPECT_EQ(completions, 2) << "a late waiter runs at once";
  ASSERT_NE(l10n_.SelectedLocale(), nullptr);
  EXPECT_EQ(l10n_.SelectedLocale()->code, "de");
  EXPECT_EQ(l10n_.GetString("Play"), "Spielen");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(LocalizationFixture, SwitchingNotifiesListenersAndChangesStrings) {
  InitializeFully();
  EXPECT_EQ(l10n_.SelectedLocale()->code, "en") << "no preference falls back to English";
  EXPECT_EQ(l10n_.GetString("Play"), "Play") << "an empty msgstr shows the key";
  EXPECT_EQ(l10n_.Translate("Missing"), "Missing");

  std::vector<std::string> a, b;
  int idA = l10n_.Subscribe([&](const Locale& l) { a.push_back(l.code); });
  // Declared ahead of the lambda, which captures it by reference: the id is assigned when
  // Subscribe returns, before the first notification uses it.
  int idB = 0;
  idB = l10n_.Subscribe([&](const Locale& l) {
    b.push_back(l.code);
    l10n_.Unsubscribe(idB);  // a listener may leave while being called
  });
  ASSERT_TRUE(l10n_.SelectLocaleByCode("de"));
  EXPECT_EQ(l10n_.GetString("Quit"), "Beenden");
  // Index 1 is German, already selected: the call succeeds but notifies nobody, which is why the
  // list a below holds "de" once.
  EXPECT_TRUE(l10n_.SelectLocale(1)) << "selecting the current locale is fine";
  ASSERT_TRUE(l10n_.SelectLocale(0));
  EXPECT_EQ(l10n_.GetString("Quit"), "Quit");
  l10n_.Unsubscribe(idA);
  ASSERT_TRUE(l10n_.SelectLocaleByCode("de"));
  EXPECT_EQ(a, (std::vector<std::string>{"de", "en"}));
  EXPECT_EQ(b, (std::vector<std::string>{"de"}));

  // A listener that selects again: the others hear only of the newer locale.
  std::vector<std::string> heard;
  // Subscribed before the listener that records, so its nested switch to German runs in the middle
  // of the English notification. The recorder hears "de" from the inner switch, and the outer
  // round must then stop rather than deliver a stale "en".
  int back = l10n_.Subscribe([&](const Locale& l) {
    if (l.code == "en") l10n_.SelectLocaleByCode("de");
  });
  int ear = l10n_.Subscribe([&](const Locale& l) { heard.push_back(l.code); });
  ASSERT_TRUE(l10n_.SelectLocaleByCode("en"));
  EXPECT_EQ(heard, std::vector<std::string>{"de"});
  EXPECT_EQ(l10n_.SelectedLocale()->code, "de");
  l10n_.Unsubscribe(back);
  l10n_.Unsubscribe(ear);

  EXPECT_FALSE(l10n_.SelectLocaleByCode("xx"));
  // With three locales the valid indexes are 0 to 2, so 3 is the first one past the end. A refused
  // selection leaves German in place.
  EXPECT_FALSE(l10n_.SelectLocale(3));
  EXPECT_FALSE(l10n_.SelectLocale(-1));
  EXPECT_EQ(l10n_.SelectedLocale()->code, "de");
}

TEST_F(LocalizationFixture, MalformedTableIsReportedAndItsLocaleShowsKeys) {
  InitializeFully();
  ASSERT_TRUE(l10n_.SelectLocaleByCode("fr"));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], (dir_ / "fr.po").string() + ":4: unexpected text after the string");
  // The entry for "Play" stands before the broken line, yet it is not used either: one syntax
  // error discards the whole table.
  EXPECT_EQ(l10n_.GetString("Play"), "Play");
  EXPECT_TRUE(l10n_.SelectLocaleByCode("de"));
  EXPECT_TRUE(l10n_.SelectLocaleByCode("fr"));
  EXPECT_EQ(errors_.size(), 1u) << "a table is read once";
}

TEST_F(LocalizationFixture, ForcedLocaleWinsOverTheSystemPreference) {
  preferred_ = {{"de", "DE"}};
  EXPECT_TRUE(l10n_.ForceLocale("French (fr)"));  // before the list is read: taken on trust
  InitializeFully();
  EXPECT_EQ(l10n_.SelectedLocale()->code, "fr");
  // A forced locale may be given by display name, as above, or by code in either case. Once the
  // list is loaded an unknown name is refused and the selection stays.
  EXPECT_TRUE(l10n_.ForceLocale("DE"));
  EXPECT_EQ(l10n_.SelectedLocale()->code, "de");
  EXPECT_FALSE(l10n_.ForceLocale("Klingon"));
  EXPECT_EQ(l10n_.SelectedLocale()->code, "de");

  // Forced after the initialization already made its own choice, before it finished.
  Localization late;
  late.SetDirectory(dir_.string());
  late.SetPreferredProvider([this] { return preferred_; });
  late.Initialize();
  // Starts at 1 to stop one tick short of completion. The list is loaded by then, so "Klingon" can
  // be refused, and forcing English must replace the German choice made from the preferences.
  for (int i = 1; i < Localization::kInitTicks; ++i) late.Tick();
  EXPECT_FALSE(late.ForceLocale("Klingon"));
  EXPECT_TRUE(late.ForceLocale("English (en)"));
  late.Tick();
  ASSERT_TRUE(late.IsInitialized());
  EXPECT_EQ(late.SelectedLocale()->code, "en");
}

TEST_F(LocalizationFixture, MissingListStillInitializesInEnglish) {
  // SetUp has already set the directory, so this also relies on the list being read during
  // initialization and not earlier.
  fs::remove(dir_ / "locales.json");
  InitializeFully();
  ASSERT_EQ(l10n_.AvailableLocales().size(), 1u);
  EXPECT_EQ(l10n_.SelectedLocale()->code, "en");
  EXPECT_EQ(l10n_.GetString("Play"), "Play");
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_[0].find("locales.json"), std::string::npos);
}

TEST(Localization, LocaleListSkipsBadEntries) {
  auto path = fs::temp_directory_path() / ("vw_l10n_list_" + std::to_string(getpid()) + ".json");
  // Three entries are bad, each costing one error: a repeated code, an entry without a name, and a
  // bare number. Parsing continues past them, so Russian, the last entry, lands at index 1.
  std::ofstream(path) << R"json({"locales": [{"code": "en", "name": "English (en)", "file": "en.po"},
    {"code": "en", "name": "Again (en)", "file": "x.po"}, {"code": "de", "file": "de.po"}, 7,
    {"code": "ru", "name": "Russian (ru)", "file": "ru.po"}]})json";
  int errors = 0;
  int id = Log::AddListener([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
  std::vector<Locale> list = Localization::ReadLocaleList(path.string());
  Log::RemoveListener(id);
  fs::remove(path);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].code, "ru");
  EXPECT_EQ(errors, 3);
}

TEST(Localization, StartingLocaleFollowsTheSystemsPreferences) {
  const std::vector<Locale> locales = {{"en", "English (en)", ""},
                                       {"zh-Hans", "Chinese (zh-Hans)", ""},
                                       {"fr", "French (fr)", ""},
                                       {"pt", "Portuguese (pt)", ""},
                                       {"de", "German (de)", ""}};
  struct Case {
    std::vector<PreferredLocale> preferred;
    const char* code;
  };
  // Preferences are tried in order, and a language matches without its country: Japanese is not
  // offered, so {"ja", "JP"}, {"fr", "CA"} gives French. Chinese also depends on script: CN, SG or
  // no country lead to zh-Hans, while TW, HK and zh-Hant do not match it and move on to the next
  // preference or English. An explicit zh-Hans outweighs the country HK.
  const Case cases[] = {
      {{}, "en"},
      {{{"C", ""}}, "en"},
      {{{"de", "DE"}}, "de"},
      {{{"DE", ""}}, "de"},
      {{{"pt", "BR"}}, "pt"},
      {{{"pt_BR.UTF-8", ""}}, "pt"},
      {{{"ja", "JP"}, {"fr", "CA"}}, "fr"},
      {{{"zh", "CN"}}, "zh-Hans"},
      {{{"zh", "SG"}}, "zh-Hans"},
      {{{"zh", ""}}, "zh-Hans"},
      {{{"zh-Hans", "HK"}}, "zh-Hans"},
      {{{"zh", "TW"}, {"de", ""}}, "de"},
      {{{"zh-Hant", ""}}, "en"},
      {{{"zh_HK", ""}}, "en"},
  };
  for (const Case& c : cases) {
    int i = Localization::ChooseLocale(locales, c.preferred);
    // Stops before a negative result is cast to size_t and used as an index.
    ASSERT_GE(i, 0);
    EXPECT_EQ(locales[static_cast<size_t>(i)].code, c.code)
        << (c.preferred.empty() ? "(none)" : c.preferred[0].language + "/" + c.preferred[0].country);
  }
  // With no locales there is not even English to fall back on, so the result is -1.
  EXPECT_EQ(Localization::ChooseLocale({}, {{"en", ""}}), -1);
}

TEST(Localization, ResetForgetsTheProcessWideState) {
  Localization::Instance().ForceLocale("de");
  Localization::Instance().Initialize();
  Localization::Reset();
  // Instance is called afresh after Reset rather than through a kept reference, which might refer
  // to the discarded state.
  EXPECT_FALSE(Localization::Instance().IsInitialized());
  EXPECT_EQ(Localization::Instance().SelectedLocale(), nullptr);
  EXPECT_EQ(Localization::Instance().Directory(), VW_CONTENT_DIR "/locales");
}

}  // namespace
}  // namespace vw
