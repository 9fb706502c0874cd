#pragma once
// The character's input-driven movement and jumps, and its per-frame ledge routines.
#include "engine/camera/CameraRig.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/flow/StandIns.h"

class CharacterController2D;
class PlayerModel;

class PlayerMovement : public vw::Behaviour {
  VW_COMPONENT(PlayerMovement, vw::Behaviour)
 public:
  float camValue1 = 0.4f;
  float camValue2 = 0.6f;
  vw::Ref<vw::GameObject> pauseMenu;
  vw::Ref<CharacterController2D> controller;
  AnimatorRef animator;
  float runSpeed = 50;
  float horizontalMove = 0;
  int PressedJump = 0;
  bool ReleasedJump = false;
  bool StartJumpTimer = false;
  float JumpTimer = 0.3f;
  float Timer = 0;
  int hangingCNT = 0;
  bool paused = false;
  float reflect = 1;
  bool stopMoving = false;
  float timer = 0;
  float timerGoal = 0.3f;
  vw::Ref<vw::GameObject> lookUpcamera;
  vw::Ref<vw::VirtualCamera> lookUpFraming;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void StartJump(int mode, bool dontJump);
  void StopJump();
  void ropeJump();
  void OnLanding(bool withSound);
  vw::Routine jumpFromLadderRoutine();

  // Ledge routines, run from the frame work.
  void onUpButton();
  void movingTo();
  void hangingEdge(int type);
  // Up at a ladder's top, inside the top's ledge area: climbs onto the floor beside it.
  void ClimbOffLadderTop();

 private:
  PlayerModel* Model() const;
  void ResetJumpTimer();
  void RestoreLevelObjects(int level);
  // Picks up and drops a carriable object on the device action's press and release.
  void CarryWithDeviceAction(bool action, bool screenAction);

  // The device action as it was last frame, to see its press and release.
  bool deviceActionHeld = false;
};
