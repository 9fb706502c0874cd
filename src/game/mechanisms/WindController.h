#pragma once
// One gust, the storm's visible object: it shows, warns, pushes the girl unless she hides or climbs
// a ledge, blows out and reports back to its area.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/flow/StandIns.h"

class CharacterController2D;
class WindAreaController;

// A gust's phases, seconds: 13 in all.
struct GustPhases {
  float warning = 4;  // wind visible, no push yet
  float push = 6;     // pushing
  float outro = 3;    // blowing out
};

class WindController : public vw::Behaviour {
  VW_COMPONENT(WindController, vw::Behaviour)
 public:
  vw::Vec2 direction;
  float power = 0;
  vw::Ref<CharacterController2D> player;
  bool canDropBack = false;  // the push phase is on
  vw::Ref<WindAreaController> windArea;
  AnimatorRef anim;

  void Update() override;

  void SetAllData(CharacterController2D* player, vw::Vec2 dir, float pow, WindAreaController* area);
  vw::Routine waitForEnd();

  static constexpr GustPhases kPhases{};
};
