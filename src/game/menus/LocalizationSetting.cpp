/*
 * Turns the saved language text into a row of one table, which then drives the locale, the lit
 * entry and the list position. Start waits for the localization service, fills in a missing
 * language and applies the result at once. A pick goes through activeTextColor, which does the
 * same but glides the list instead of jumping.
 */
#include "game/menus/LocalizationSetting.h"

#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiEvent.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"

using namespace vw;

VW_REGISTER(LocalizationSetting) {
  t.Field("content", &LocalizationSetting::content)
      .Field("texts", &LocalizationSetting::texts)
      .State("playerController", &LocalizationSetting::playerController)
      .Method("activeTextColor", &LocalizationSetting::activeTextColor)
      .Method("setlanguage", &LocalizationSetting::setlanguage)
      .Method("setPositionAtStart", &LocalizationSetting::setPositionAtStart)
      .Method("LocaleSelected", &LocalizationSetting::LocaleSelected);
}

const std::vector<MenuLanguage>& LocalizationSetting::Languages() {
  // Rows and entries are ordered differently: French is the third row but lights texts[2], and
  // Chinese, also third in the English numbering, has entry 3.
  static const std::vector<MenuLanguage> kTable = {
      {"Arabic", 1, "ar", -20},    {"English", 0, "en", -20},      {"Chinese", 3, "zh-Hans", -1700},
      {"French", 2, "fr", -20},    {"German", 4, "de", -500},      {"Spanish", 5, "es", -800},
      {"Russian", 6, "ru", -1700}, {"Portuguese", 7, "pt", -1100}, {"Turkish", 8, "tr", -1500},
      {"Italian", 9, "it", -1700}};
  return kTable;
}

// A substring test, so a longer text such as "Chinese (Simplified)" still finds the Chinese row.
// Empty text matches nothing.
const MenuLanguage* LocalizationSetting::Find(const std::optional<std::string>& saved) {
  if (!saved) return nullptr;
  for (const MenuLanguage& l : Languages())
    if (saved->find(l.name) != std::string::npos) return &l;
  return nullptr;
}

void LocalizationSetting::ApplySavedLanguageAtStart(const std::optional<std::string>& saved) {
  // Without a match nothing is forced, and the service's own choice stands.
  if (const MenuLanguage* l = Find(saved)) Localization::Instance().ForceLocale(l->code);
}

std::optional<std::string> LocalizationSetting::Saved() const {
  PlayerController* p = playerController ? playerController.Get() : References::player.Get();
  if (!p || !p->model) return std::nullopt;
  return p->model->language;
}

void LocalizationSetting::Start() {
  StartCoroutine(StartWhenLocalizationIsReady());
}

Routine LocalizationSetting::StartWhenLocalizationIsReady() {
  if (GameObject* go = GameObject::Find("......Player"))
    playerController = go->GetComponent<PlayerController>();
  Localization& loc = Localization::Instance();
  // The locale list and selected index are read below, so they must be ready first.
  co_await WaitUntil([&loc] { return loc.IsInitialized(); });
  PlayerController* p = playerController.Get();
  if (p && p->model && (!p->model->language || p->model->language->empty())) {
    const auto& locales = loc.AvailableLocales();
    int i = loc.SelectedIndex();
    if (i < 0 || i >= static_cast<int>(locales.size())) i = 0;
    // The display name has to contain a name from the table, or Find returns null and the two
    // calls below do nothing.
    if (!locales.empty()) p->model->language = locales[static_cast<size_t>(i)].displayName;
    p->SaveUpdates();
  }
  setlanguage();
  setPositionAtStart();
}

void LocalizationSetting::setlanguage() {
  const MenuLanguage* l = Find(Saved());
  if (!l) return;
  // Wrapped in std::string because == on two char pointers would compare addresses, not text.
  if (std::string(l->name) == "Chinese")
    LocaleSelected(LanguageListTimes::kChineseLocalePosition);
  else
    Localization::Instance().SelectLocaleByCode(l->code);
  if (l->textIndex < static_cast<int>(texts.size()))
    if (Text* t = texts[static_cast<size_t>(l->textIndex)].Get()) t->color = Color::White();
}

void LocalizationSetting::setPositionAtStart() {
  const MenuLanguage* l = Find(Saved());
  RectTransform* c = content.Get();
  if (!l || !c) return;
  c->anchoredPosition = {l->listX, c->anchoredPosition.y};
}

// Order matters: the pick is stored first because setlanguage and setScrollLocation work from the
// saved text, and all entries are dimmed before setlanguage lights one.
void LocalizationSetting::activeTextColor(Text* text) {
  if (PlayerController* p = playerController ? playerController.Get() : References::player.Get())
    p->ChangeLanguage(text);
  for (auto& ref : texts)
    if (Text* t = ref.Get()) t->color = {0.2f, 0.2f, 0.2f, 1};
  setlanguage();
  StartCoroutine(setScrollLocation());
}

Routine LocalizationSetting::setScrollLocation() {
  const MenuLanguage* l = Find(Saved());
  if (!l) co_return;
  float target = l->listX;
  float elapsed = 0;
  while (elapsed < LanguageListTimes::kGlideSeconds) {
    elapsed += Time::deltaTime;
    if (RectTransform* c = content.Get()) {
      Vec2 p = c->anchoredPosition;
      // Each frame covers a fifth of the way left: from 0 towards -1000 it goes to -200, -360,
      // -488. The list therefore ends near the target, not exactly on it.
      c->anchoredPosition = Vec2::Lerp(p, {target, p.y}, LanguageListTimes::kGlideShare);
    }
    co_await EndOfFrame();
  }
}

void LocalizationSetting::LocaleSelected(int index) {
  Localization::Instance().SelectLocale(index);
}
