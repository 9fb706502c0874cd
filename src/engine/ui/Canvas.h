#pragma once
// Screen-space layout. A Canvas is the root of a UI tree: its area is the screen measured in
// reference units (1920 x 1080 by default), scaled to the surface by a factor that follows the
// width, the height or a mix of both. Each UI object carries a RectTransform next to its
// Transform: anchors in the parent's rectangle, a pivot, a position of the pivot relative to the
// anchors and a size added to the anchors' span. Canvas units have y pointing up; screen pixels
// have y pointing down, origin top left.
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace vw {

class Canvas;

// Where a UI object lies: canvas point = origin + scale * local, where local coordinates are
// measured from the object's pivot in its own (unscaled) units.
struct UiFrame {
  Vec2 origin;
  Vec2 scale{1, 1};
  Rect local;          // the object's rectangle in local coordinates
  bool valid = false;  // false outside any canvas
  Rect CanvasRect() const {
    return {origin.x + scale.x * local.x, origin.y + scale.y * local.y, scale.x * local.width,
            scale.y * local.height};
  }
  Vec2 ToCanvas(Vec2 localPoint) const {
    return {origin.x + scale.x * localPoint.x, origin.y + scale.y * localPoint.y};
  }
  Vec2 ToLocal(Vec2 canvasPoint) const {
    return {scale.x != 0 ? (canvasPoint.x - origin.x) / scale.x : 0,
            scale.y != 0 ? (canvasPoint.y - origin.y) / scale.y : 0};
  }
};

class RectTransform : public Component {
  VW_COMPONENT(RectTransform, Component)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;  // the pivot's offset from the anchors' reference point
  Vec2 sizeDelta{100, 100};

  // Stretches over the whole parent.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
  }
  UiFrame Frame() const;
  Vec2 Size() const { return {Frame().local.width, Frame().local.height}; }
  Rect CanvasRect() const { return Frame().CanvasRect(); }
  Rect ScreenRect() const;
  Vec2 ScreenCenter() const;
  // A screen point in this object's local coordinates (from its pivot); false outside a canvas.
  bool ScreenToLocal(Vec2 screen, Vec2& local) const;
  Canvas* RootCanvas() const;
};

// The frame of any object under a canvas; objects without a RectTransform share their parent's.
UiFrame FrameOf(const GameObject* go);

class Canvas : public Behaviour {
  VW_COMPONENT(Canvas, Behaviour)
 public:
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;  // 0: follow the width, 1: the height
  int sortOrder = 0;                // higher draws on top and is touched first

  // Reference units to pixels for the current surface.
  float ScaleFactor() const;
  static float ScaleFactorFor(Vec2 reference, float match, Vec2 screen);
  Vec2 CanvasSize() const;  // the screen in reference units
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;
  Vec2 ScreenToCanvas(Vec2 screenPoint) const;
  Rect CanvasRectToScreen(const Rect& canvasRect) const;
  // A canvas inside another canvas is laid out and drawn as part of the outer one.
  bool IsRoot() const;

  void OnEnable() override;
  void OnDisable() override;
};

// Clips the drawing and the touches of its children to its own rectangle (scroll view viewports).
class RectMask2D : public Behaviour {
  VW_COMPONENT(RectMask2D, Behaviour)
};

// Fades and blocks a whole subtree: alpha multiplies the colours; with interactable off its
// controls cannot be used; with blocksRaycasts off its graphics take no touches.
class CanvasGroup : public Behaviour {
  VW_COMPONENT(CanvasGroup, Behaviour)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// The surface size the canvases scale to, in pixels.
Vec2 UiScreenSize();

}  // namespace vw
