#include "game/player/CharacterController2D.h"

#include "engine/core/Serialization.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerMovement.h"

using namespace vw;

VW_REGISTER(CharacterController2D) {
  t.Field("model", &CharacterController2D::model)
      .Field("gameController", &CharacterController2D::gameController)
      .Field("playerMovement", &CharacterController2D::playerMovement)
      .State("DontSwing", &CharacterController2D::DontSwing)
      .State("ladderTouch", &CharacterController2D::ladderTouch)
      .Method("TakeControll", &CharacterController2D::TakeControll)
      .Method("StartCarryInsidePushable", &CharacterController2D::StartCarryInsidePushable)
      .Method("StopCarryInsidePushable", &CharacterController2D::StopCarryInsidePushable);
}

void CharacterController2D::Move(float /*move*/) {}
void CharacterController2D::MoveVertical(float /*move*/) {}
void CharacterController2D::PushOrPullLever(GameObject* /*lever*/) {}
bool CharacterController2D::GetIfCanPushLever() {
  return false;
}
void CharacterController2D::TakeControll() {}
void CharacterController2D::PushInDirection(Vec2 /*dir*/, float /*pow*/) {}
void CharacterController2D::StartCarryInsidePushable() {}
void CharacterController2D::StopCarryInsidePushable() {}
Vec2 CharacterController2D::GetActualPosition() {
  return {};
}
void CharacterController2D::DeadBy(GameObject* /*other*/) {}
