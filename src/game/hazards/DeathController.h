#pragma once
// The Death figure of the chase: woken by a trigger area, it shows itself, then runs towards
// negative x a set height above the character; a catch kills her and drags the body to its hand.
#include "engine/camera/CameraRig.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/flow/StandIns.h"

class GameController;

// Where every chase course ends, whatever the level.
struct DeathChaseCourse {
  static constexpr float kEndX = -305;         // world units: at or beyond it the Death stops and watches
  static constexpr float kCatchHold = 1;       // seconds after a catch before the drag begins
  static constexpr float kHandDrop = 2;        // units below the hand that the body is pulled to
  static constexpr float kDragShare = 50;      // each drag step covers one part in this many of the way
  static constexpr float kDragArrived = 0.1f;  // units: a drag routine ends this close to its target
};

class DeathController : public vw::Behaviour {
  VW_COMPONENT(DeathController, vw::Behaviour)
 public:
  vw::Ref<vw::GameObject> player;
  float Speed = 0;            // units per second, running and height corrections
  float timeToWait = 0;       // seconds of appearance before the chase
  float distanceToCatch = 0;  // units, horizontal only
  float distanceMax = 0;      // greatest height above the character, units
  float distanceMin = 0;      // least height above the character, units
  bool goFor = false;
  vw::Ref<GameController> gameController;
  vw::Ref<vw::GameObject> Hand;
  AnimatorRef animator;
  bool catched = false;
  vw::Ref<vw::VirtualCamera> camSawDeath;
  vw::Ref<vw::VirtualCamera> camChasing;

  void Update() override;

  void StartGoAfterPlayer();
  void StopGoAfterPlayer();
  void StopAndWatch();
  void MoveAfterSara();

  vw::Routine WaitForGo(float time);
  vw::Routine CatchPlayer();
  vw::Routine goToDeath(vw::Vec2 newPos);

 private:
  void Trigger(const char* name);
};
