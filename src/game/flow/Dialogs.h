#pragma once
// The main menu's quit confirmation, and a button that leaves a scene for the menu.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace vw {
class Button;
class Text;
}  // namespace vw

class DialogBox : public vw::Behaviour {
  VW_COMPONENT(DialogBox, vw::Behaviour)
 public:
  vw::Ref<vw::Button> settings;
  vw::Ref<vw::Button> credit;
  vw::Ref<vw::Button> levelSelectorButton;
  vw::Ref<vw::Button> yesButton;
  bool fontBoolean = false;  // adapt the texts' fonts to the language
  std::vector<vw::Ref<vw::Text>> textsInDialog;
  std::string arabicFont = "Amiri";
  std::string englsihFont = "DejaVu Sans";
  std::string russianFont = "DejaVu Sans";

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void ExitApp();
  void CloseDialogBox();

 private:
  void SetMenuButtons(bool enabled);
  int64_t openedFrame_ = -1;
};

class Close : public vw::Behaviour {
  VW_COMPONENT(Close, vw::Behaviour)
 public:
  void Start() override;
  void onCLose();
};
