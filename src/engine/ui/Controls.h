#pragma once
// Controls: what the player presses, drags and moves between with keys, stick and d-pad.
#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiHandlers.h"

namespace vw {

enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class Transition { None, ColorTint };

// A control that can be selected: it tints its target graphic by state and finds its
// neighbours for keyboard and gamepad navigation, by geometry or by explicit references.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
  VW_COMPONENT(Selectable, Behaviour)
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // none: the graphic on this object
  Transition transition = Transition::ColorTint;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  NavigationMode navigation = NavigationMode::Automatic;
  Ref<Selectable> selectOnUp;
  Ref<Selectable> selectOnDown;
  Ref<Selectable> selectOnLeft;
  Ref<Selectable> selectOnRight;

  // Interactable, and no enclosing canvas group forbids it.
  bool IsInteractable() const;
  void SetInteractable(bool value) { interactable = value; }
  void Select();
  bool IsSelected() const;
  SelectionState CurrentState() const;
  // The neighbour in a direction (canvas units, y up), following the navigation mode.
  Selectable* FindSelectable(Vec2 direction) const;
  Selectable* FindSelectableOnUp() const;
  Selectable* FindSelectableOnDown() const;
  Selectable* FindSelectableOnLeft() const;
  Selectable* FindSelectableOnRight() const;
  // Sets the target graphic's tint from the state; the event system calls it every frame.
  void ApplyState();
  // Shows the pressed state briefly, as a submit from the keyboard does.
  void Flash();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnMove(AxisEventData& e) override;

 protected:
  void Navigate(AxisEventData& e, Selectable* next);

 private:
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  double flashUntil_ = -1;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  VW_COMPONENT(Button, Selectable)
 public:
  UiEvent<> onClick;

  // Clicks the button as the player would (nothing when it cannot be used).
  void Press();
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
};

class Toggle;

// Keeps at most one of its toggles on.
class ToggleGroup : public Behaviour {
  VW_COMPONENT(ToggleGroup, Behaviour)
 public:
  bool allowSwitchOff = false;
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  VW_COMPONENT(Toggle, Selectable)
 public:
  bool isOn = true;
  Ref<Graphic> graphic;  // the check mark, shown while on
  Ref<ToggleGroup> group;
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  void Flip() { SetIsOn(!isOn); }
  void UpdateVisuals();

  void OnEnable() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 private:
  void Set(bool value, bool notify);
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
  VW_COMPONENT(Slider, Selectable)
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  UiEvent<float> onValueChanged;

  float Value() const { return value; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float n);
  // A key or d-pad step: a tenth of the range, or 1 for whole numbers.
  float StepSize() const;
  bool Horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  }
  // Places the fill and the handle for the value.
  void UpdateVisuals();

  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnMove(AxisEventData& e) override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateDrag(const PointerEventData& e);
  Vec2 grabOffset_;  // pointer to handle centre, in the track's local units
};

class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler {
  VW_COMPONENT(Scrollbar, Selectable)
 public:
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float value = 0;        // 0..1
  float size = 0.2f;      // the handle's share of the track, 0..1
  int numberOfSteps = 0;  // 0 or 1: continuous
  UiEvent<float> onValueChanged;

  float Value() const { return value; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetSize(float s);
  bool Horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  }
  void UpdateVisuals();

  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnMove(AxisEventData& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateDrag(const PointerEventData& e);
  float grabOffset_ = 0;  // along the track, in the track's local units
};

enum class MovementType { Unrestricted, Elastic, Clamped };

// A view onto content larger than itself, moved by dragging, with inertia and an elastic
// return past the edges, and kept in step with its scroll bars.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  VW_COMPONENT(ScrollRect, Behaviour)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to come back past an edge
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  UiEvent<Vec2> onValueChanged;
  Vec2 velocity;  // canvas units per second

  // 0..1 on each axis: (0, 0) shows the content's bottom left corner.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);
  void StopMovement() { velocity = {}; }
  bool Dragging() const { return dragging_; }
  // How far the content lies past the viewport's edges (canvas units); zero when inside.
  Vec2 Overshoot() const;

  void OnEnable() override;
  void LateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  RectTransform* View() const;
  Vec2 ParentScale() const;
  Vec2 Offset(Vec2 canvasDelta) const;
  void SetContentPosition(Vec2 anchored);
  void SetNormalizedAxis(int axis, float v);
  void SyncScrollbars();
  bool dragging_ = false;
  Vec2 pointerStart_;
  Vec2 contentStart_;
  Vec2 prevPosition_;
  Vec2 lastNormalized_;
  bool haveNormalized_ = false;
  float lastBarValue_[2] = {-1, -1};
};

// Binds any pointer or selection event of its object to methods, for objects that are not
// controls (on-screen arrows taking press and release).
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
  VW_COMPONENT(EventTrigger, Behaviour)
 public:
  UiEvent<> pointerEnter, pointerExit, pointerDown, pointerUp, pointerClick;
  UiEvent<> beginDrag, drag, endDrag;
  UiEvent<> select, deselect, submit, cancel;

  // Drags pass through a trigger that binds none of them, so a scroll view behind still scrolls.
  bool TakesDrags() const {
    return !beginDrag.bindings.empty() || !drag.bindings.empty() || !endDrag.bindings.empty() ||
           beginDrag.ListenerCount() || drag.ListenerCount() || endDrag.ListenerCount();
  }

  void OnPointerEnter(PointerEventData&) override { pointerEnter.Invoke(); }
  void OnPointerExit(PointerEventData&) override { pointerExit.Invoke(); }
  void OnPointerDown(PointerEventData&) override { pointerDown.Invoke(); }
  void OnPointerUp(PointerEventData&) override { pointerUp.Invoke(); }
  void OnPointerClick(PointerEventData&) override { pointerClick.Invoke(); }
  void OnBeginDrag(PointerEventData&) override { beginDrag.Invoke(); }
  void OnDrag(PointerEventData&) override { drag.Invoke(); }
  void OnEndDrag(PointerEventData&) override { endDrag.Invoke(); }
  void OnSelect(BaseEventData&) override { select.Invoke(); }
  void OnDeselect(BaseEventData&) override { deselect.Invoke(); }
  void OnSubmit(BaseEventData&) override { submit.Invoke(); }
  void OnCancel(BaseEventData&) override { cancel.Invoke(); }
};

}  // namespace vw

VW_ENUM_NAMES(vw::NavigationMode, "None", "Horizontal", "Vertical", "Automatic", "Explicit")
VW_ENUM_NAMES(vw::Transition, "None", "ColorTint")
VW_ENUM_NAMES(vw::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
VW_ENUM_NAMES(vw::MovementType, "Unrestricted", "Elastic", "Clamped")
