#pragma once
// The character's motion, ground logic, contacts with the level and death.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

class GameController;
class PlayerModel;
class PlayerMovement;

class CharacterController2D : public vw::Behaviour {
  VW_COMPONENT(CharacterController2D, vw::Behaviour)
 public:
  vw::Ref<PlayerModel> model;
  vw::Ref<GameController> gameController;
  vw::Ref<PlayerMovement> playerMovement;
  bool DontSwing = false;
  bool ladderTouch = false;

  void Move(float move);
  void MoveVertical(float move);
  void PushOrPullLever(vw::GameObject* lever);
  bool GetIfCanPushLever();
  void TakeControll();
  void PushInDirection(vw::Vec2 dir, float pow);
  void StartCarryInsidePushable();
  void StopCarryInsidePushable();
  vw::Vec2 GetActualPosition();
  // Kills the character; `other` is what caught it.
  void DeadBy(vw::GameObject* other);
};
