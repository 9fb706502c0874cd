/*
 * Owns the live progress record and writes it to file when progress or settings change. Awake
 * registers the first instance in References::player, loads or creates the record, and applies its
 * language; Start then waits for localization before playing the theme. Other classes reach the
 * record through References::player, so the methods that use the model count on Awake having
 * filled it.
 */
#include "game/flow/PlayerController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/localization/Localization.h"
#include "game/audio/AudioManager.h"
#include "game/flow/References.h"
#include "game/menus/LevelSelectorView.h"
#include "game/menus/LocalizationSetting.h"

using namespace vw;

// The record shows in dumps; it is never copied (only the persistent controller owns one).
template <>
struct vw::FieldCodec<std::unique_ptr<ActualPlayerModel>> {
  static void Read(const Json&, std::unique_ptr<ActualPlayerModel>&, LoadContext&) {}
  static Json Write(const std::unique_ptr<ActualPlayerModel>& v, DumpContext&) {
    return v ? Json::parse(v->ToJson()) : Json(nullptr);
  }
};

VW_REGISTER(PlayerController) {
  t.State("model", &PlayerController::model)
      .Method("SaveUpdates", &PlayerController::SaveUpdates)
      .Method("UpdateSoundVolume", &PlayerController::UpdateSoundVolume)
      .Method("GoToNextLevel", &PlayerController::GoToNextLevel);
}

void PlayerController::Awake() {
  // A later copy leaves before loading anything, so its model stays null and the registered record
  // is not replaced.
  if (References::player) {
    Destroy(gameObject);
    return;
  }
  References::player = this;
  DontDestroyOnLoad(gameObject);
  References::x.fill(0);
  References::y.fill(0);
  model = ActualPlayerModel::ReadFromFile();
  // With no record to read, a default one is created and saved at once, so the code below can use
  // the model unchecked.
  if (!model) {
    model = std::make_unique<ActualPlayerModel>();
    ActualPlayerModel::SaveData(*model);
  } else {
    model->isSound = true;  // every run starts with sound on; the file keeps its value until a save
  }
  // The language chosen in an earlier run is the one the game starts in, not the system's.
  LocalizationSetting::ApplySavedLanguageAtStart(model->language);
}

void PlayerController::Start() {
  // A copy turned away in Awake must not start the theme again.
  if (References::player.Get() != this) return;
  StartCoroutine(PlayThemeWhenReady());
}

Routine PlayerController::PlayThemeWhenReady() {
  Localization::Instance().Initialize();
  co_await WaitUntil([] { return Localization::Instance().IsInitialized(); });
  if (AudioManager::instance) AudioManager::instance->Play("theme");
}

void PlayerController::UpdateSoundVolume(float newV) {
  model->soundVolume = newV;
  ActualPlayerModel::SaveData(*model);
}

void PlayerController::SaveUpdates() {
  ActualPlayerModel::SaveData(*model);
}

void PlayerController::ChangeLanguage(UiText* text) {
  if (text) model->language = text->gameObject->name;
  ActualPlayerModel::SaveData(*model);
}

// Progress moves only when the furthest level is the one finished: with currentLevel 5, finishing
// 5 stores 6 and loads 6, while replaying 3 keeps 5 and loads 4. At 22 the counter stays put, yet
// finishing 22 still loads 23.
void PlayerController::GoToNextLevel(int levelNumber) {
  LevelSelectorView::thePlayingLevel = levelNumber + 1;
  model->maxLevel = 23;
  ActualPlayerModel::SaveData(*model);
  if (model->currentLevel >= model->maxLevel) return;
  if (model->currentLevel <= 21 && levelNumber == model->currentLevel) {
    model->currentLevel++;
    model->lastLevelPlayed = levelNumber + 1;
  }
  ActualPlayerModel::SaveData(*model);
  References::LoadLevel(levelNumber + 1, false);
}
