#pragma once
// The level selection screen: fills every tab from the saved progress and loads a level.
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"

namespace vw {
class RectTransform;
class ScrollRect;
}  // namespace vw

class MainView;

class LevelView : public vw::Behaviour {
  VW_COMPONENT(LevelView, vw::Behaviour)
 public:
  vw::Ref<vw::GameObject> LevelsIndicatorContainer;
  std::vector<vw::Ref<vw::GameObject>> levelsIndicators;
  vw::Ref<MainView> mainView;
  vw::Ref<vw::GameObject> ScrollContent;  // the strip; its children are the tabs
  vw::Ref<vw::GameObject> ScrollMask;
  std::vector<vw::Ref<vw::GameObject>> LevelsTabs;
  std::vector<vw::Asset<vw::Sprite>> levelsImage;  // level pictures by tab index
  std::vector<vw::Asset<vw::Sprite>> levelsNameAr, levelsNameEn;
  bool IsInLevel = false, IsSwipe = false, dataSet = false;
  float lastXSwipePos = 0, LeftMostPos = 0, RightMostPos = 0;
  int curActiveIndicator = 0, maxActiveIndicator = 0;
  vw::Ref<vw::ScrollRect> scrollRect;
  vw::Ref<vw::RectTransform> contentPanel;

  void SetLevelsData();
  void OnLevelPressed(int levNum);
};
