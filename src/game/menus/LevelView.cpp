/*
 * Fills the level tabs from the saved progress and loads the chosen level. SetLevelsData walks the
 * strip's children and hands each tab its picture, its level number and whether it is open. It
 * also links the tab back to this screen, so a press there arrives at OnLevelPressed.
 */
#include "game/menus/LevelView.h"

#include "engine/core/Serialization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"
#include "game/menus/LevelSelectorView.h"
#include "game/menus/MainView.h"

using namespace vw;

VW_REGISTER(LevelView) {
  t.Field("LevelsIndicatorContainer", &LevelView::LevelsIndicatorContainer)
      .Field("levelsIndicators", &LevelView::levelsIndicators)
      .Field("mainView", &LevelView::mainView)
      .Field("ScrollContent", &LevelView::ScrollContent)
      .Field("ScrollMask", &LevelView::ScrollMask)
      .State("LevelsTabs", &LevelView::LevelsTabs)
      .Field("levelsImage", &LevelView::levelsImage)
      .Field("levelsNameAr", &LevelView::levelsNameAr)
      .Field("levelsNameEn", &LevelView::levelsNameEn)
      .Field("IsInLevel", &LevelView::IsInLevel)
      .Field("IsSwipe", &LevelView::IsSwipe)
      .Field("dataSet", &LevelView::dataSet)
      .Field("lastXSwipePos", &LevelView::lastXSwipePos)
      .Field("LeftMostPos", &LevelView::LeftMostPos)
      .Field("RightMostPos", &LevelView::RightMostPos)
      .Field("curActiveIndicator", &LevelView::curActiveIndicator)
      .Field("maxActiveIndicator", &LevelView::maxActiveIndicator)
      .Field("scrollRect", &LevelView::scrollRect)
      .Field("contentPanel", &LevelView::contentPanel)
      .Method("SetLevelsData", &LevelView::SetLevelsData)
      .Method("OnLevelPressed", &LevelView::OnLevelPressed);
}

void LevelView::SetLevelsData() {
  // Emptied before the checks, so a refill adds no duplicates and an early return leaves the list
  // empty.
  LevelsTabs.clear();
  GameObject* strip = ScrollContent.Get();
  PlayerController* p = References::player.Get();
  if (!strip || !p || !p->model) return;
  int reached = p->model->currentLevel;
  // The child index serves as the level number, so the strip's children must stand in level order.
  for (int i = 0; i < strip->transform->ChildCount(); ++i) {
    GameObject* tab = strip->transform->GetChild(i)->gameObject;
    LevelsTabs.push_back(tab);
    LevelSelectorView* view = tab->GetComponent<LevelSelectorView>();
    // A child without a LevelSelectorView still takes up an index in LevelsTabs and levelsImage.
    if (!view) continue;
    Asset<Sprite> picture =
        i < static_cast<int>(levelsImage.size()) ? levelsImage[static_cast<size_t>(i)] : Asset<Sprite>{};
    // With reached at 2, tabs 0 to 2 are open and 3 onwards are covered.
    view->SetData(picture, i, reached >= i);
    view->levelView = this;
  }
}

void LevelView::OnLevelPressed(int levNum) {
  References::LoadLevel(levNum, false);
}
