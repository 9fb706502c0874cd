#pragma once
// Stand-ins for scenes that are not built yet: they keep the flow from menu to level and back
// playable end to end.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

// Waits a moment, then returns to the menu.
class NotBuiltYetView : public vw::Behaviour {
  VW_COMPONENT(NotBuiltYetView, vw::Behaviour)
 public:
  float delay = 3;
  void Start() override;

 private:
  vw::Routine BackToMenu();
};

// Stands in for the opening intro: waits a moment, then opens level 0.
class IntroPlaceholder : public vw::Behaviour {
  VW_COMPONENT(IntroPlaceholder, vw::Behaviour)
 public:
  float delay = 1;
  void Start() override;

 private:
  vw::Routine OpenFirstLevel();
};
