#pragma once
// The persistent owner of the saved progress. The first one wins and survives scene loads;
// copies that arrive with later scenes remove themselves.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/flow/ActualPlayerModel.h"
#include "game/flow/StandIns.h"

class PlayerController : public vw::Behaviour {
  VW_COMPONENT(PlayerController, vw::Behaviour)
 public:
  std::unique_ptr<ActualPlayerModel> model;  // the live record; set on the persistent instance

  void Awake() override;
  void Start() override;

  void UpdateSoundVolume(float newV);
  void SaveUpdates();
  // Stores the text element's object name as the chosen language.
  void ChangeLanguage(UiText* text);
  void GoToNextLevel(int levelNumber);

 private:
  vw::Routine PlayThemeWhenReady();
};
