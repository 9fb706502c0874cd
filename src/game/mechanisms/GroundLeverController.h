#pragma once
// A floor plate: anything on it presses it; it releases when the last thing leaves, unless it
// latches, in which case every arrival fires it again and nothing releases it.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class BoyDeathController;
class PlatformController;

class GroundLeverController : public vw::Behaviour {
  VW_COMPONENT(GroundLeverController, vw::Behaviour)
 public:
  std::vector<vw::Ref<PlatformController>> platforms;
  std::vector<vw::Ref<BoyDeathController>> boyDeaths;
  bool isPressed = false;
  AnimatorRef anim;
  int32_t totpressed = 0;

  void Awake() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;

  vw::Routine StartAction();
  vw::Routine StopAction();
};
