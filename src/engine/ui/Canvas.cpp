/*
 * Turns anchors, pivots and sizes into rectangles on the canvas and maps them to screen pixels.
 * Layout is computed on demand: FrameOf climbs from an object to its root canvas and places each
 * RectTransform in its parent's frame on the way back down, so no layout pass has to run first.
 * The root's size is the surface divided by a scale factor, and the same factor converts points
 * and rectangles between the two spaces.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/EventSystem.h"

namespace vw {

VW_REGISTER(RectTransform) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

VW_REGISTER(Canvas) {
  t.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortOrder", &Canvas::sortOrder);
}

VW_REGISTER(RectMask2D) {}

VW_REGISTER(CanvasGroup) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

Vec2 UiScreenSize() {
  if (RenderDevice* d = RenderDevice::Get())
    return {static_cast<float>(d->Width()), static_cast<float>(d->Height())};
  if (EventSystem* es = EventSystem::Current()) return es->ScreenSize();
  return {1280, 720};
}

namespace {

GameObject* ParentObject(const GameObject* go) {
  Transform* p = go->transform->Parent();
  return p ? p->gameObject : nullptr;
}

// The climb goes on past the first canvas and later hits overwrite earlier ones, so the topmost
// canvas is returned, or null when there is none.
Canvas* OuterCanvas(const GameObject* go) {
  Canvas* found = nullptr;
  for (const GameObject* g = go; g; g = ParentObject(g))
    if (Canvas* c = g->GetComponent<Canvas>()) found = c;
  return found;
}

}  // namespace

UiFrame FrameOf(const GameObject* go) {
  if (!go) return {};
  // A nested canvas fails IsRoot and is placed below like an ordinary child.
  if (Canvas* c = go->GetComponent<Canvas>(); c && c->IsRoot()) {
    Vec2 size = c->CanvasSize();
    UiFrame f;
    f.origin = size * 0.5f;
    // With the origin at the middle, a 1920 x 1080 canvas has local corners -960, -540 and 960,
    // 540, which ToCanvas maps to 0, 0 and 1920, 1080.
    f.local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    f.valid = true;
    return f;
  }
  UiFrame parent = FrameOf(ParentObject(go));
  const RectTransform* rt = go->GetComponent<RectTransform>();
  if (!rt || !parent.valid) return parent;
  const Rect& p = parent.local;
  Vec2 aMin{p.x + p.width * rt->anchorMin.x, p.y + p.height * rt->anchorMin.y};
  Vec2 aMax{p.x + p.width * rt->anchorMax.x, p.y + p.height * rt->anchorMax.y};
  // Anchors 0 and 1 in a parent 400 wide span 400, so a sizeDelta of -20 gives 380; equal anchors
  // span nothing and leave sizeDelta as the whole size.
  Vec2 size = aMax - aMin + rt->sizeDelta;
  Vec2 pivotPos{aMin.x + (aMax.x - aMin.x) * rt->pivot.x + rt->anchoredPosition.x,
                aMin.y + (aMax.y - aMin.y) * rt->pivot.y + rt->anchoredPosition.y};
  Vec3 s = go->transform->LocalScale();
  UiFrame f;
  f.origin = parent.ToCanvas(pivotPos);
  f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
  f.local = {-size.x * rt->pivot.x, -size.y * rt->pivot.y, size.x, size.y};
  f.valid = true;
  return f;
}

UiFrame RectTransform::Frame() const {
  return FrameOf(gameObject);
}

Canvas* RectTransform::RootCanvas() const {
  return OuterCanvas(gameObject);
}

Rect RectTransform::ScreenRect() const {
  Canvas* c = RootCanvas();
  if (!c) return {};
  return c->CanvasRectToScreen(CanvasRect());
}

Vec2 RectTransform::ScreenCenter() const {
  Rect r = ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
  Canvas* c = RootCanvas();
  UiFrame f = Frame();
  if (!c || !f.valid) return false;
  local = f.ToLocal(c->ScreenToCanvas(screen));
  return true;
}

float Canvas::ScaleFactorFor(Vec2 reference, float match, Vec2 screen) {
  // The logarithms need positive ratios and callers divide by the result, so unusable sizes give a
  // neutral factor.
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // A mix in log space, so that doubling one side and halving the other balance out.
  float w = std::log2(screen.x / reference.x);
  float h = std::log2(screen.y / reference.y);
  // A 3840 x 540 screen against 1920 x 1080 gives w = 1 and h = -1; at match 0.5 they cancel and
  // the factor is 1.
  return std::exp2(w + (h - w) * Mathf::Clamp01(match));
}

float Canvas::ScaleFactor() const {
  return ScaleFactorFor(referenceResolution, matchWidthOrHeight, UiScreenSize());
}

Vec2 Canvas::CanvasSize() const {
  return UiScreenSize() / ScaleFactor();
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  float k = ScaleFactor();
  return {p.x * k, UiScreenSize().y - p.y * k};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
  float k = ScaleFactor();
  return {p.x / k, (UiScreenSize().y - p.y) / k};
}

Rect Canvas::CanvasRectToScreen(const Rect& r) const {
  float k = ScaleFactor();
  // A negative scale gives a negative width or height, so the edges are sorted before the y flip,
  // which makes the upper edge y1 the top on screen.
  float x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
  float y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
  return {x0 * k, UiScreenSize().y - y1 * k, (x1 - x0) * k, (y1 - y0) * k};
}

bool Canvas::IsRoot() const {
  return OuterCanvas(gameObject) == this;
}

void Canvas::OnEnable() {
  if (EventSystem* es = EventSystem::Current()) es->Register(this);
}

void Canvas::OnDisable() {
  if (EventSystem* es = EventSystem::Current()) es->Unregister(this);
}

}  // namespace vw
