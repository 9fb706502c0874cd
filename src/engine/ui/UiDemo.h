#pragma once
// The sample menu's listener: shows what the controls report in a status line.
#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Graphics.h"

namespace vw {

class UiDemo : public Behaviour {
  VW_COMPONENT(UiDemo, Behaviour)
 public:
  Ref<Text> status;
  std::string last;  // the latest report
  int reports = 0;

  void Say(std::string what);
  void ShowVolume(float value);
  void ShowToggle(bool on);
  // Selects the next locale of the list, so localized labels change.
  void NextLocale();
  void Start() override;
};

}  // namespace vw
