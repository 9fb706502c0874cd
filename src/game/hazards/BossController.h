#pragma once
// The boss that a lever defeats: its defeat plays, the screen fades, and the level is won.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/flow/StandIns.h"

class GameController;

// Seconds of game time from the lever to the win.
struct BossTimings {
  static constexpr float kDefeat = 6;  // the defeat animation plays out
  static constexpr float kFade = 3;    // the screen fades to black
};

class BossController : public vw::Behaviour {
  VW_COMPONENT(BossController, vw::Behaviour)
 public:
  AnimatorRef anim;
  vw::Ref<GameController> gameController;
  AnimatorRef fadeAnimator;

  void Start() override;
  void Action();
  vw::Routine waitForEndLevel();
};
