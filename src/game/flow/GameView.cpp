/*
 * Handles a level's screens, music and on-screen controls. Start clears the held arrows, stops old
 * audio, starts the level's tracks and sets up the touch controls. Button handlers then turn
 * presses into public flags and matching pictures, with left and right going through a press-order
 * list so that one direction wins. Restarting and leaving both raise the loading screen first, and
 * the shared pause flag stays set across a restart until a story screen is closed.
 */
#include "game/flow/GameView.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/flow/PauseView.h"
#include "game/flow/References.h"
#include "game/input/InputManger.h"
#include "game/menus/LevelSelectorView.h"
#include "game/menus/SettingsView.h"
#include "game/player/CharacterController2D.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerMovement.h"

using namespace vw;

VW_REGISTER(GameView) {
  t.Field("gameController", &GameView::gameController)
      .Field("LoadingScrene", &GameView::LoadingScrene)
      .Field("WritingScrene", &GameView::WritingScrene)
      .Field("WritingScreneAr", &GameView::WritingScreneAr)
      .Field("PauseMenu", &GameView::PauseMenu)
      .Field("mobileInput", &GameView::mobileInput)
      .Field("animator", &GameView::animator)
      .Field("RightImage", &GameView::RightImage)
      .Field("LeftImage", &GameView::LeftImage)
      .Field("UpImage", &GameView::UpImage)
      .Field("DownImage", &GameView::DownImage)
      .Field("ActionImage", &GameView::ActionImage)
      .Field("JumpImage", &GameView::JumpImage)
      .Field("RightImageActive", &GameView::RightImageActive)
      .Field("RightImageUnActive", &GameView::RightImageUnActive)
      .Field("LeftImageActive", &GameView::LeftImageActive)
      .Field("LeftImageUnActive", &GameView::LeftImageUnActive)
      .Field("UpImageActive", &GameView::UpImageActive)
      .Field("UpImageUnActive", &GameView::UpImageUnActive)
      .Field("DownImageActive", &GameView::DownImageActive)
      .Field("DownImageUnActive", &GameView::DownImageUnActive)
      .Field("ActionImageActive", &GameView::ActionImageActive)
      .Field("ActionImageUnActive", &GameView::ActionImageUnActive)
      .Field("JumpImageActive", &GameView::JumpImageActive)
      .Field("JumpImageUnActive", &GameView::JumpImageUnActive)
      .State("moveRight", &GameView::moveRight)
      .State("moveLeft", &GameView::moveLeft)
      .State("moveUp", &GameView::moveUp)
      .State("moveDown", &GameView::moveDown)
      .State("Jump", &GameView::Jump)
      .State("wasJumping", &GameView::wasJumping)
      .State("Action", &GameView::Action)
      .State("birdDelay", &GameView::birdDelay)
      .Method("RegisterButton", &GameView::RegisterButton)
      .Method("UnregisterButton", &GameView::UnregisterButton)
      .Method("StartLoading", &GameView::StartLoading)
      .Method("OnAgainPressed", &GameView::OnAgainPressed)
      .Method("OnExitPressed", &GameView::OnExitPressed)
      .Method("CloseWritingScrene", &GameView::CloseWritingScrene)
      .Method("CloseWritingScreneKai", &GameView::CloseWritingScreneKai)
      .Method("OnRightButtonDown", &GameView::OnRightButtonDown)
      .Method("OnRightButtonUp", &GameView::OnRightButtonUp)
      .Method("OnLeftButtonDown", &GameView::OnLeftButtonDown)
      .Method("OnLeftButtonUp", &GameView::OnLeftButtonUp)
      .Method("OnUpPressed", &GameView::OnUpPressed)
      .Method("OnUpPressDone", &GameView::OnUpPressDone)
      .Method("OnDownPressed", &GameView::OnDownPressed)
      .Method("OnDownPressDone", &GameView::OnDownPressDone)
      .Method("OnJumpPressed", &GameView::OnJumpPressed)
      .Method("OnJumpPressedUp", &GameView::OnJumpPressedUp)
      .Method("OnActionPressed", &GameView::OnActionPressed)
      .Method("OnActionButtonReleased", &GameView::OnActionButtonReleased);
}

namespace {

void Show(const Ref<Image>& image, const Asset<Sprite>& sprite) {
  if (Image* i = image.Get()) i->SetSprite(sprite);
}

void SetActive(const Ref<GameObject>& go, bool value) {
  if (GameObject* g = go.Get()) g->SetActive(value);
}

AudioManager* Audio() {
  return AudioManager::instance.Get();
}

}  // namespace

// Every name returned is played, so levels 20 and 21 layer two tracks. Level numbers without a
// case, such as 3, get the default track.
std::vector<const char*> GameView::LevelMusic(int level) {
  switch (level) {
    case 1:
      return {"Falling"};
    case 5:
    case 7:
    case 8:
    case 10:
      return {"City"};
    case 6:
      return {"Funeral"};
    case 9:
      return {"Eye"};
    case 13:
    case 14:
      return {"Country"};
    case 15:
      return {"FullBird"};
    case 16:
      return {"Maze"};
    case 20:
    case 21:
      return {"Storm", "Flapping"};
    case 22:
      return {"LastLevel"};
    default:
      return {"Forrest"};
  }
}

void GameView::Start() {
  if (InputManger* in = InputManger::_instance.Get()) in->EnablePlayerInput();
  inputList.clear();
  // Stopping must come before StartMusic, or it would cut off the tracks just started.
  if (AudioManager* audio = Audio()) audio->StopAll();
  StartMusic();
  ApplyMobileInputSetting();
}

void GameView::StartMusic() {
  int level = LevelSelectorView::thePlayingLevel;
  if (level == 20 || level == 21) {
    StartCoroutine(BirdRoutine());
    // The movement component comes from the game controller when that is linked; the scene search
    // is the fallback. Its animator is then told that the character rides the bird.
    PlayerMovement* movement = nullptr;
    if (GameController* gc = gameController.Get()) movement = gc->playerMovement.Get();
    if (!movement) movement = FindObjectOfType<PlayerMovement>();
    if (movement && movement->animator) movement->animator->SetBool("OnBird", true);
  }
  if (AudioManager* audio = Audio())
    for (const char* name : LevelMusic(level)) audio->Play(name);
}

// The setting is a precondition: with it off, neither a touch screen nor an earlier press shows
// the pictures.
bool GameView::ControlsShown() {
  const InputSystem& input = InputSystem::Instance();
  return SettingsView::showMobileInput &&
         (input.TouchScreenPresent() || input.Devices().TouchSeen() || controlsPressed);
}

// Only direct children with an image are touched. Hidden pictures get alpha 0 while the touch
// areas still follow the setting, so a first press can land on invisible controls and reveal them.
// controlsShown_ remembers the result so that Update need not repeat this work once the pictures
// show.
void GameView::ApplyMobileInputSetting() {
  GameObject* root = mobileInput.Get();
  if (!root) return;
  bool on = SettingsView::showMobileInput;
  controlsShown_ = ControlsShown();
  for (Transform* child : root->transform->Children()) {
    Image* image = child->gameObject->GetComponent<Image>();
    if (!image) continue;
    // Touch areas carry a "1" in their names; everything else is a picture.
    if (child->gameObject->name.find('1') != std::string::npos)
      image->raycastTarget = on;
    else
      image->color = Color(1, 1, 1, controlsShown_ ? 1.0f : 0.0f);
  }
}

void GameView::PressedOnScreen() {
  // The flag must be set first, because ControlsShown reads it while the setting is being applied.
  controlsPressed = true;
  if (!controlsShown_) ApplyMobileInputSetting();
}

// One period for the whole level: the calls keep a steady rhythm.
Routine GameView::BirdRoutine() {
  // The wait comes before the sound, so a period of 7 gives calls at about 7, 14 and 21 seconds.
  birdDelay = Random::Range(4, 12);
  for (;;) {
    co_await Wait(static_cast<float>(birdDelay));
    if (AudioManager* audio = Audio()) audio->Play("BirdRoutine");
  }
}

void GameView::Update() {
  InputManger* in = InputManger::_instance.Get();
  if (in && in->GetButton("jump")) CloseWritingScrene();
  // The first touch of the run shows the controls at once.
  if (!controlsShown_ && ControlsShown()) ApplyMobileInputSetting();
}

void GameView::OnApplicationPause(bool /*paused*/) {
  GameObject* menu = PauseMenu.Get();
  if (!menu) return;
  menu->SetActive(true);
  if (PauseView* view = menu->GetComponent<PauseView>()) view->onOpen();
}

void GameView::StartLoading() {
  SetActive(LoadingScrene, true);
}

// The pause flag is static, so the reloaded scene begins paused; CloseWritingScrene clears it when
// the player dismisses the story screen.
void GameView::OnAgainPressed() {
  StartLoading();
  if (AudioManager* audio = Audio()) audio->StopAll();
  References::paused = true;
  SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}

void GameView::OnExitPressed() {
  StartLoading();
  if (GameController* gc = gameController.Get()) gc->OnExit();
}

// Both story screens are hidden because only one of them, chosen by language, was open. The
// animator is enabled before the trigger is set so that it can play the fade.
void GameView::CloseWritingScrene() {
  References::paused = false;
  SetActive(WritingScrene, false);
  SetActive(WritingScreneAr, false);
  SetActive(PauseMenu, false);
  if (Animator* a = animator.Get()) {
    a->SetEnabled(true);
    a->SetTrigger("fadeout");
  }
}

// Works like CloseWritingScrene, but fades with the caller's animator and leaves the pause menu as
// it is.
void GameView::CloseWritingScreneKai(Animator* fade) {
  References::paused = false;
  SetActive(WritingScrene, false);
  SetActive(WritingScreneAr, false);
  if (fade) {
    fade->SetEnabled(true);
    fade->SetTrigger("fadeout");
  }
}

// A non-empty list is judged by its last entry alone, so the new press is taken to be the other
// arrow. Holding left and then pressing right finds [false], turns right on and left off, and
// leaves [false, true].
void GameView::RegisterButton(bool value) {
  PressedOnScreen();
  if (inputList.empty()) {
    if (value)
      OnRightButtonDown();
    else
      OnLeftButtonDown();
  } else if (inputList.back()) {
    OnLeftButtonDown();
    OnRightButtonUp();
  } else {
    OnRightButtonDown();
    OnLeftButtonUp();
  }
  inputList.push_back(value);
}

// Releasing the arrow that is not in force only drops the oldest entry: with [false, true],
// letting go of left leaves [true] and movement stays right. Letting go of right instead turns
// right off, turns left back on and leaves [false]. A release with nothing recorded, such as one
// after Start cleared the list, is ignored.
void GameView::UnregisterButton(bool value) {
  if (inputList.empty()) return;
  if (value != inputList.back()) {
    inputList.erase(inputList.begin());
    return;
  }
  if (inputList.size() < 2) {
    if (value)
      OnRightButtonUp();
    else
      OnLeftButtonUp();
  } else if (value) {
    OnRightButtonUp();
    OnLeftButtonDown();
  } else {
    OnLeftButtonUp();
    OnRightButtonDown();
  }
  inputList.pop_back();
}

void GameView::OnRightButtonDown() {
  moveRight = true;
  Show(RightImage, RightImageActive);
}
void GameView::OnRightButtonUp() {
  moveRight = false;
  Show(RightImage, RightImageUnActive);
}
void GameView::OnLeftButtonDown() {
  moveLeft = true;
  Show(LeftImage, LeftImageActive);
}
void GameView::OnLeftButtonUp() {
  moveLeft = false;
  Show(LeftImage, LeftImageUnActive);
}
// Up and down bypass the press-order list, so both flags can be set at once.
void GameView::OnUpPressed() {
  PressedOnScreen();
  Show(UpImage, UpImageActive);
  moveUp = true;
}
void GameView::OnUpPressDone() {
  Show(UpImage, UpImageUnActive);
  moveUp = false;
}
void GameView::OnDownPressed() {
  PressedOnScreen();
  Show(DownImage, DownImageActive);
  moveDown = true;
}
void GameView::OnDownPressDone() {
  Show(DownImage, DownImageUnActive);
  moveDown = false;
}

// The flag lasts only until the end of the frame, so holding the button gives one jump press, not
// a continuous one. The coroutine clears it even if no release event arrives.
void GameView::OnJumpPressed() {
  PressedOnScreen();
  Jump = true;
  wasJumping = false;
  Show(JumpImage, JumpImageActive);
  StartCoroutine(setJumpToFalse());
}

Routine GameView::setJumpToFalse() {
  co_await EndOfFrame();
  Show(JumpImage, JumpImageUnActive);
  Jump = false;
}

void GameView::OnJumpPressedUp() {
  Show(JumpImage, JumpImageUnActive);
  Jump = false;
}

namespace {
// Returns null if any link in the chain is missing. A non-null result therefore proves that the
// game controller and its character controller exist, which is why the callers use both without
// checking again.
PlayerModel* CharacterModel(GameController* gc) {
  if (!gc) return nullptr;
  CharacterController2D* cc = gc->chatacterController.Get();
  return cc ? cc->model.Get() : nullptr;
}
}  // namespace

void GameView::OnActionPressed() {
  PressedOnScreen();
  Action = true;
  GameController* gc = gameController.Get();
  // The trigger area acts first, so the model's state read below already includes any change that
  // action made.
  if (gc) gc->OnActionButtonPressed();
  Show(ActionImage, ActionImageActive);
  PlayerModel* model = CharacterModel(gc);
  if (model && model->isInsidePushableAttached) gc->chatacterController->StartCarryInsidePushable();
}

void GameView::OnActionButtonReleased() {
  Action = false;
  Show(ActionImage, ActionImageUnActive);
  GameController* gc = gameController.Get();
  PlayerModel* model = CharacterModel(gc);
  // This tests the carrying state, not the attachment, so a release stops only a carry that is
  // under way.
  if (model && model->isCarryInsidePushable) gc->chatacterController->StopCarryInsidePushable();
}
