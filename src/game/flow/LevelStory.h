#pragma once
// The story screen's content: the texts of the level being played, and which of the two screens
// (left-to-right or right-to-left) opens with the level.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace vw {
class LocalizedText;
class Text;
}  // namespace vw

class LevelStory : public vw::Behaviour {
  VW_COMPONENT(LevelStory, vw::Behaviour)
 public:
  vw::Ref<vw::GameObject> writingScreen;
  vw::Ref<vw::GameObject> writingScreenRtl;
  vw::Ref<vw::LocalizedText> title, story, titleRtl, storyRtl;

  // "story.level<N>.title" / "story.level<N>" while the tables have them, else the plain level
  // heading and the start hint.
  static std::string TitleKey(int level);
  static std::string StoryKey(int level);
  static bool RightToLeft();

  void Awake() override;
  // Once the language tables are ready: the keys again, and the screen while it still shows.
  void Update() override;

 private:
  void Apply(bool chooseScreen);
  bool applied_ = false;
};

// Keeps a text in the font family its language needs, following locale changes.
class ScriptFont : public vw::Behaviour {
  VW_COMPONENT(ScriptFont, vw::Behaviour)
 public:
  vw::Ref<vw::Text> text;  // none: the Text on this object

  static std::string FamilyFor(const std::string& localeCode);
  void Apply();
  void OnEnable() override;
  void OnDisable() override;

 private:
  int subscription_ = 0;
};
