#include "game/menus/SettingsView.h"

#include "engine/core/Serialization.h"

VW_REGISTER(SettingsView) {
  t.Method("SetDataOnStart", &SettingsView::SetDataOnStart)
      .Method("setMenuLanguage", &SettingsView::setMenuLanguage);
}

void SettingsView::SetDataOnStart() {}

void SettingsView::setMenuLanguage() {}
