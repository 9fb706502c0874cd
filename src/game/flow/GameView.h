#pragma once
// The screen layer of a level: music, on-screen controls, loading and story screens, restart,
// and the handlers of the six on-screen buttons.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "game/flow/StandIns.h"

namespace vw {
class Image;
}
class GameController;

class GameView : public vw::Behaviour {
  VW_COMPONENT(GameView, vw::Behaviour)
 public:
  vw::Ref<GameController> gameController;
  vw::Ref<vw::GameObject> LoadingScrene;
  vw::Ref<vw::GameObject> WritingScrene;
  vw::Ref<vw::GameObject> WritingScreneAr;
  vw::Ref<vw::GameObject> PauseMenu;
  vw::Ref<vw::GameObject> mobileInput;
  AnimatorRef animator;

  vw::Ref<vw::Image> RightImage;
  vw::Ref<vw::Image> LeftImage;
  vw::Ref<vw::Image> UpImage;
  vw::Ref<vw::Image> DownImage;
  vw::Ref<vw::Image> ActionImage;
  vw::Ref<vw::Image> JumpImage;
  vw::Asset<vw::Sprite> RightImageActive, RightImageUnActive;
  vw::Asset<vw::Sprite> LeftImageActive, LeftImageUnActive;
  vw::Asset<vw::Sprite> UpImageActive, UpImageUnActive;
  vw::Asset<vw::Sprite> DownImageActive, DownImageUnActive;
  vw::Asset<vw::Sprite> ActionImageActive, ActionImageUnActive;
  vw::Asset<vw::Sprite> JumpImageActive, JumpImageUnActive;

  // On-screen button flags, combined with the device input by every gameplay reader.
  bool moveRight = false;
  bool moveLeft = false;
  bool moveUp = false;
  bool moveDown = false;
  bool Jump = false;
  bool wasJumping = false;
  bool Action = false;
  // The arrows held, in press order (true = right).
  std::vector<bool> inputList;
  int birdDelay = 0;  // the bird call's period on the bird levels, drawn once

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  void StartLoading();
  void OnAgainPressed();
  void OnExitPressed();
  void CloseWritingScrene();
  void CloseWritingScreneKai(vw::Animator* fade);

  // Arrows: the most recent press wins; releasing either leaves the other in force.
  void RegisterButton(bool value);
  void UnregisterButton(bool value);
  void OnRightButtonDown();
  void OnRightButtonUp();
  void OnLeftButtonDown();
  void OnLeftButtonUp();
  void OnUpPressed();
  void OnUpPressDone();
  void OnDownPressed();
  void OnDownPressDone();
  void OnJumpPressed();
  void OnJumpPressedUp();
  void OnActionPressed();
  void OnActionButtonReleased();

  // The level's music by level number (the bird levels add their routine in Start).
  static std::vector<const char*> LevelMusic(int level);

  // A press on the on-screen controls came in this run (a mouse counts): they are wanted from now.
  static inline bool controlsPressed = false;
  // Whether the controls' pictures show: the setting is on, and the machine has a touch screen or
  // a touch, or a press on the controls, came in this run. A keyboard or gamepad player on a
  // desktop never sees them; the touch areas answer whenever the setting is on.
  static bool ControlsShown();

 private:
  void StartMusic();
  void ApplyMobileInputSetting();
  void PressedOnScreen();
  bool controlsShown_ = false;
  vw::Routine BirdRoutine();
  vw::Routine setJumpToFalse();
};
