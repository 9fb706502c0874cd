#pragma once
// The level strip's scrolling: dragging with snapping to a tab, clicking a tab, and stepping
// with the left/right keys or stick on an accelerating auto-repeat; the selected tab is grown
// and lit, the others shrunk and dimmed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace vw {
class Button;
class Scrollbar;
}  // namespace vw

// How the selection grows into place, as fractions of the remaining way per frame.
struct SwipeEasing {
  static constexpr float kSnap = 0.1f;                // scroll bar towards the tab's snap position
  static constexpr float kScale = 0.1f;               // tab and picture scales
  static constexpr float kClickScrollSeconds = 1.0f;  // how long a clicked tab pulls the strip
  static constexpr int kLastSteppedTab = 22;          // the keys and stick stop here
};

class Swipe : public vw::Behaviour {
  VW_COMPONENT(Swipe, vw::Behaviour)
 public:
  // True while the level screen is shown.
  static inline bool changeLevel = false;

  std::vector<vw::Color> colors;  // 0: unselected pictures, 1: the selected one
  vw::Ref<vw::Scrollbar> scrollbar;
  vw::Ref<vw::GameObject> imageContent;
  float scroll_pos = 0;
  std::vector<float> pos;
  bool runIt = false;
  float time = 0;
  vw::Ref<vw::Button> takeTheBtn;
  int btnNumber = 0;
  std::vector<vw::Ref<vw::Button>> allButton;
  int currentNum = 0;
  float distance = 0;
  int levelIndex = 0;
  float maxTimeToIncress = 0.5f;        // seconds: the first auto-repeat interval
  float timerDecressAmount = 1;         // per second: how fast the auto-repeat countdown runs
  float maxAmountDecressAmount = 0.1f;  // seconds: each auto-repeat step shortens the interval by this
  float currentTime = 0;
  float currentMaxTimeToIncress = 0;
  int index = 0;

  void Start() override;
  void Update() override;

  void WhichBtnClicked(vw::Button* btn);
  void getIndex(int i);
  void ChangeToNumber();
  void Scrolling();
  void GecisiDuzenle(float distance, const std::vector<float>& pos, vw::Button* btn);

  // For scene bindings: the on-screen back button stops the strip, as cancel does, so the hidden
  // strip neither steps nor takes the main menu's focus.
  void SetChangeLevel(bool value) { changeLevel = value; }

  static void ResetStatics() { changeLevel = false; }

 private:
  bool InWindow(int i) const;
  void Step(int direction);
};
