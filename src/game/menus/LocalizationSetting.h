#pragma once
// The language list of the settings screen: stores the player's pick in the saved progress,
// selects its locale, lights its entry and glides the list to it. On the very first start it
// records the locale the localization service chose by itself.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace vw {
class RectTransform;
class Text;
}  // namespace vw

class PlayerController;

// One language of the list, in the order the saved text is tested.
struct MenuLanguage {
  const char* name;  // the English name a saved text contains
  int textIndex;     // its entry in LocalizationSetting::texts
  const char* code;  // the locale code selected (Chinese is taken by position instead)
  float listX;       // the list's x position that shows the entry
};

struct LanguageListTimes {
  static constexpr float kGlideSeconds = 0.25f;  // the list glides to the entry this long
  static constexpr float kGlideShare = 0.2f;     // share of the remaining way per frame
  static constexpr int kChineseLocalePosition = 1;
};

class LocalizationSetting : public vw::Behaviour {
  VW_COMPONENT(LocalizationSetting, vw::Behaviour)
 public:
  static const std::vector<MenuLanguage>& Languages();
  // The first language of the table whose name the saved text contains; null when none does.
  static const MenuLanguage* Find(const std::optional<std::string>& saved);
  // Before the service has chosen a locale: makes the saved language its choice.
  static void ApplySavedLanguageAtStart(const std::optional<std::string>& saved);

  vw::Ref<vw::RectTransform> content;
  std::vector<vw::Ref<vw::Text>> texts;
  vw::Ref<PlayerController> playerController;

  void Start() override;

  void activeTextColor(vw::Text* text);
  void setlanguage();
  void setPositionAtStart();
  vw::Routine setScrollLocation();
  void LocaleSelected(int index);

 private:
  vw::Routine StartWhenLocalizationIsReady();
  std::optional<std::string> Saved() const;
};
