#pragma once
// A timed sequence scene: the opening intro that leads into a level (skippable after a moment),
// or with isStart off a longer sequence that returns to the menu.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace vw {
class AudioSource;
class Button;
}  // namespace vw

class GameIntroController : public vw::Behaviour {
  VW_COMPONENT(GameIntroController, vw::Behaviour)
 public:
  vw::Ref<vw::Button> skipButton;
  bool isStart = true;
  vw::Ref<vw::AudioSource> IntroAudio;

  static constexpr float kIntroLength = 30;
  static constexpr float kLongSequenceLength = 95;
  static constexpr float kSkipDelay = 2;

  void Start() override;
  vw::Routine WaitForEndIntro(float time);
  vw::Routine waitForSkipButton(float time);
  void OnScipPressed();
};
