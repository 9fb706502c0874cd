#pragma once
// A hand lever the character works with the action input: a toggle lever (start, and optionally
// stop, its machinery), a drag lever (pushed once, to the side away from the character) or a
// back-to-start lever (sends its platforms home).
#include <vector>

#include "engine/camera/CameraRig.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class BossController;
class BoyDeathController;
class PlatformController;

// How a lever paces its work, in seconds of game time.
struct LeverTimings {
  static constexpr float kPressDelay = 0.5f;   // from the press to the handle moving
  static constexpr float kToggleGuard = 2.0f;  // a toggle lever ignores presses this long
  static constexpr float kStepPause = 1.0f;    // between starting one platform and the next
};

class LeverController : public vw::Behaviour {
  VW_COMPONENT(LeverController, vw::Behaviour)
 public:
  AnimatorRef anim;
  bool pressed = false;
  bool waitForAgain = false;
  bool canStop = false;
  std::vector<vw::Ref<PlatformController>> platforms;
  std::vector<vw::Ref<BoyDeathController>> boyDeaths;
  AnimatorRef otherAnimator;
  vw::Ref<BossController> boss;
  bool isDragLeverType = false;
  bool isBackToStartType = false;
  bool basHad = false;
  bool cameraInteractive = false;
  vw::Ref<vw::VirtualCamera> doorCamera;
  float waitingTime = 0;

  void Awake() override;
  void OnPress(vw::Vec2 playerPos);

  vw::Routine PushLeft();
  vw::Routine PushRight();
  vw::Routine StartAction();
  vw::Routine StopAction();
  vw::Routine DoAction();
  vw::Routine waitForOperation();

 private:
  void Fire(const char* trigger);
};
