#pragma once
// The menu scene's conductor: the opening sequence once per launch, the main menu's buttons, the
// animated moves between the main menu and its three screens, back and cancel, the exit
// confirmation and starting a level.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/flow/StandIns.h"

namespace vw {
class Button;
class Canvas;
}  // namespace vw

class LevelView;
class SettingsView;

// Timings of the opening sequence, in seconds of game time.
struct MenuOpeningTimes {
  static constexpr float kFocus = 5.8f;       // the level selection button takes the focus
  static constexpr float kMoveToMenu = 6.0f;  // the opening animation has played out
};

class MainView : public vw::Behaviour {
  VW_COMPONENT(MainView, vw::Behaviour)
 public:
  enum class MenuState { MainMenu = 0, Settings = 1, Credits = 2, Level = 3 };

  // The screen shown, as the menu tracks it.
  enum ScreenId {
    kSettings = 0,
    kCredits = 1,
    kLevel = 2,
    kAfterSettings = 3,
    kAfterLevel = 4,
    kAfterCredits = 5,
    kStart = 7,
    kExitConfirmation = 10,
  };

  AnimatorRef animatorController;
  vw::Ref<LevelView> levelView;
  vw::Ref<SettingsView> settingsView;
  int id = kStart;
  std::array<std::string, 6> transactionNames{"ToSettings",         "ToCredits",       "ToLevel",
                                              "FromSettingsToMenu", "FromLevelToMenu", "FromCreditsToMenu"};
  MenuState currentState = MenuState::MainMenu;
  bool CurrentInTransaction = false;
  vw::Ref<vw::GameObject> LoadingScene;
  vw::Ref<vw::Canvas> DialogBox;
  vw::Ref<vw::Button> backFromCreditButton, backFromSettingButton, backFromLevelSelector;
  vw::Ref<vw::Button> levelSelectorButton, settingButton, creditButton, exitButton;
  vw::Ref<vw::Button> yesButton;

  void Start() override;
  void Update() override;

  void OnPressLevel();
  void OnPressSettings();
  void OnPressSettings(vw::GameObject* menuCamControlloer);
  void OnPressCredits();
  void OnPressBackFromSettings();
  void OnBackFromLevel();
  void OnBackFromCredits();
  void ExitApp();
  void OnPlayPressed();
  void TemporaryFun();
  void StartNewTransaction(int nameId);

  vw::Routine SetButtonActive(float time);
  vw::Routine WaitForEndTransaction();
  vw::Routine waitToMoveToMenu();

 private:
  void Focus(const vw::Ref<vw::Button>& button);
  void GoBackFromScreen();
};

VW_ENUM_NAMES(MainView::MenuState, "MainMenu", "Settings", "Credits", "Level")
