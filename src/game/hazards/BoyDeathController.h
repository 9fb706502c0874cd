#pragma once
// A small flying pursuer: woken by levers and trigger areas, it flies straight at a point above
// the character, halts when it touches her and dies when something deadly hits it.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

class GameController;

struct PursuerTuning {
  static constexpr float kWakeDelay = 0.5f;  // seconds from Activate to flight
  static constexpr float kAimAbove = 5;      // units above the character's reference point
  static constexpr float kDyingTime = 2;     // seconds of the dying animation before removal
};

class BoyDeathController : public vw::Behaviour {
  VW_COMPONENT(BoyDeathController, vw::Behaviour)
 public:
  float Speed = 0;  // units per second
  bool MoveAfterPlayer = false;
  bool Death = false;
  vw::Ref<GameController> gameController;

  void Update() override;
  void OnCollisionEnter2D(const vw::Collision2D& collision) override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;

  void Activate();
  void MoveAfterSara();

  vw::Routine waitForActivate();
  vw::Routine waitToDestroy();

 private:
  void Touched(vw::GameObject* other, bool throughTrigger);
};
