/*
 * Runs the in-level pause menu against the live record held by the persistent PlayerController.
 * Opening blocks player input, raises the shared References::paused flag and copies the record
 * into the slider and pictures. The sound handlers go the other way: they write the record first,
 * then redraw from it and call the audio manager's editSoundVolume. Closing and going home both
 * drop the flag and give the input back. Singletons and widgets are looked up when used, and a
 * null one is skipped.
 */
#include "game/flow/PauseView.h"

#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "game/audio/AudioManager.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"
#include "game/input/InputManger.h"
#include "game/menus/Swipe.h"

using namespace vw;

VW_REGISTER(PauseView) {
  t.Field("isSound", &PauseView::isSound)
      .Field("sound", &PauseView::sound)
      .Field("isSoundOn", &PauseView::isSoundOn)
      .Field("isSoundOff", &PauseView::isSoundOff)
      .Field("sound1", &PauseView::sound1)
      .Field("sound2", &PauseView::sound2)
      .Field("sound3", &PauseView::sound3)
      .Field("sound4", &PauseView::sound4)
      .Field("slider", &PauseView::slider)
      .Field("screen", &PauseView::screen)
      .Field("resumeButton", &PauseView::resumeButton)
      .Method("onOpen", &PauseView::onOpen)
      .Method("flipSound", &PauseView::flipSound)
      .Method("onSoundChange", &PauseView::onSoundChange)
      .Method("onHome", &PauseView::onHome)
      .Method("onAgain", &PauseView::onAgain)
      .Method("onClose", &PauseView::onClose);
}

namespace {

// Null while no controller is registered or it holds no record; the views then fall back to sound
// on and volume 100.
ActualPlayerModel* Record() {
  PlayerController* p = References::player.Get();
  return p ? p->model.get() : nullptr;
}

void PlayButton() {
  if (AudioManager* a = AudioManager::instance.Get()) a->Play("MenuButton");
}

void StopSounds() {
  if (AudioManager* a = AudioManager::instance.Get()) a->StopAll();
}

void EditVolume() {
  if (AudioManager* a = AudioManager::instance.Get()) a->editSoundVolume();
}

}  // namespace

// The bounds are exclusive: 60 gives 3 and 60.5 gives 4, while 5 and below, 0 included, give 1.
// ShowVolume indexes its four pictures with the result minus one, so it must stay within 1 to 4.
int PauseView::VolumeStep(float soundVolume) {
  if (soundVolume > 60) return 4;
  if (soundVolume > 30) return 3;
  if (soundVolume > 5) return 2;
  return 1;
}

void PauseView::ShowMute() {
  ActualPlayerModel* m = Record();
  bool on = m ? m->isSound : true;
  if (RawImage* img = isSound.Get()) img->SetTexture(on ? isSoundOn : isSoundOff);
}

void PauseView::ShowVolume() {
  ActualPlayerModel* m = Record();
  float volume = m ? m->soundVolume : 100.0f;
  const Asset<Sprite>* pictures[] = {&sound1, &sound2, &sound3, &sound4};
  if (RawImage* img = sound.Get()) img->SetTexture(*pictures[VolumeStep(volume) - 1]);
}

void PauseView::onOpen() {
  if (InputManger* in = InputManger::_instance.Get()) in->DisablePlayerInput();
  References::paused = true;
  if (EventSystem* es = EventSystem::Current(); es && resumeButton) es->SetSelected(resumeButton.Get());
  if (GameObject* s = screen.Get()) s->SetActive(true);
  ShowMute();
  ActualPlayerModel* m = Record();
  // Without notifying: the slider's own change handler would write the volume back.
  if (Slider* s = slider.Get()) s->SetValueWithoutNotify((m ? m->soundVolume : 100.0f) / 100.0f);
  ShowVolume();
}

// The record flips before ShowMute, which reads it back to choose the picture. With no record
// nothing flips and the picture stays at sound on.
void PauseView::flipSound() {
  if (ActualPlayerModel* m = Record()) m->isSound = !m->isSound;
  ShowMute();
  EditVolume();
}

// The record holds the slider's value times 100: a slider at 0.45 stores 45, which shows picture
// 3.
void PauseView::onSoundChange() {
  if (ActualPlayerModel* m = Record(); m && slider) m->soundVolume = slider->Value() * 100.0f;
  ShowVolume();
  EditVolume();
}

void PauseView::onHome() {
  References::paused = false;
  // Leaving for the menu ends the pause's hold on the player input, as closing it does: the title
  // must take jump at once.
  if (InputManger* in = InputManger::_instance.Get()) in->EnablePlayerInput();
  PlayButton();
  StopSounds();
  References::LoadMenu();
  Swipe::changeLevel = false;
}

// The pause flag and the checkpoint statics are left alone, so the reloaded level opens paused and
// a reached checkpoint still counts.
void PauseView::onAgain() {
  PlayButton();
  StopSounds();
  SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}

void PauseView::onClose() {
  References::paused = false;
  PlayButton();
  if (GameObject* s = screen.Get()) s->SetActive(false);
  if (InputManger* in = InputManger::_instance.Get()) in->EnablePlayerInput();
}
