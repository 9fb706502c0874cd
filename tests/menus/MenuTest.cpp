// The real menu scene, driven frame by frame with the player's keys and clicks: the opening, the
// moves between screens and their guard, back and cancel, the quit box, level selection, settings,
// the language list and the fonts that follow it, and the credits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "../input/InputTestEvents.h"
#include "engine/animation/Animator.h"
#include "engine/core/Files.h"
#include "engine/core/Time.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "game/flow/PlayerController.h"
#include "game/input/InputManger.h"
#include "game/menus/CreditView.h"
#include "game/menus/LevelSelectorView.h"
#include "game/menus/LocalizationSetting.h"
#include "game/menus/MainView.h"
#include "game/menus/SettingsView.h"
#include "game/menus/Swipe.h"

namespace gametest {
namespace {

using vw::test::Key;

// Ends in a slash because Click appends its path to it.
constexpr const char* kCanvas = "Menu/MenuCanvas/";
constexpr const char* kStrip = "Menu/MenuCanvas/LevelScreen/View/Rail/Strip";

// Loads the Menus scene and drives it through input events and clicks. Paths given to Object and
// Click start below MenuCanvas. Open has to run before the other helpers, as they read main_, the
// event system or objects of the loaded scene.
class Menu : public GameTest {
 protected:
  // Opens the menu as after a level (no opening) unless `firstLaunch`; `progress` is the file's text.
  void Open(bool firstLaunch = false, const std::string& progress = "") {
    // Written before the scene loads, so that the menu starts from this progress. An empty text
    // writes no file.
    if (!progress.empty()) WriteData("PlayerFile.json", progress);
    // This flag is static and outlives a scene, so it is set for both cases instead of being left
    // as an earlier load had it.
    References::notFirstTime = !firstLaunch;
    // Nobody looks at these frames.
    if (vw::RenderModule* r = vw::RenderModule::Get()) r->SetDrawing(false);
    ASSERT_TRUE(vw::SceneManager::LoadSceneNow("Menus"));
    // A first launch runs one frame, which leaves the opening at its start for tests that count
    // frames. Otherwise enough frames pass for the localization to finish its ticks.
    Frame(firstLaunch ? 1 : vw::Localization::kInitTicks + 2);
    main_ = vw::FindObjectOfType<MainView>();
    ASSERT_NE(main_, nullptr);
  }
  // Inactive objects too, which a scene search skips.
  vw::GameObject* Object(const std::string& path) const {
    // The scene search has to find just the canvas; from there the transform search reaches
    // inactive children as well. A missing canvas or path gives null.
    vw::GameObject* canvas = vw::GameObject::Find("Menu/MenuCanvas");
    vw::Transform* t = canvas ? canvas->transform->Find(path) : nullptr;
    return t ? t->gameObject : nullptr;
  }
  vw::GameObject* Selected() const { return vw::EventSystem::Current()->Selected(); }
  void Click(const std::string& path) {
    ASSERT_TRUE(vw::EventSystem::Current()->Click(kCanvas + path)) << path;
  }
  // Press and release get a frame each, so a tap moves the game on by two frames and the checks
  // after it see the result of both.
  void Tap(const std::string& key) {
    Frame(1, {Key(key, true)});
    Frame(1, {Key(key, false)});
  }
  std::string State() const { return main_->GetComponent<vw::Animator>()->CurrentStateName(); }
  // A reference to the live record, so a test can also write through it, as the volume test does.
  ActualPlayerModel& Record() const { return *References::player->model; }
  Swipe* Strip() const { return Object("LevelScreen/View/Rail/Strip")->GetComponent<Swipe>(); }
  LocalizationSetting* Languages() const {
    return Object("SettingsScreen")->GetComponent<LocalizationSetting>();
  }

  // Set by Open and tied to the scene it loaded, so after another load it has to be looked up
  // again through a new Open.
  MainView* main_ = nullptr;
};

TEST_F(Menu, TheOpeningFocusesLevelSelectionAt5_8SecondsAndShowsTheMenuAt6) {
  Open(true);
  EXPECT_TRUE(main_->CurrentInTransaction);
  EXPECT_EQ(main_->id, MainView::kStart);
  // Open set this to false; the opening itself turns it on, so the next visit to the menu goes
  // without it.
  EXPECT_TRUE(References::notFirstTime);
  // Open has already run one frame. At 60 frames a second 1 + 346 = 347 frames are 5.78 s, just
  // short of the focus at 5.8; 351 are 5.85 s, and 365 are 6.08 s, just past the end at 6.
  Frame(346);  // 5.78 s
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_EQ(State(), "Opening");
  Frame(4);  // 5.85 s
  EXPECT_EQ(Selected(), Object("MainMenu/LevelsButton"));
  EXPECT_EQ(State(), "Opening");
  Frame(14);  // 6.08 s
  EXPECT_EQ(State(), "Menu");
  EXPECT_FALSE(main_->CurrentInTransaction);
}

TEST_F(Menu, BackFromALevelTheMenuTakesInputAtOnceEvenIfTheLevelLeftTheClockStopped) {
  // Stands for a level left while paused. It is set before Open because loading the menu is what
  // has to bring the clock back to 1.
  vw::Time::timeScale = 0;
  Open();
  EXPECT_EQ(vw::Time::timeScale, 1);
  EXPECT_EQ(Selected(), Object("MainMenu/LevelsButton"));
  // Enter presses the focused levels button, so this also shows that the focus is live and not
  // just set.
  Tap("enter");
  EXPECT_EQ(main_->id, MainView::kLevel);
  EXPECT_TRUE(Swipe::changeLevel);
}

TEST_F(Menu, ASecondPressInTheFrameOfATransitionIsIgnoredAndOneAFrameLaterIsTaken) {
  Open();
  // Click does not advance the game, so two clicks with no Frame between them fall in the same
  // frame.
  Click("MainMenu/SettingsButton");
  Click("MainMenu/LevelsButton");  // the same frame: ignored
  EXPECT_EQ(main_->id, MainView::kSettings);
  EXPECT_FALSE(Swipe::changeLevel);
  Frame();
  EXPECT_EQ(State(), "ToSettings");
  EXPECT_FALSE(main_->CurrentInTransaction) << "the guard lasts one frame, not the animation";
  // Taken although the animation to the settings has barely begun.
  Click("SettingsScreen/BackFromSettings");
  EXPECT_EQ(main_->id, MainView::kAfterSettings);
  Frame();
  EXPECT_EQ(State(), "FromSettingsToMenu");
}

TEST_F(Menu, CreditsPressedDuringATransitionChangesOnlyTheIdAndCancelThenLeavesCredits) {
  Open();
  Click("MainMenu/SettingsButton");
  Click("MainMenu/CreditsButton");
  // Unlike the levels button above, the credits button changes the id while the guard is up. The
  // id then says credits while the animator goes to the settings.
  EXPECT_EQ(main_->id, MainView::kCredits);
  Frame();
  EXPECT_EQ(State(), "ToSettings") << "no move to the credits";
  // Cancel goes by the id and not by the animation, so it leaves the credits and focuses their
  // button.
  Tap("escape");
  EXPECT_EQ(main_->id, MainView::kAfterCredits);
  EXPECT_EQ(Selected(), Object("MainMenu/CreditsButton"));
}

// Cancel (escape) or the held action button (left ctrl) from each screen.
TEST_F(Menu, CancelAndTheActionButtonGoBackByTheScreenShown) {
  struct Case {
    const char* open;
    const char* key;
    int after;
    const char* focus;
  } cases[] = {
      {"MainMenu/SettingsButton", "escape", MainView::kAfterSettings, "MainMenu/SettingsButton"},
      {"MainMenu/CreditsButton", "escape", MainView::kAfterCredits, "MainMenu/CreditsButton"},
      {"MainMenu/LevelsButton", "escape", MainView::kAfterLevel, "MainMenu/LevelsButton"},
      {"MainMenu/SettingsButton", "leftCtrl", MainView::kAfterSettings, "MainMenu/SettingsButton"},
      {"MainMenu/LevelsButton", "leftCtrl", MainView::kAfterLevel, "MainMenu/LevelsButton"},
  };
  // The rows share one menu, so each starts from where the row before it ended.
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.open) + " " + c.key);
    Click(c.open);
    // Lets the move to the screen play before the key goes down; the wait at the end of the loop
    // does the same for the way back.
    Frame(40);
    Tap(c.key);
    EXPECT_EQ(main_->id, c.after);
    EXPECT_EQ(Selected(), Object(c.focus));
    EXPECT_FALSE(Swipe::changeLevel);
    Frame(40);
  }
  // On the main menu the action button does nothing, and cancel opens the quit box.
  Tap("leftCtrl");
  // Still the id left by the last row, which is how doing nothing shows.
  EXPECT_EQ(main_->id, MainView::kAfterLevel);
  Tap("escape");
  EXPECT_EQ(main_->id, MainView::kExitConfirmation);
  EXPECT_TRUE(Object("Dialog")->ActiveSelf());
  EXPECT_EQ(Selected(), Object("Dialog/Box/Yes"));
}

TEST_F(Menu, TheQuitBoxClosesOnCancelAndQuitsOnJumpButNotOnThePressThatOpenedIt) {
  Open();
  Tap("escape");
  ASSERT_TRUE(Object("Dialog")->ActiveSelf());
  Tap("escape");  // both the menu (open again) and the box (close) hear it; the box acts last
  EXPECT_FALSE(Object("Dialog")->ActiveSelf());
  // Closing the box also has to give the menu behind it its buttons back.
  EXPECT_TRUE(Object("MainMenu/SettingsButton")->GetComponent<vw::Button>()->Enabled());
  EXPECT_EQ(main_->id, MainView::kExitConfirmation) << "a closed box leaves the id, so cancel opens it again";

  // Space presses the focused quit button and is also the jump button.
  vw::EventSystem::Current()->SetSelected(Object("MainMenu/QuitButton"));
  Tap("space");
  EXPECT_TRUE(Object("Dialog")->ActiveSelf());
  // The press that opens the box is also a jump press in the same frame. Taking it as a yes would
  // quit the game before the question was seen.
  EXPECT_FALSE(engine_->QuitRequested());
  Tap("space");
  EXPECT_TRUE(engine_->QuitRequested());
}

TEST_F(Menu, ANewGameGoesThroughTheIntroAndPlayLoadsTheSavedMaxLevel) {
  Open();
  Click("MainMenu/NewGameButton");
  EXPECT_TRUE(Object("Loading")->ActiveSelf());
  // The scene change asked for by the click takes effect with the next frame; until then the
  // loading picture is up.
  Frame();
  EXPECT_EQ(vw::SceneManager::GetActiveScene().name, "GameIntro");

  // The intro has replaced the menu, so it is loaded again and main_ with it.
  Open();
  main_->OnPlayPressed();  // maxLevel 23: the closing scene, whatever was reached
  Frame();
  // Level n has build index n + 2: 23 + 2 = 25 here, and level 3 gives 5 in the next test.
  EXPECT_EQ(vw::SceneManager::GetActiveScene().buildIndex, 25);
}

// currentLevel 3 opens tabs 0 to 3. lastLevelPlayed lies beyond that on purpose, so that being
// marked and being unlocked can be told apart.
constexpr const char* kReachedThree =
    R"({"maxLevel":23,"currentLevel":3,"lastLevelPlayed":6,"language":"English","soundVolume":60,"isSound":true})";

TEST_F(Menu, LockedLevelsAreCoveredAndTheirPlayButtonDoesNothing) {
  Open(false, kReachedThree);
  Click("MainMenu/LevelsButton");
  Frame(30);
  auto tab = [](int i) { return vw::GameObject::Find(std::string(kStrip) + "/Level " + std::to_string(i)); };
  // The two ends of the unlocked range.
  for (int i : {0, 3}) {
    EXPECT_FALSE(tab(i)->transform->Find("Lock")->gameObject->ActiveSelf()) << i;
    EXPECT_TRUE(tab(i)->transform->Find("Title")->gameObject->ActiveSelf()) << i;
  }
  // The first locked tab, the locked one played last, and the last tab of the strip.
  for (int i : {4, 6, 22}) {
    EXPECT_TRUE(tab(i)->transform->Find("Lock")->gameObject->ActiveSelf()) << i;
    EXPECT_FALSE(tab(i)->transform->Find("Title")->gameObject->ActiveSelf()) << i;
  }
  // The last level played is marked even while it is locked.
  EXPECT_EQ(tab(6)->GetComponent<vw::Image>()->sprite.path, "sprites/menu_tab_frame#current");
  EXPECT_EQ(tab(3)->GetComponent<vw::Image>()->sprite.path, "sprites/menu_tab_frame#plain");
  EXPECT_EQ(Strip()->levelIndex, 6) << "the strip opens on the last level played";

  // Calls the handler directly, so the refusal has to come from the handler itself. Neither the
  // scene nor the record may change.
  tab(4)->GetComponent<LevelSelectorView>()->OnPlayPressed(4);
  Frame();
  EXPECT_EQ(vw::SceneManager::GetActiveScene().name, "Menus");
  EXPECT_EQ(Record().lastLevelPlayed, 6);

  tab(3)->GetComponent<LevelSelectorView>()->OnPlayPressed(3);
  EXPECT_EQ(LevelSelectorView::thePlayingLevel, 3);
  // Checked before the next frame: the choice has to be in the file before the level replaces the
  // menu.
  EXPECT_NE(ReadData("PlayerFile.json").find("\"lastLevelPlayed\":3"), std::string::npos);
  Frame();
  EXPECT_EQ(vw::SceneManager::GetActiveScene().buildIndex, 5);
}

TEST_F(Menu, HoldingRightStepsFasterAndFasterAndStopsAtTheLastTab) {
  Open(false, kReachedThree);
  Click("MainMenu/LevelsButton");
  Frame(5);
  Swipe* s = Strip();
  s->ChangeToNumber();
  // Index and scroll position are reset together, then 60 frames let the strip settle. The check
  // after them makes sure that it stayed on tab 0 before the steps are timed.
  s->levelIndex = 0;
  s->scroll_pos = 0;
  Frame(60);
  ASSERT_EQ(s->levelIndex, 0);
  std::vector<int> stepFrames;
  int last = 0;
  // No release is sent until after the loop, so the key counts as held throughout it.
  Frame(1, {Key("rightArrow", true)});
  for (int f = 1; f <= 240; ++f) {
    // Looks before advancing, so the first round sees the result of the frame in which the key
    // went down.
    if (s->levelIndex != last) stepFrames.push_back(f);
    last = s->levelIndex;
    Frame();
  }
  Frame(1, {Key("rightArrow", false)});
  // The checks below read the first five steps and the last two, so the test stops here if there
  // are too few.
  ASSERT_GE(stepFrames.size(), 6u);
  EXPECT_EQ(stepFrames[0], 1) << "the first step comes with the key going down";
  // Intervals of 0.4, 0.3, 0.2 and 0.1 s (the countdown runs out, the step comes a frame later),
  // then a step every frame.
  const int expected[] = {25, 19, 13, 7};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(stepFrames[i + 1] - stepFrames[i], expected[i], 1) << i;
  EXPECT_EQ(stepFrames.back() - stepFrames[stepFrames.size() - 2], 1);
  // The fifth step comes near frame 1 + 25 + 19 + 13 + 7 = 65, and 17 more at one a frame reach
  // tab 22 near frame 82. The rest of the 240 frames show that the strip holds there.
  EXPECT_EQ(s->levelIndex, 22);
  Frame(120);
  EXPECT_NEAR(s->scrollbar->Value(), 1.0f, 0.01f);
  EXPECT_EQ(Selected(), vw::GameObject::Find(std::string(kStrip) + "/Level 22/Play"));
}

TEST_F(Menu, ADragReleasedBetweenTwoTabsSnapsToTheTabWhoseWindowHoldsTheReleasePoint) {
  Open(false, kReachedThree);
  Click("MainMenu/LevelsButton");
  Frame(60);
  Swipe* s = Strip();
  // Index, scroll position and scrollbar all go back to the start, so the drag is measured from
  // tab 0.
  s->levelIndex = 0;
  s->scroll_pos = 0;
  s->scrollbar->SetValue(0);
  Frame(30);
  vw::Vec2 screen = vw::EventSystem::Current()->ScreenSize();
  float y = screen.y * 0.45f;
  using vw::PlatformEventType;
  // Pressed at 0.8 of the width, then moved left by 0.035 of it in each of 20 frames. That is 0.7
  // in all and ends at 0.1, where the button is released.
  Frame(1, {vw::test::Mouse(PlatformEventType::MouseDown, 1, screen.x * 0.8f, y)});
  for (int i = 1; i <= 20; ++i)
    Frame(1, {vw::test::Mouse(PlatformEventType::MouseMove, 1, screen.x * (0.8f - 0.035f * i), y)});
  // Read before the release, because the strip starts to snap once the button is up.
  float released = s->scroll_pos;
  Frame(1, {vw::test::Mouse(PlatformEventType::MouseUp, 1, screen.x * 0.1f, y)});
  // A shorter drag could snap back to the first tab and prove little.
  ASSERT_GT(released, s->distance * 1.2f) << "the drag moved the strip by more than a tab";
  // Rounds to the nearest tab: 1.3 tabs give floor(1.8) = 1, and 1.6 give floor(2.1) = 2.
  int expected = static_cast<int>(std::floor(released / s->distance + 0.5f));
  Frame(150);
  EXPECT_EQ(s->levelIndex, expected);
  EXPECT_NEAR(s->scrollbar->Value(), s->pos[static_cast<size_t>(expected)], 0.002f);

  // A click on a tab pulls the strip to it.
  Click("LevelScreen/View/Rail/Strip/Level " + std::to_string(expected + 1));
  Frame(150);
  EXPECT_EQ(s->levelIndex, expected + 1);
}

TEST_F(Menu, TheVolumePictureFollowsTheThresholdsAndMuteStoresZero) {
  struct Case {
    float volume;
    // The values sit on both sides of the limits: 5 and 60 still belong to the lower picture,
    // while 5.5 and 60.5 take the next one.
    int picture;
  } cases[] = {{60, 2}, {60.5f, 3}, {30, 1}, {5, 0}, {5.5f, 1}, {100, 3}};
  Open(false, kReachedThree);
  Click("MainMenu/SettingsButton");
  Frame(2);
  SettingsView* view = Object("SettingsScreen")->GetComponent<SettingsView>();
  for (const Case& c : cases) {
    // Writes the record directly and has the view read it again, so no slider movement is
    // involved.
    Record().soundVolume = c.volume;
    view->SetDataOnStart();
    // Checks all four pictures, so that exactly one is showing.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Object("SettingsScreen/Volumes/Volume" + std::to_string(i))->ActiveSelf(), i == c.picture)
          << c.volume << " picture " << i;
  }
  Click("SettingsScreen/Mute");
  EXPECT_EQ(Record().soundVolume, 0);
  // The volume is a float, hence 0.0 in the file.
  EXPECT_NE(ReadData("PlayerFile.json").find("\"soundVolume\":0.0"), std::string::npos);
  EXPECT_TRUE(Object("SettingsScreen/Volumes/Volume0")->ActiveSelf());
  EXPECT_EQ(Object("SettingsScreen/Slider")->GetComponent<vw::Slider>()->Value(), 0);
}

TEST_F(Menu, TheOnScreenControlsCheckBoxStoresOneAndZero) {
  Open();
  Click("MainMenu/SettingsButton");
  Frame(2);
  EXPECT_TRUE(SettingsView::showMobileInput);
  auto* box = Object("SettingsScreen/Checkbox")->GetComponent<vw::Image>();
  auto* picture = Object("SettingsScreen/TouchControls")->GetComponent<vw::Image>();
  Click("SettingsScreen/Checkbox");
  EXPECT_FALSE(SettingsView::showMobileInput);
  // The fallback of -1 tells a stored 0 from a setting that was never written.
  EXPECT_EQ(vw::Settings::GetInt("showMobileInput", -1), 0);
  EXPECT_EQ(box->sprite.path, "sprites/menu_checkbox#unchecked");
  EXPECT_FLOAT_EQ(picture->color.a, 0.5f);
  Click("SettingsScreen/Checkbox");
  EXPECT_TRUE(SettingsView::showMobileInput);
  EXPECT_EQ(vw::Settings::GetInt("showMobileInput", -1), 1);
  EXPECT_EQ(box->sprite.path, "sprites/menu_checkbox#checked");
  EXPECT_FLOAT_EQ(picture->color.a, 1.0f);
}

TEST_F(Menu, AFreshFileOnAGermanSystemStoresThatLocaleAndShowsItsEntry) {
  // Set before Open, which runs the ticks in which the locale is chosen. No progress file is
  // written, so the system's language decides.
  vw::Localization::Instance().SetPreferredProvider([] {
    return std::vector<vw::PreferredLocale>{{"de", "DE"}};
  });
  Open();
  // Start-up stores the display name with its code; a saved "Italian (it)" is read back in the
  // next test.
  EXPECT_EQ(Record().language, std::optional<std::string>("German (de)"));
  EXPECT_NE(ReadData("PlayerFile.json").find("\"language\":\"German (de)\""), std::string::npos);
  EXPECT_EQ(Object("SettingsScreen/Languages/Content/GermanButton/German")->GetComponent<vw::Text>()->color,
            vw::Color::White());
  // The list has moved from its resting place at -20 to bring the German entry into view.
  EXPECT_FLOAT_EQ(
      Object("SettingsScreen/Languages/Content")->GetComponent<vw::RectTransform>()->anchoredPosition.x,
      -500);
}

// A saved language, applied when the game starts: the locale, the lit entry, the list position,
// the menu and settings panels and the credits picture.
TEST_F(Menu, ASavedLanguageIsAppliedEverywhere) {
  // "English and Arabic" gives Arabic although English comes first in the text: the order in which
  // the names are looked for decides, not their place in the text.
  struct Case {
    const char* saved;
    const char* code;
    const char* entry;
    float x;
    bool arabic;
  } cases[] = {
      {"Arabic", "ar", "ArabicButton/Arabic", -20, true},
      {"English and Arabic", "ar", "ArabicButton/Arabic", -20, true},
      {"English", "en", "EnglishButton/English", -20, false},
      {"Italian (it)", "it", "ItalianButton/Italian", -1700, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    // Restarts the game by hand for each row, so a language applied by the row before cannot pass
    // for the saved one. The pairing still holds: this TearDown closes the framework's SetUp, and
    // the framework's TearDown closes the last SetUp here.
    TearDown();
    SetUp();
    Open(false, std::string(R"({"language":")") + c.saved + "\"}");
    EXPECT_EQ(vw::Localization::Instance().SelectedLocale()->code, c.code);
    EXPECT_EQ(
        Object(std::string("SettingsScreen/Languages/Content/") + c.entry)->GetComponent<vw::Text>()->color,
        vw::Color::White());
    EXPECT_FLOAT_EQ(
        Object("SettingsScreen/Languages/Content")->GetComponent<vw::RectTransform>()->anchoredPosition.x,
        c.x);
    EXPECT_EQ(Object("MainMenu/MenuAr")->ActiveSelf(), c.arabic);
    EXPECT_EQ(Object("MainMenu/MenuEn")->ActiveSelf(), !c.arabic);
    Click("MainMenu/SettingsButton");
    EXPECT_EQ(Object("SettingsScreen/SettingsAR")->ActiveSelf(), c.arabic);
    EXPECT_EQ(Object("SettingsScreen/ArabicPic")->ActiveSelf(), c.arabic);
    Frame(40);
    // Back to the main menu, from where the credits button is pressed.
    Tap("escape");
    Frame(40);
    Click("MainMenu/CreditsButton");
    EXPECT_EQ(Object("CreditsScreen/Sheet")->GetComponent<vw::RawImage>()->texture.path,
              c.arabic ? "sprites/menu_credits#rtl" : "sprites/menu_credits#ltr");
  }
}

TEST_F(Menu, ASavedTextNamingNoLanguageChangesNothing) {
  Open(false, R"({"language":"Klingon"})");
  // No known name is contained in the text, so the locale falls to English, yet the saved text is
  // kept as it was and the list stays at rest.
  EXPECT_EQ(vw::Localization::Instance().SelectedLocale()->code, "en");
  EXPECT_EQ(Record().language, std::optional<std::string>("Klingon"));
  EXPECT_FLOAT_EQ(
      Object("SettingsScreen/Languages/Content")->GetComponent<vw::RectTransform>()->anchoredPosition.x, -20);
}

TEST_F(Menu, PickingChineseTakesTheSecondLocaleAndTheFontsFollow) {
  Open(false, kReachedThree);
  Click("MainMenu/SettingsButton");
  Frame(40);
  auto* content = Object("SettingsScreen/Languages/Content")->GetComponent<vw::RectTransform>();
  // As the entry's button calls it (a click would also select the button, which jumps the list).
  Languages()->activeTextColor(
      Object("SettingsScreen/Languages/Content/ChineseButton/Chinese")->GetComponent<vw::Text>());
  EXPECT_EQ(vw::Localization::Instance().SelectedIndex(), 1);
  // Picking an entry stores the bare word, where start-up stores a display name such as "German
  // (de)". Both contain the word that the lookup needs.
  EXPECT_EQ(Record().language, std::optional<std::string>("Chinese"));
  EXPECT_NE(ReadData("PlayerFile.json").find("\"language\":\"Chinese\""), std::string::npos);
  // Goes through all the entries, so the one lit before has to be grey again.
  for (const auto& ref : Languages()->texts) {
    vw::Color expected =
        ref->gameObject->name == "Chinese" ? vw::Color::White() : vw::Color{0.2f, 0.2f, 0.2f, 1};
    EXPECT_EQ(ref->color, expected) << ref->gameObject->name;
  }
  // The glide: a fifth of the way each frame for a quarter of a second, so it stops short.
  Frame(60);
  float x = content->anchoredPosition.x;
  EXPECT_LT(x, -1550);
  EXPECT_GT(x, -1700);
  // Half a second more must not move the list, which shows that the glide has ended and is not
  // still creeping on.
  Frame(30);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, x);

  // Plain texts keep the Latin font for Chinese; the credits' text-mesh takes the Chinese one.
  auto* label = Object("SettingsScreen/SettingsEN/Volume")->GetComponent<vw::Text>();
  auto* body = Object("CreditsScreen/Sheet/Body")->GetComponent<vw::TextMesh>();
  auto* title =
      vw::GameObject::Find(std::string(kStrip) + "/Level 0/Title/Scaled/Text")->GetComponent<vw::Text>();
  EXPECT_EQ(label->font, "DejaVu Sans");
  EXPECT_EQ(label->fontSize, 35);
  EXPECT_EQ(title->fontSize, 2);
  EXPECT_EQ(body->fontAsset, "WenQuanYi Micro Hei");
  EXPECT_EQ(body->margin, (vw::Margins{0, 0, 0, 0}));

  Click("SettingsScreen/Languages/Content/ArabicButton");
  EXPECT_EQ(vw::Localization::Instance().SelectedLocale()->code, "ar");
  // The fonts are checked straight after the click; the panels below get one more frame.
  EXPECT_EQ(label->font, "Amiri");
  EXPECT_EQ(label->fontSize, 50);
  EXPECT_EQ(title->fontSize, 3);
  EXPECT_EQ(body->fontAsset, "Amiri");
  EXPECT_EQ(body->margin, (vw::Margins{0.2f, 0, 0.2f, 0.05f}));
  Frame();
  EXPECT_TRUE(Object("MainMenu/MenuAr")->ActiveSelf()) << "the settings screen switches the menu's panel";
  EXPECT_TRUE(Object("SettingsScreen/SettingsAR")->ActiveSelf());
}

TEST_F(Menu, ATextDisabledWhileTheLocaleChangesKeepsItsFontUntilTheNextChange) {
  Open(false, kReachedThree);
  vw::GameObject* go = Object("SettingsScreen/SettingsEN/Volume");
  auto* label = go->GetComponent<vw::Text>();
  // Disabled, the text misses the switch to Russian, and enabling it again does not make up for
  // that.
  go->SetActive(false);
  vw::Localization::Instance().SelectLocaleByCode("ru");
  go->SetActive(true);
  Frame();
  EXPECT_EQ(label->fontSize, 35);
  EXPECT_EQ(label->font, "DejaVu Sans");
  vw::Localization::Instance().SelectLocaleByCode("ar");
  // Checked without a frame in between: an enabled text takes its font within the locale change
  // itself.
  EXPECT_EQ(label->font, "Amiri");
}

TEST_F(Menu, TheSavedLanguageIsTheOneTheGameStartsIn) {
  // Written before the scene is built. Open is not used here, so the saved language has to take
  // effect without the Menus scene.
  WriteData("PlayerFile.json", R"({"language":"Russian"})");
  Build(kPlayerScene);
  Frame(vw::Localization::kInitTicks + 2);
  ASSERT_TRUE(vw::Localization::Instance().IsInitialized());
  EXPECT_EQ(vw::Localization::Instance().SelectedLocale()->code, "ru");
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

// A sideways scroll view with two elements in its content and one nested deeper.
constexpr const char* kScrollView = R"({"objects": [
  {"id": 1, "name": "InputManger", "components": [{"type": "InputManger"}]},
  {"id": 2, "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": 3, "name": "View", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [500, 100]},
       {"type": "ScrollRect", "content": 4, "vertical": false}, {"type": "AutoScroll"}],
     "children": [
       {"id": 4, "name": "Content", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [2000, 100]}],
        "children": [
          {"id": 5, "name": "Near", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
              "anchoredPosition": [100, 0], "sizeDelta": [200, 100]}],
           "children": [{"id": 7, "name": "Inner", "components": [{"type": "RectTransform"}]}]},
          {"id": 6, "name": "Far", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
              "anchoredPosition": [1200, 0], "sizeDelta": [200, 100]}]}]}]}]}]})";

// Builds a small scene of its own, so it needs none of the menu's helpers.
class AutoScrollTest : public GameTest {};

TEST_F(AutoScrollTest, OnlySidewaysInputMovesTheContentAndOnlyForItsDirectChildren) {
  Build(kScrollView);
  Frame(2);
  auto find = [](const char* path) { return vw::GameObject::Find(std::string("Canvas/View/") + path); };
  AutoScroll* scroll = vw::GameObject::Find("Canvas/View")->GetComponent<AutoScroll>();
  auto* content = find("Content")->GetComponent<vw::RectTransform>();
  vw::EventSystem* es = vw::EventSystem::Current();

  // A focus change without sideways input (a touch) is only recorded.
  es->SetSelected(find("Content/Far"));
  Frame();
  // Recorded as the last selection, but the content stays put, as no sideways key is down.
  EXPECT_EQ(scroll->lastSelected.Get(), find("Content/Far"));
  EXPECT_EQ(content->anchoredPosition.x, 0);

  // Held until the last line, so all the focus changes in between count as sideways input.
  Frame(1, {Key("rightArrow", true)});
  // Deeper than a direct child: ignored, and not recorded either.
  es->SetSelected(find("Content/Near/Inner"));
  Frame();
  EXPECT_EQ(scroll->lastSelected.Get(), find("Content/Far"));
  EXPECT_EQ(content->anchoredPosition.x, 0);

  // Held sideways, the element past the right edge comes into view with the 20-unit margin.
  es->SetSelected(find("Content/Near"));
  Frame();
  es->SetSelected(find("Content/Far"));
  Frame();
  // Far's right edge is at 1200 + 200 = 1400, which is 900 past the view's width of 500; with the
  // margin of 20 the content moves to -920.
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -(1200 + 200 - 500 + 20));
  Frame(1, {Key("rightArrow", false)});
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

// Takes over the menu helpers under a suite name of its own; the tests written for Menu are not
// run again for it.
class MenuBack : public Menu {};

// The on-screen back button stops the strip as cancel does: it no longer takes the main menu's focus.
TEST_F(MenuBack, AfterTheOnScreenBackButtonTheMainMenuStillTakesKeys) {
  Open();
  Click("MainMenu/LevelsButton");
  Frame(40);
  Click("LevelScreen/BackFromLevels");
  // Time enough for a strip that was still running to pull the focus to one of its tabs.
  Frame(40);
  EXPECT_FALSE(Swipe::changeLevel);
  EXPECT_EQ(Selected(), Object("MainMenu/LevelsButton"));
  // Moving on and pressing enter shows that the main menu really has the keys, beyond having the
  // right button selected.
  Tap("downArrow");
  EXPECT_EQ(Selected(), Object("MainMenu/NewGameButton"));
  Tap("enter");
  Frame();
  EXPECT_EQ(vw::SceneManager::GetActiveScene().name, "GameIntro");
}

}  // namespace
}  // namespace gametest
