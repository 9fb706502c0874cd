#pragma once
// A stretch of storm: while the girl is inside, gusts come at random intervals. Each schedule of
// gusts carries a number, so a schedule started by an earlier visit dies quietly on its next wake.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

class CharacterController2D;
class HidePlaceController;
class WindController;

class WindAreaController : public vw::Behaviour {
  VW_COMPONENT(WindAreaController, vw::Behaviour)
 public:
  float mintime_toWait = 15;  // seconds: shortest interval between gust starts
  float maxtime_toWait = 22;  // seconds: longest interval between gust starts
  vw::Vec2 direction;         // the way the wind pushes
  float power = 0;            // push strength per second (a force, with the girl's mass of 1)
  std::vector<vw::Ref<HidePlaceController>> hidePlaces;
  bool Playing = false;
  int32_t totGenerated = 0;
  vw::Ref<WindController> windVis;
  vw::Ref<CharacterController2D> player;
  bool first_time = false;

  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;

  void Action();
  void EndAction();
  vw::Routine waitForWind(int32_t generateId);
  void WindEnd();

  // Seconds: the first gust after entering comes this soon at the earliest.
  static constexpr float kFirstGustDelay = 0.4f;
};
