/*
 * Restyles texts whenever the locale changes. LocaleFollower owns the timing: it finds the text,
 * subscribes while enabled, and applies the current locale once the service is ready. The two
 * subclasses supply FindText and ChangeHandler, one for UI texts with font and size, the other for
 * text meshes with font and margins.
 */
#include "game/menus/LocalizeFont.h"

#include "engine/core/Serialization.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Graphics.h"

using namespace vw;

VW_REGISTER(LocalizeFont) {
  t.State("text", &LocalizeFont::text)
      .Field("arabicFont", &LocalizeFont::arabicFont)
      .Field("englsihFont", &LocalizeFont::englsihFont)
      .Field("russianFont", &LocalizeFont::russianFont)
      .Field("textType", &LocalizeFont::type);  // "type" names the component in scene files
}

namespace {
// Font sizes per text kind, for Arabic, Russian and every other language.
struct FontSizes {
  float levelSelect, setting, quotes, exitPopUp, other;
};
// Values follow the field order above: Arabic gets 3 for levelSelect, 50 for setting, 24 for
// quotes, 18 for exitPopUp and 16 for other.
constexpr FontSizes kArabicSizes{3, 50, 24, 18, 16};
constexpr FontSizes kRussianSizes{3, 35, 14, 14, 14};
constexpr FontSizes kOtherSizes{2, 35, 14, 14, 14};

// Margins of text-mesh texts (left, top, right, bottom), in the text's own units.
constexpr Margins kArabicMargins{0.2f, 0, 0.2f, 0.05f};
constexpr Margins kChineseMargins{0, 0, 0, 0};
constexpr Margins kEuropeMargins{0, 0.02f, 0, -0.1f};
}  // namespace

void LocaleFollower::OnEnable() {
  // Comes before subscribing, so the handler already has its text when a change arrives.
  FindText();
  Ref<LocaleFollower> ref(this);
  subscription_ = Localization::Instance().Subscribe([ref](const Locale& l) {
    if (LocaleFollower* c = ref.Get()) c->ChangeHandler(l);
  });
}

void LocaleFollower::OnDisable() {
  Localization::Instance().Unsubscribe(subscription_);
  subscription_ = 0;
}

void LocaleFollower::Start() {
  StartCoroutine(ApplyWhenReady());
}

// The subscription reports changes, so the locale already selected is applied here. With none
// selected the text keeps its look.
Routine LocaleFollower::ApplyWhenReady() {
  co_await WaitUntil([] { return Localization::Instance().IsInitialized(); });
  if (const Locale* l = Localization::Instance().SelectedLocale()) ChangeHandler(*l);
}

// Codes are matched exactly: "de" with setting falls to the general row and gives 35, "ar" gives
// 50. Kinds without a case use other.
float LocalizeFont::SizeFor(const std::string& code, TextTypes kind) {
  const FontSizes& s = code == "ar" ? kArabicSizes : code == "ru" ? kRussianSizes : kOtherSizes;
  switch (kind) {
    case TextTypes::levelSelect:
      return s.levelSelect;
    case TextTypes::setting:
      return s.setting;
    case TextTypes::Quotes:
      return s.quotes;
    case TextTypes::ExitPopUp:
      return s.exitPopUp;
    default:
      return s.other;
  }
}

void LocalizeFont::FindText() {
  text = GetComponent<Text>();
}

void LocalizeFont::ChangeHandler(const Locale& value) {
  Text* t = text.Get();
  if (!t) return;
  // Chinese has no font of its own here and takes englsihFont, unlike in LocalizeMeshFont.
  t->font = value.code == "ar" ? arabicFont : value.code == "ru" ? russianFont : englsihFont;
  t->fontStyle = FontStyle::Bold;
  t->fontSize = SizeFor(value.code, type);
  t->color = Color::White();
}

VW_REGISTER(LocalizeMeshFont) {
  t.State("text", &LocalizeMeshFont::text)
      .Field("ArabicFont", &LocalizeMeshFont::ArabicFont)
      .Field("EuropeFont", &LocalizeMeshFont::EuropeFont)
      .Field("RussianFont", &LocalizeMeshFont::RussianFont)
      .Field("ChineseFont", &LocalizeMeshFont::ChineseFont);
}

void LocalizeMeshFont::FindText() {
  text = GetComponent<TextMesh>();
}

void LocalizeMeshFont::ChangeHandler(const Locale& value) {
  TextMesh* t = text.Get();
  if (!t) return;
  if (value.code == "ar") {
    t->fontAsset = ArabicFont;
    t->margin = kArabicMargins;
  } else if (value.code == "zh-Hans") {
    t->fontAsset = ChineseFont;
    t->margin = kChineseMargins;
  } else {
    // Russian differs from the remaining languages by font alone and shares their margins.
    t->fontAsset = value.code == "ru" ? RussianFont : EuropeFont;
    t->margin = kEuropeMargins;
  }
  t->color = Color::White();
}
