#pragma once
// The settings screen: sound volume and mute, on-screen controls, language.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class SettingsView : public vw::Behaviour {
  VW_COMPONENT(SettingsView, vw::Behaviour)
 public:
  // Whether the on-screen touch controls are shown and touchable in levels.
  static inline bool showMobileInput = false;

  void SetDataOnStart();
  void setMenuLanguage();

  static void ResetStatics() { showMobileInput = false; }
};
