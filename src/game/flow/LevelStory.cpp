/*
 * Fills a level's opening story screen with its localized title and text, chooses between the
 * left-to-right and right-to-left screens, and keeps text fonts matched to the locale. The level
 * story is applied on waking, and once more if localization was not ready then. The font component
 * applies itself whenever it is enabled and follows locale changes until it is disabled.
 */
#include "game/flow/LevelStory.h"

#include "engine/core/Serialization.h"
#include "engine/localization/Localization.h"
#include "engine/text/Fonts.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LocalizedText.h"
#include "game/menus/LevelSelectorView.h"

using namespace vw;

VW_REGISTER(LevelStory) {
  t.Field("writingScreen", &LevelStory::writingScreen)
      .Field("writingScreenRtl", &LevelStory::writingScreenRtl)
      .Field("title", &LevelStory::title)
      .Field("story", &LevelStory::story)
      .Field("titleRtl", &LevelStory::titleRtl)
      .Field("storyRtl", &LevelStory::storyRtl);
}

namespace {
// A lookup that returns the key itself counts as a missing string.
bool HasString(const std::string& key) {
  return Localization::Instance().GetString(key) != key;
}
}  // namespace

// Level 3 looks up "story.level3.title"; if that has no string, the generic key "Level" is used.
std::string LevelStory::TitleKey(int level) {
  std::string key = "story.level" + std::to_string(level) + ".title";
  return HasString(key) ? key : "Level";
}

std::string LevelStory::StoryKey(int level) {
  std::string key = "story.level" + std::to_string(level);
  return HasString(key) ? key : "Press jump to start";
}

bool LevelStory::RightToLeft() {
  const Locale* l = Localization::Instance().SelectedLocale();
  return l && l->code == "ar";
}

void LevelStory::Awake() {
  applied_ = Localization::Instance().IsInitialized();
  Apply(true);
}

void LevelStory::Update() {
  if (applied_ || !Localization::Instance().IsInitialized()) return;
  applied_ = true;
  GameObject* a = writingScreen.Get();
  GameObject* b = writingScreenRtl.Get();
  // The screen is chosen again only if one is still open; otherwise a late localization would
  // reopen a story the player had already closed.
  Apply((a && a->ActiveSelf()) || (b && b->ActiveSelf()));
}

void LevelStory::Apply(bool chooseScreen) {
  int level = LevelSelectorView::thePlayingLevel;
  // Both versions get their keys, whichever screen is shown.
  for (auto* t : {&title, &titleRtl})
    if (LocalizedText* lt = t->Get()) lt->SetKey(TitleKey(level));
  for (auto* s : {&story, &storyRtl})
    if (LocalizedText* lt = s->Get()) lt->SetKey(StoryKey(level));
  if (!chooseScreen) return;
  bool rtl = RightToLeft();
  if (GameObject* g = writingScreen.Get()) g->SetActive(!rtl);
  if (GameObject* g = writingScreenRtl.Get()) g->SetActive(rtl);
}

VW_REGISTER(ScriptFont) {
  t.Field("text", &ScriptFont::text);
}

// Codes are compared whole, so any code other than these two falls through to the Latin family.
std::string ScriptFont::FamilyFor(const std::string& localeCode) {
  if (localeCode == "ar") return std::string(kArabicFontFamily);
  if (localeCode == "zh-Hans") return std::string(kChineseFontFamily);
  return std::string(kLatinFontFamily);
}

void ScriptFont::Apply() {
  Text* t = text ? text.Get() : GetComponent<Text>();
  const Locale* l = Localization::Instance().SelectedLocale();
  if (t && l) t->font = FamilyFor(l->code);
}

void ScriptFont::OnEnable() {
  // Locale changes made while disabled were not heard, so the font is brought up to date before
  // subscribing.
  Apply();
  subscription_ = Localization::Instance().Subscribe([this](const Locale&) { Apply(); });
}

void ScriptFont::OnDisable() {
  // The callback captures this object, so it must not stay subscribed after the component is gone.
  Localization::Instance().Unsubscribe(subscription_);
  subscription_ = 0;
}
