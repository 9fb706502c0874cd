/*
 * Turns control events into short messages, all passing through Say, which stores, counts and
 * shows them. Start begins the localization setup that NextLocale depends on for its list.
 */
#include "engine/ui/UiDemo.h"

#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/localization/Localization.h"

namespace vw {

VW_REGISTER(UiDemo) {
  t.Field("status", &UiDemo::status)
      .State("last", &UiDemo::last)
      .State("reports", &UiDemo::reports)
      .Method("Say", &UiDemo::Say)
      .Method("ShowVolume", &UiDemo::ShowVolume)
      .Method("ShowToggle", &UiDemo::ShowToggle)
      .Method("NextLocale", &UiDemo::NextLocale);
}

void UiDemo::Start() {
  Localization::Instance().Initialize();
}

void UiDemo::Say(std::string what) {
  last = std::move(what);
  ++reports;
  if (Text* t = status) t->text = last;
}

void UiDemo::ShowVolume(float value) {
  // Rounds to the nearest percent where a bare cast would cut off: 0.456 gives 45.6, shown as 46.
  Say("Volume " + std::to_string(static_cast<int>(std::lround(value * 100))));
}

void UiDemo::ShowToggle(bool on) {
  Say(on ? "On-screen controls on" : "On-screen controls off");
}

void UiDemo::NextLocale() {
  Localization& loc = Localization::Instance();
  const auto& list = loc.AvailableLocales();
  if (list.empty()) {
    Say("Locales not loaded yet");
    return;
  }
  // Wraps past the end: with three locales, index 2 leads to 0.
  loc.SelectLocale((loc.SelectedIndex() + 1) % static_cast<int>(list.size()));
  if (const Locale* l = loc.SelectedLocale()) Say(l->displayName);
}

}  // namespace vw
