#pragma once
// One tab of the level selection strip: the level's picture, its title, a lock cover while the
// level is not reached, and the background of the level played last.
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"

class LevelView;

class LevelSelectorView : public vw::Behaviour {
  VW_COMPONENT(LevelSelectorView, vw::Behaviour)
 public:
  // The level number being played or about to be played.
  static inline int thePlayingLevel = 0;

  vw::Ref<LevelView> levelView;
  vw::Ref<vw::GameObject> ImageHolder;
  vw::Ref<vw::GameObject> HideImageHolder;
  vw::Asset<vw::Sprite> current;
  vw::Ref<vw::GameObject> title;

  void SetData(const vw::Asset<vw::Sprite>& levImage, int levN, bool Open);
  void OnPlayPressed(int index);

  static void ResetStatics() { thePlayingLevel = 0; }
};

// A tab's title: the level's localized name, or the localized word for a level and its number
// while the level has no name in the string tables yet.
class LevelTabTitle : public vw::Behaviour {
  VW_COMPONENT(LevelTabTitle, vw::Behaviour)
 public:
  int level = 0;

  static std::string TitleFor(int level);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Apply();
  bool applied_ = false;
  int subscription_ = 0;
};
