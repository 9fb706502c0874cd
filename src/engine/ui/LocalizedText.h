#pragma once
// Shows the selected locale's string for a key in the Text on its object, and follows every
// change of the selected locale while enabled.
#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Graphics.h"

namespace vw {

class LocalizedText : public Behaviour {
  VW_COMPONENT(LocalizedText, Behaviour)
 public:
  std::string key;
  std::string context;  // the message context, if the table has one
  Ref<Text> target;     // none: the Text on this object

  // Writes the current translation into the text.
  void Refresh();
  void SetKey(const std::string& k) {
    key = k;
    Refresh();
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  int subscription_ = 0;
  bool waitingForInit_ = false;
};

}  // namespace vw
