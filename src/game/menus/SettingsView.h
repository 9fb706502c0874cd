#pragma once
// The settings screen: sound volume and mute, the on-screen controls switch, and the panels and
// picture of the chosen language (Arabic or any other).
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiHandlers.h"

namespace vw {
class Image;
class Slider;
class RectTransform;
}  // namespace vw

// Volume steps of the pictures row: above each threshold (percent) the next picture shows.
struct VolumePictureThresholds {
  static constexpr float kLoud = 60;
  static constexpr float kMiddle = 30;
  static constexpr float kQuiet = 5;
};

class SettingsView : public vw::Behaviour {
  VW_COMPONENT(SettingsView, vw::Behaviour)
 public:
  // Whether the on-screen touch controls are shown and touchable in levels.
  static inline bool showMobileInput = false;

  vw::Ref<vw::GameObject> ArabicPic, EnglishPic;
  vw::Ref<vw::GameObject> SoundSliderButton;  // the knob
  vw::Ref<vw::GameObject> SoundSlider;        // the track
  std::vector<vw::Ref<vw::GameObject>> SoundsPic;
  vw::Ref<vw::Slider> soundSlider;
  bool isSoundPressed = false;
  float SoundSliderLeft = 0, SoundSliderRight = 0;
  vw::Ref<vw::GameObject> SettingsAR, SettingsEN;
  vw::Ref<vw::GameObject> MenuAr, MenuEn;
  vw::Ref<vw::GameObject> checkbox;
  vw::Asset<vw::Sprite> checkedImage, uncheckedImage;
  vw::Ref<vw::Image> image;

  void Start() override;
  void Update() override;

  void SetDataOnStart();
  void setMenuLanguage();
  void SetLanguagePic();
  void SetSettingsLanguage();
  void SetSoundPic();
  void SetSliderPos();
  void ChangeLanguage();
  void setSound(vw::Slider* silder);
  void OnSoundButtonPressed();
  void OnStartPressSoundButton() { isSoundPressed = true; }
  void OnEndPressSoundButton() { isSoundPressed = false; }
  void ChangeShowMobileInput();
  vw::Vec3 GetWorldPositionOnPlane(vw::Vec2 screenPosition, float z) const;
  void MoveButton() {}

  // The index of the volume picture for a volume in percent: 0 (silent) to 3 (loud).
  static int SoundPicIndex(float soundVolume);
  // The saved language names Arabic (the only test the panels make).
  static bool SavedLanguageIsArabic();

  static void ResetStatics() { showMobileInput = false; }

 private:
  vw::Routine StartWhenLocalizationIsReady();
  void ShowCheckbox();
  void SetSoundFromSlider();
};

// Scrolls the language list so that the language button that takes the keyboard or gamepad
// focus is in view.
class SelectedButton : public vw::Behaviour, public vw::ISelectHandler {
  VW_COMPONENT(SelectedButton, vw::Behaviour)
 public:
  vw::Ref<vw::RectTransform> content;

  // The list position for a language button's object name; false for any other name.
  static bool ListXFor(const std::string& buttonName, float& x);
  void OnSelect(vw::BaseEventData& eventData) override;
};

// A marker for the menu's button groups; it has no fields and no behaviour.
class UIButtonsView : public vw::Behaviour {
  VW_COMPONENT(UIButtonsView, vw::Behaviour)
};
