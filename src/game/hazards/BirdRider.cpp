/*
 * Lets the riding girl work a lever from the device button or the on-screen one. It calls the same
 * PushOrPullLever on her controller and reads the lever from her model, so it depends on that
 * model's LeverAttached being current.
 */
#include "game/hazards/BirdRider.h"

#include "engine/core/Serialization.h"
#include "game/flow/GameController.h"
#include "game/flow/GameView.h"
#include "game/flow/References.h"
#include "game/hazards/BirdBossController.h"
#include "game/input/InputManger.h"
#include "game/player/CharacterController2D.h"
#include "game/player/PlayerModel.h"

using namespace vw;

VW_REGISTER(BirdRider) {
  t.Field("rider", &BirdRider::rider).Field("gameController", &BirdRider::gameController);
}

void BirdRider::Update() {
  CharacterController2D* girl = rider.Get();
  // Nothing happens while she is dead or the game is paused; the next line adds the bird's own
  // death, looked up on this same object.
  if (!girl || !girl->model || PlayerModel::isDead || References::paused) return;
  if (auto* bird = GetComponent<BirdBossController>(); bird && bird->dead) return;
  bool action = false;
  if (InputManger* in = InputManger::_instance.Get()) action = in->GetButton("action");
  if (GameController* gc = gameController.Get())
    if (GameView* view = gc->gameView.Get()) action = action || view->Action;
  PlayerModel& m = *girl->model;
  // A lever's own guards keep a held key from working it twice.
  if (action && m.LeverAttached && !m.isPulling && !m.isPushing) girl->PushOrPullLever(m.LeverAttached.Get());
}
