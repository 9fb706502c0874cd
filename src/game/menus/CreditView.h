#pragma once
// The credits screen's picture, in Arabic or for the other languages; and a helper that keeps
// the element focused by keys or pad in view inside a sideways scroll view.
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"

namespace vw {
class RawImage;
class RectTransform;
}  // namespace vw

class CreditView : public vw::Behaviour {
  VW_COMPONENT(CreditView, vw::Behaviour)
 public:
  vw::Asset<vw::Sprite> imageAr;
  vw::Asset<vw::Sprite> imageEn;
  vw::Ref<vw::RawImage> image;

  void onOpenCredit();
};

// The room kept between a scrolled-to element and the view's edge, in canvas units.
struct AutoScrollMargin {
  static constexpr float kUnits = 20;
};

class AutoScroll : public vw::Behaviour {
  VW_COMPONENT(AutoScroll, vw::Behaviour)
 public:
  vw::Ref<vw::RectTransform> scrollRectTransform;
  vw::Ref<vw::RectTransform> contentPanel;
  vw::Ref<vw::RectTransform> selectedRectTransform;
  vw::Ref<vw::GameObject> lastSelected;

  void Start() override;
  void Update() override;
};
