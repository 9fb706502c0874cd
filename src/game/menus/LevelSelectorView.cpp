/*
 * Fills a level tab, starts its level when pressed, and keeps its title in the current language.
 * SetData is driven by LevelView, while OnPlayPressed checks the saved progress, loads the level
 * and then saves it as the last one played. LevelTabTitle follows locale changes by subscription,
 * and its Update covers the start-up case.
 */
#include "game/menus/LevelSelectorView.h"

#include "engine/core/Serialization.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Graphics.h"
#include "game/flow/LevelStory.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"
#include "game/menus/LevelView.h"

using namespace vw;

VW_REGISTER(LevelSelectorView) {
  t.State("levelView", &LevelSelectorView::levelView)
      .Field("ImageHolder", &LevelSelectorView::ImageHolder)
      .Field("HideImageHolder", &LevelSelectorView::HideImageHolder)
      .Field("current", &LevelSelectorView::current)
      .Field("title", &LevelSelectorView::title)
      .Method("OnPlayPressed", &LevelSelectorView::OnPlayPressed);
}

void LevelSelectorView::SetData(const Asset<Sprite>& levImage, int levN, bool Open) {
  PlayerController* p = References::player.Get();
  if (p && p->model && levN == p->model->lastLevelPlayed)
    if (Image* own = GetComponent<Image>()) own->SetSprite(current);
  if (GameObject* holder = ImageHolder.Get())
    if (Image* img = holder->GetComponent<Image>()) img->SetSprite(levImage);
  if (GameObject* cover = HideImageHolder.Get()) cover->SetActive(!Open);
  if (GameObject* t = title.Get()) t->SetActive(Open);
}

void LevelSelectorView::OnPlayPressed(int index) {
  PlayerController* p = References::player.Get();
  // currentLevel is the highest open level: at 3, presses on 0 to 3 work and 4 does nothing.
  if (!p || !p->model || p->model->currentLevel < index) return;
  if (LevelView* v = levelView.Get()) {
    v->OnLevelPressed(index);
  } else {
    References::LoadLevel(index, false);
  }
  thePlayingLevel = index;
  p->model->lastLevelPlayed = index;
  p->SaveUpdates();
}

VW_REGISTER(LevelTabTitle) {
  t.Field("level", &LevelTabTitle::level);
}

std::string LevelTabTitle::TitleFor(int level) {
  Localization& loc = Localization::Instance();
  std::string key = LevelStory::TitleKey(level);
  // TitleKey returning the level's own key means it has a name. For level 2 that is
  // story.level2.title; with another key the title becomes the word for a level and 3, as numbers
  // shown start at 1.
  if (key != "story.level" + std::to_string(level) + ".title")
    return loc.GetString("Level") + " " + std::to_string(level + 1);
  return loc.GetString(key);
}

void LevelTabTitle::Apply() {
  if (Text* t = GetComponent<Text>()) t->text = TitleFor(level);
}

void LevelTabTitle::OnEnable() {
  // The callback holds a Ref, not this, so it does nothing once the component is gone.
  Ref<LevelTabTitle> self(this);
  subscription_ = Localization::Instance().Subscribe([self](const Locale&) {
    if (LevelTabTitle* t = self.Get()) t->Apply();
  });
  // If the tables are not ready yet, this stays false and Update applies the title once more.
  applied_ = Localization::Instance().IsInitialized();
  Apply();
}

void LevelTabTitle::OnDisable() {
  Localization::Instance().Unsubscribe(subscription_);
  subscription_ = 0;
}

// The first choice of locale is no change: pick it up once the tables are ready.
void LevelTabTitle::Update() {
  if (applied_ || !Localization::Instance().IsInitialized()) return;
  applied_ = true;
  Apply();
}
