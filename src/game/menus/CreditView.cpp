/*
 * Picks the credits picture by saved language when the credits open, and scrolls a strip sideways
 * to follow the selected element. AutoScroll finds its view and content in Start, then compares
 * the current selection with lastSelected every frame.
 */
#include "game/menus/CreditView.h"

#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "game/input/InputManger.h"
#include "game/menus/SettingsView.h"

using namespace vw;

VW_REGISTER(CreditView) {
  t.Field("imageAr", &CreditView::imageAr)
      .Field("imageEn", &CreditView::imageEn)
      .Field("image", &CreditView::image)
      .Method("onOpenCredit", &CreditView::onOpenCredit);
}

void CreditView::onOpenCredit() {
  if (RawImage* img = image.Get()) img->SetTexture(SettingsView::SavedLanguageIsArabic() ? imageAr : imageEn);
}

VW_REGISTER(AutoScroll) {
  t.State("scrollRectTransform", &AutoScroll::scrollRectTransform)
      .State("contentPanel", &AutoScroll::contentPanel)
      .State("selectedRectTransform", &AutoScroll::selectedRectTransform)
      .State("lastSelected", &AutoScroll::lastSelected);
}

void AutoScroll::Start() {
  scrollRectTransform = GetComponent<RectTransform>();
  if (ScrollRect* s = GetComponent<ScrollRect>()) contentPanel = s->content;
}

void AutoScroll::Update() {
  EventSystem* es = EventSystem::Current();
  GameObject* s = es ? es->Selected() : nullptr;
  RectTransform* content = contentPanel.Get();
  if (!s || !content) return;
  Transform* parent = s->transform->Parent();
  // Handles just direct children of the content, and each new selection once, so the strip can be
  // scrolled freely while the selection stays.
  if (parent != content->transform || s == lastSelected.Get()) return;
  InputManger* in = InputManger::_instance.Get();
  RectTransform* view = scrollRectTransform.Get();
  if (in && in->movementAxis.x != 0 && view) {
    if (RectTransform* rt = s->GetComponent<RectTransform>()) {
      selectedRectTransform = rt;
      float sx = rt->anchoredPosition.x;
      float right = std::fabs(sx) + rt->Size().x;
      float cx = content->anchoredPosition.x;
      float W = view->Size().x;
      // With a view 300 wide, content at 0 and an element at 400 that is 100 wide, right is 500,
      // so the content moves to -(500 - 300 + 20) = -220.
      if (right > cx + W)
        content->anchoredPosition = {-(right - W + AutoScrollMargin::kUnits), content->anchoredPosition.y};
      else if (std::fabs(sx) < cx)
        content->anchoredPosition = {std::fabs(sx + AutoScrollMargin::kUnits), content->anchoredPosition.y};
    }
  }
  // Recorded even when nothing scrolled, so later sideways input does not scroll to an old
  // selection.
  lastSelected = s;
}
