/*
 * Runs the menu's navigation as a small state machine. A button handler moves the focus, records
 * the new screen in id and calls StartNewTransaction, which fires the matching animator trigger.
 * CurrentInTransaction is raised at that point and lowered by WaitForEndTransaction, and the
 * screen handlers ignore presses while it is up. Update turns cancel and action input into the
 * same back handlers the buttons use, choosing by id. Start either plays the timed opening or,
 * once References::notFirstTime is set, goes straight to the menu.
 */
#include "game/menus/MainView.h"

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/AudioManager.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"
#include "game/input/InputManger.h"
#include "game/menus/LevelView.h"
#include "game/menus/SettingsView.h"
#include "game/menus/Swipe.h"

using namespace vw;

// OnPressSettings has two overloads, so the casts pick one each, and they are bound under
// different names to keep scene bindings unambiguous.
VW_REGISTER(MainView) {
  t.Field("animatorController", &MainView::animatorController)
      .Field("levelView", &MainView::levelView)
      .Field("settingsView", &MainView::settingsView)
      .State("id", &MainView::id)
      .State("currentState", &MainView::currentState)
      .State("CurrentInTransaction", &MainView::CurrentInTransaction)
      .Field("LoadingScene", &MainView::LoadingScene)
      .Field("DialogBox", &MainView::DialogBox)
      .Field("backFromCreditButton", &MainView::backFromCreditButton)
      .Field("backFromSettingButton", &MainView::backFromSettingButton)
      .Field("backFromLevelSelector", &MainView::backFromLevelSelector)
      .Field("levelSelectorButton", &MainView::levelSelectorButton)
      .Field("settingButton", &MainView::settingButton)
      .Field("creditButton", &MainView::creditButton)
      .Field("exitButton", &MainView::exitButton)
      .Field("yesButton", &MainView::yesButton)
      .Method("OnPressLevel", &MainView::OnPressLevel)
      .Method("OnPressSettings", static_cast<void (MainView::*)()>(&MainView::OnPressSettings))
      .Method("OnPressSettingsWithCamera",
              static_cast<void (MainView::*)(GameObject*)>(&MainView::OnPressSettings))
      .Method("OnPressCredits", &MainView::OnPressCredits)
      .Method("OnPressBackFromSettings", &MainView::OnPressBackFromSettings)
      .Method("OnBackFromLevel", &MainView::OnBackFromLevel)
      .Method("OnBackFromCredits", &MainView::OnBackFromCredits)
      .Method("ExitApp", &MainView::ExitApp)
      .Method("OnPlayPressed", &MainView::OnPlayPressed)
      .Method("TemporaryFun", &MainView::TemporaryFun)
      .Method("StartNewTransaction", &MainView::StartNewTransaction);
}

namespace {
void PlayClick() {
  if (AudioManager* a = AudioManager::instance.Get()) a->Play("MenuButton");
}
}  // namespace

// Leaves the current selection alone when there is no event system or the button reference is
// empty.
void MainView::Focus(const Ref<Button>& button) {
  if (EventSystem* es = EventSystem::Current(); es && button) es->SetSelected(button.Get());
}

void MainView::Start() {
  // The menu is never paused, whatever the scene before it left in the game clock; without this
  // the opening's timed waits would never elapse after a level that ended paused.
  Time::timeScale = 1;
  StartCoroutine(SetButtonActive(MenuOpeningTimes::kFocus));
  // kStart (7) is above kAfterSettings, so Update treats the opening like the main menu: cancel
  // opens the exit dialog and action does nothing.
  id = kStart;
  CurrentInTransaction = true;
  currentState = MenuState::MainMenu;
  if (References::notFirstTime) {
    CurrentInTransaction = false;
    if (Animator* a = animatorController.Get()) a->SetTrigger("FromStartToMenu");
    // Back from a level the menu shows at once, so it takes keys and pad at once too.
    Focus(levelSelectorButton);
  } else {
    // Both routines start together. The flag falls after a zero wait, long before the trigger that
    // waitToMoveToMenu fires at 6 seconds.
    StartCoroutine(WaitForEndTransaction());
    StartCoroutine(waitToMoveToMenu());
    References::notFirstTime = true;
  }
  if (AudioManager* a = AudioManager::instance.Get()) {
    // Sounds still playing from the previous scene are stopped first; the other way round, the
    // menu music would be stopped too.
    a->StopAll();
    a->Play("MainMenu");
  }
}

Routine MainView::SetButtonActive(float time) {
  co_await Wait(time);
  Focus(levelSelectorButton);
}

// The wait is zero seconds, not the length of an animation, so the flag only holds off presses
// that come right after a move has started.
Routine MainView::WaitForEndTransaction() {
  co_await Wait(0);
  CurrentInTransaction = false;
}

Routine MainView::waitToMoveToMenu() {
  co_await Wait(MenuOpeningTimes::kMoveToMenu);
  // The panel for the saved language is chosen before the trigger, so the menu moves in with the
  // right one showing.
  if (SettingsView* s = settingsView.Get()) s->setMenuLanguage();
  co_await Wait(0);
  if (Animator* a = animatorController.Get()) a->SetTrigger("FromStartToMenu");
}

// nameId indexes transactionNames: 0 to 2 lead to a screen, 3 to 5 lead back, so 3 fires
// "FromSettingsToMenu". An index outside 0 to 5 returns before the flag is raised. The numbers
// passed by the handlers must stay in step with that array.
void MainView::StartNewTransaction(int nameId) {
  if (nameId < 0 || nameId >= static_cast<int>(transactionNames.size())) return;
  if (Animator* a = animatorController.Get()) a->SetTrigger(transactionNames[static_cast<size_t>(nameId)]);
  CurrentInTransaction = true;
  StartCoroutine(WaitForEndTransaction());
}

void MainView::OnPressLevel() {
  if (CurrentInTransaction) return;
  PlayClick();
  Focus(backFromLevelSelector);
  // Lets Swipe::Update run the level strip, which stands still while this is false.
  Swipe::changeLevel = true;
  id = kLevel;
  StartNewTransaction(2);
}

void MainView::OnPressSettings() {
  if (CurrentInTransaction) return;
  // Refreshes the slider limits, pictures and language panels from the saved record before the
  // screen moves in.
  if (SettingsView* s = settingsView.Get()) s->SetDataOnStart();
  PlayClick();
  Focus(backFromSettingButton);
  id = kSettings;
  StartNewTransaction(0);
}

void MainView::OnPressSettings(GameObject* menuCamControlloer) {
  if (CurrentInTransaction) return;
  if (SettingsView* s = settingsView.Get()) s->SetDataOnStart();
  PlayClick();
  id = kSettings;
  StartNewTransaction(0);
  if (menuCamControlloer) {
    // The animator is switched off before the rotation is zeroed, since a running one could write
    // its own rotation over it.
    if (Animator* a = menuCamControlloer->GetComponent<Animator>()) a->SetEnabled(false);
    menuCamControlloer->transform->SetLocalEulerAngles({0, 0, 0});
  }
}

void MainView::OnPressCredits() {
  id = kCredits;
  if (CurrentInTransaction) return;
  PlayClick();
  Focus(backFromCreditButton);
  StartNewTransaction(1);
}

void MainView::OnPressBackFromSettings() {
  Focus(settingButton);
  if (CurrentInTransaction) return;
  PlayClick();
  id = kAfterSettings;
  StartNewTransaction(3);
}

void MainView::OnBackFromLevel() {
  Focus(levelSelectorButton);
  if (CurrentInTransaction) return;
  PlayClick();
  id = kAfterLevel;
  StartNewTransaction(4);
}

void MainView::OnBackFromCredits() {
  Focus(creditButton);
  if (CurrentInTransaction) return;
  PlayClick();
  id = kAfterCredits;
  StartNewTransaction(5);
}

// Does not quit by itself: it opens the confirmation dialog and puts the focus on its yes button.
// With id at 10, another cancel lands here again and merely shows the dialog once more.
void MainView::ExitApp() {
  id = kExitConfirmation;
  if (Canvas* c = DialogBox.Get()) c->gameObject->SetActive(true);
  Focus(yesButton);
}

void MainView::OnPlayPressed() {
  // The loading object is shown before the level load is requested. Without a player or its model,
  // level 23 is requested instead of the saved maxLevel.
  if (GameObject* g = LoadingScene.Get()) g->SetActive(true);
  PlayClick();
  PlayerController* p = References::player.Get();
  References::LoadLevel(p && p->model ? p->model->maxLevel : 23, false);
}

void MainView::TemporaryFun() {
  if (GameObject* g = LoadingScene.Get()) g->SetActive(true);
  References::LoadLevel(0, false);
}

void MainView::GoBackFromScreen() {
  // The handlers called here overwrite id, so it is read once by the switch. Values other than the
  // three screens do nothing.
  switch (id) {
    case kSettings:
      OnPressBackFromSettings();
      Focus(settingButton);
      break;
    case kCredits:
      OnBackFromCredits();
      Focus(creditButton);
      break;
    case kLevel:
      OnBackFromLevel();
      Focus(levelSelectorButton);
      Swipe::changeLevel = false;
      break;
    default:
      break;
  }
}

void MainView::Update() {
  InputManger* in = InputManger::_instance.Get();
  if (!in) return;
  if (in->GetButton("cancel")) {
    // Relies on the order of ScreenId: 0 to 2 are open screens, 3 and above mean the main menu,
    // the opening or the exit dialog. A new screen has to be numbered below kAfterSettings for
    // cancel to leave it. Cancel wins when both inputs arrive in one frame.
    if (id >= kAfterSettings) {
      ExitApp();
      Focus(yesButton);
    } else {
      GoBackFromScreen();
    }
  } else if (in->GetButton("action") && id <= kLevel) {
    GoBackFromScreen();
  }
}
