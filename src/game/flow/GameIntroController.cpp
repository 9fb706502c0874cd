/*
 * Plays a timed sequence and then changes scene by itself. Start sets the sequence's volume from
 * the player's settings, stops the audio manager's sounds and starts the timers; isStart selects a
 * 30 second intro with a skip button, or a 95 second sequence that returns to the menu.
 */
#include "game/flow/GameIntroController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/AudioManager.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"
#include "game/menus/LevelSelectorView.h"

using namespace vw;

VW_REGISTER(GameIntroController) {
  t.Field("skipButton", &GameIntroController::skipButton)
      .Field("isStart", &GameIntroController::isStart)
      .Field("IntroAudio", &GameIntroController::IntroAudio)
      .Method("OnScipPressed", &GameIntroController::OnScipPressed);
}

void GameIntroController::Start() {
  if (AudioSource* audio = IntroAudio.Get()) {
    float volume = 1;
    // The stored volume is a percentage: 70 becomes 0.7, and sound switched off gives 0. Without a
    // player or model the volume stays at 1.
    if (PlayerController* p = References::player.Get(); p && p->model)
      volume = p->model->isSound ? p->model->soundVolume / 100.0f : 0.0f;
    audio->SetVolume(volume);
  }
  if (AudioManager* a = AudioManager::instance.Get()) a->StopAll();
  if (isStart) {
    StartCoroutine(WaitForEndIntro(kIntroLength));
    StartCoroutine(waitForSkipButton(kSkipDelay));
  } else {
    StartCoroutine(WaitForEndIntro(kLongSequenceLength));
  }
}

Routine GameIntroController::WaitForEndIntro(float time) {
  co_await Wait(time);
  if (isStart)
    References::LoadLevel(LevelSelectorView::thePlayingLevel, true);
  else
    References::LoadMenu();
}

Routine GameIntroController::waitForSkipButton(float time) {
  co_await Wait(time);
  if (Button* b = skipButton.Get()) {
    b->gameObject->SetActive(true);
    // Selecting the button as it appears lets a keyboard or gamepad press it without a pointer.
    if (EventSystem* es = EventSystem::Current()) es->SetSelected(b);
  }
}

void GameIntroController::OnScipPressed() {
  References::LoadLevel(0, true);
}
