#pragma once
// The in-level pause menu: resume, home, restart, mute and volume. Changes to the sound stay in
// the live record; the next save writes them.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"

namespace vw {
class RawImage;
class Slider;
class Button;
}  // namespace vw

class PauseView : public vw::Behaviour {
  VW_COMPONENT(PauseView, vw::Behaviour)
 public:
  vw::Ref<vw::RawImage> isSound;  // the mute button's picture
  vw::Ref<vw::RawImage> sound;    // the volume picture
  vw::Asset<vw::Sprite> isSoundOn;
  vw::Asset<vw::Sprite> isSoundOff;
  vw::Asset<vw::Sprite> sound1;  // quietest
  vw::Asset<vw::Sprite> sound2;
  vw::Asset<vw::Sprite> sound3;
  vw::Asset<vw::Sprite> sound4;  // loudest
  vw::Ref<vw::Slider> slider;
  vw::Ref<vw::GameObject> screen;
  vw::Ref<vw::Button> resumeButton;

  void onOpen();
  void flipSound();
  void onSoundChange();
  void onHome();
  void onAgain();
  void onClose();

  // 1..4: which volume picture a volume shows.
  static int VolumeStep(float soundVolume);

 private:
  void ShowMute();
  void ShowVolume();
};
