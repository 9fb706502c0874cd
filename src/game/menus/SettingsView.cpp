/*
 * Shows the saved settings and passes changes on to the player's record. The record behind
 * References::player is the source for volume and language: the Set methods read it and switch
 * objects on or off to match, so it has to be updated before they are called. The touch controls
 * switch is kept apart, in the static showMobileInput and the engine's Settings store. MainView
 * calls SetDataOnStart before opening the screen, while Update keeps the menu's language panels
 * current. SelectedButton separately moves the language list to the button that gains focus.
 */
#include "game/menus/SettingsView.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Files.h"
#include "engine/core/Serialization.h"
#include "engine/localization/Localization.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "game/audio/AudioManager.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"

using namespace vw;

// The name "setSound" is bound to SetSoundFromSlider, a wrapper without parameters that passes
// soundSlider on to the real setSound.
VW_REGISTER(SettingsView) {
  t.Field("ArabicPic", &SettingsView::ArabicPic)
      .Field("EnglishPic", &SettingsView::EnglishPic)
      .Field("SoundSliderButton", &SettingsView::SoundSliderButton)
      .Field("SoundSlider", &SettingsView::SoundSlider)
      .Field("SoundsPic", &SettingsView::SoundsPic)
      .Field("soundSlider", &SettingsView::soundSlider)
      .State("isSoundPressed", &SettingsView::isSoundPressed)
      .State("SoundSliderLeft", &SettingsView::SoundSliderLeft)
      .State("SoundSliderRight", &SettingsView::SoundSliderRight)
      .Field("SettingsAR", &SettingsView::SettingsAR)
      .Field("SettingsEN", &SettingsView::SettingsEN)
      .Field("MenuAr", &SettingsView::MenuAr)
      .Field("MenuEn", &SettingsView::MenuEn)
      .Field("checkbox", &SettingsView::checkbox)
      .Field("checkedImage", &SettingsView::checkedImage)
      .Field("uncheckedImage", &SettingsView::uncheckedImage)
      .Field("image", &SettingsView::image)
      .Method("SetDataOnStart", &SettingsView::SetDataOnStart)
      .Method("setMenuLanguage", &SettingsView::setMenuLanguage)
      .Method("SetLanguagePic", &SettingsView::SetLanguagePic)
      .Method("SetSettingsLanguage", &SettingsView::SetSettingsLanguage)
      .Method("SetSoundPic", &SettingsView::SetSoundPic)
      .Method("SetSliderPos", &SettingsView::SetSliderPos)
      .Method("ChangeLanguage", &SettingsView::ChangeLanguage)
      .Method("setSound", &SettingsView::SetSoundFromSlider)
      .Method("OnSoundButtonPressed", &SettingsView::OnSoundButtonPressed)
      .Method("OnStartPressSoundButton", &SettingsView::OnStartPressSoundButton)
      .Method("OnEndPressSoundButton", &SettingsView::OnEndPressSoundButton)
      .Method("ChangeShowMobileInput", &SettingsView::ChangeShowMobileInput)
      .Method("MoveButton", &SettingsView::MoveButton);
}

namespace {
// Returns null when there is no player or the player has no model, so callers check it and fall
// back to volume 100 or to the non-Arabic panels.
ActualPlayerModel* Record() {
  PlayerController* p = References::player.Get();
  return p ? p->model.get() : nullptr;
}
void Show(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.Get()) g->SetActive(on);
}
// The width of an object's sprite as drawn: a world sprite's bounds, else its UI rectangle.
float SpriteWidth(GameObject* go) {
  if (!go) return 0;
  if (SpriteRenderer* r = go->GetComponent<SpriteRenderer>()) return r->Bounds().Size().x;
  if (RectTransform* rt = go->GetComponent<RectTransform>()) return rt->CanvasRect().width;
  return 0;
}
}  // namespace

bool SettingsView::SavedLanguageIsArabic() {
  ActualPlayerModel* m = Record();
  // Looks for the word anywhere in the saved name, with matching case, so a longer name that
  // contains "Arabic" counts too. A missing record or an unset language gives false.
  return m && m->language && m->language->find("Arabic") != std::string::npos;
}

// Tests from the loudest step down with strict comparisons, so a value on a threshold belongs to
// the lower picture: 61 gives 3, 60 gives 2 and 5 gives 0.
int SettingsView::SoundPicIndex(float v) {
  if (v > VolumePictureThresholds::kLoud) return 3;
  if (v > VolumePictureThresholds::kMiddle) return 2;
  if (v > VolumePictureThresholds::kQuiet) return 1;
  return 0;
}

void SettingsView::Start() {
  StartCoroutine(StartWhenLocalizationIsReady());
}

Routine SettingsView::StartWhenLocalizationIsReady() {
  co_await WaitUntil([] { return Localization::Instance().IsInitialized(); });
  ActualPlayerModel* m = Record();
  // The record holds percent and the slider a fraction, so 45 becomes 0.45. Setting it without
  // notifying keeps the change handler from saving the value that was just loaded.
  if (Slider* s = soundSlider.Get()) s->SetValueWithoutNotify((m ? m->soundVolume : 100.0f) / 100.0f);
  showMobileInput = Settings::GetInt("showMobileInput", 0) == 1;
  ShowCheckbox();
}

// Shows the switch in two places: the checkbox swaps its sprite, and image goes from half to full
// opacity when the controls are on.
void SettingsView::ShowCheckbox() {
  if (GameObject* box = checkbox.Get())
    if (Image* img = box->GetComponent<Image>())
      img->SetSprite(showMobileInput ? checkedImage : uncheckedImage);
  if (Image* img = image.Get()) img->color = {1, 1, 1, showMobileInput ? 1.0f : 0.5f};
}

void SettingsView::Update() {
  // Reads the record anew each frame, so the menu panels follow a language change without being
  // told. The settings panels and the language picture wait for ChangeLanguage or SetDataOnStart.
  setMenuLanguage();
}

void SettingsView::setMenuLanguage() {
  bool arabic = SavedLanguageIsArabic();
  Show(MenuEn, !arabic);
  Show(MenuAr, arabic);
}

void SettingsView::SetLanguagePic() {
  bool arabic = SavedLanguageIsArabic();
  Show(EnglishPic, !arabic);
  Show(ArabicPic, arabic);
}

void SettingsView::SetSettingsLanguage() {
  bool arabic = SavedLanguageIsArabic();
  Show(SettingsAR, arabic);
  Show(SettingsEN, !arabic);
}

// Selects no language itself; it redraws from the record, which must already hold the new one.
void SettingsView::ChangeLanguage() {
  if (AudioManager* a = AudioManager::instance.Get()) a->Play("MenuButton");
  SetLanguagePic();
  setMenuLanguage();
  SetSettingsLanguage();
}

void SettingsView::SetDataOnStart() {
  SetSliderPos();
  SetLanguagePic();
  SetSoundPic();
  SetSettingsLanguage();
}

// Works out how far the knob's centre may travel so that its edges stay within the track. With the
// track centred at 0, 10 wide, and a knob 2 wide, the limits are -4 and 4. The sums take the
// track's position as its middle. Without a track the earlier limits remain.
void SettingsView::SetSliderPos() {
  GameObject* track = SoundSlider.Get();
  if (!track) return;
  float W = SpriteWidth(track);
  float w = SpriteWidth(SoundSliderButton.Get());
  float X = track->transform->Position().x;
  SoundSliderLeft = X - W / 2 + w / 2;
  SoundSliderRight = X + W / 2 - w / 2;
}

void SettingsView::SetSoundPic() {
  // Hides the whole row first, so at most one picture is left showing. If the list is too short
  // for the index, none is shown.
  for (auto& p : SoundsPic) Show(p, false);
  ActualPlayerModel* m = Record();
  size_t i = static_cast<size_t>(SoundPicIndex(m ? m->soundVolume : 100.0f));
  if (i < SoundsPic.size()) Show(SoundsPic[i], true);
}

void SettingsView::setSound(Slider* silder) {
  PlayerController* p = References::player.Get();
  // Turns the slider's fraction back into percent, 0.45 into 45. This comes before SetSoundPic,
  // which takes the volume from the record and not from the slider.
  if (p && p->model && silder) p->UpdateSoundVolume(silder->Value() * 100.0f);
  if (AudioManager* a = AudioManager::instance.Get()) a->editSoundVolume();
  SetSoundPic();
}

void SettingsView::SetSoundFromSlider() {
  setSound(soundSlider.Get());
}

void SettingsView::OnSoundButtonPressed() {
  // Without notifying: the slider's change handler would save the volume a second time.
  if (Slider* s = soundSlider.Get()) s->SetValueWithoutNotify(0);
  PlayerController* p = References::player.Get();
  if (p && p->model) p->UpdateSoundVolume(0);
  SetSoundPic();
}

void SettingsView::ChangeShowMobileInput() {
  showMobileInput = !showMobileInput;
  ShowCheckbox();
  // Stored as 1 or 0, the form StartWhenLocalizationIsReady compares with 1 when it loads the
  // setting.
  Settings::SetInt("showMobileInput", showMobileInput ? 1 : 0);
}

// Follows the camera ray through the screen point to the plane at depth z. From an origin at z -10
// with direction z 0.5, the plane z = 0 is reached at distance 20.
Vec3 SettingsView::GetWorldPositionOnPlane(Vec2 screenPosition, float z) const {
  Camera* cam = Camera::Main();
  if (!cam) return {};
  Ray ray = cam->ScreenPointToRay(screenPosition);
  // A ray almost parallel to the plane would divide by nearly zero, so its origin is returned
  // instead.
  if (std::fabs(ray.direction.z) < 1e-6f) return ray.origin;
  float distance = (z - ray.origin.z) / ray.direction.z;
  return ray.origin + ray.direction * distance;
}

VW_REGISTER(SelectedButton) {
  t.Field("content", &SelectedButton::content);
}

// The match is on the exact object name, so renaming a language button in the scene stops the list
// from following it. x is left untouched when false is returned.
bool SelectedButton::ListXFor(const std::string& name, float& x) {
  static const std::pair<const char*, float> kPositions[] = {
      {"EnglishButton", -20},   {"ArabicButton", -20},    {"FrenchButton", -20},
      {"GermanButton", -500},   {"SpanishButton", -800},  {"PortugueseButton", -1100},
      {"TurkishButton", -1500}, {"ItalianButton", -1700}, {"ChineseButton", -1700},
      {"RussianButton", -1700}};
  for (auto& [n, v] : kPositions)
    if (name == n) {
      x = v;
      return true;
    }
  return false;
}

void SelectedButton::OnSelect(BaseEventData&) {
  RectTransform* c = content.Get();
  float x = 0;
  // Only the horizontal position changes: focusing "GermanButton" puts x at -500 and keeps y.
  if (c && ListXFor(gameObject->name, x)) c->anchoredPosition = {x, c->anchoredPosition.y};
}

VW_REGISTER(UIButtonsView) {}
