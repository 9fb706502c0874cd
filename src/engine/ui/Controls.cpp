/*
 * Implements the interactive controls on top of the canvas layout. Selectable holds the shared
 * pointer, selection and navigation state and turns it into a tint; the other controls call its
 * handlers first and then add their own behaviour. Slider and Scrollbar convert a pointer position
 * into a fraction of a track and show their value by moving anchors, while Toggle shows its value
 * by enabling a graphic. ScrollRect moves its content from drags, scroll bars and leftover
 * velocity, and settles the result once a frame in LateUpdate. Value changes go through a private
 * setter that ignores equal values, updates the visuals and then notifies, so callbacks see a
 * control that is already up to date.
 */
#include "engine/ui/Controls.h"

#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"

namespace vw {

VW_REGISTER(Selectable) {
  t.Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("transition", &Selectable::transition)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("selectedColor", &Selectable::selectedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("colorMultiplier", &Selectable::colorMultiplier)
      .Field("navigation", &Selectable::navigation)
      .Field("selectOnUp", &Selectable::selectOnUp)
      .Field("selectOnDown", &Selectable::selectOnDown)
      .Field("selectOnLeft", &Selectable::selectOnLeft)
      .Field("selectOnRight", &Selectable::selectOnRight)
      .Method("Select", &Selectable::Select);
}

VW_REGISTER(Button) {
  t.Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

VW_REGISTER(ToggleGroup) {
  t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

VW_REGISTER(Toggle) {
  t.Field("isOn", &Toggle::isOn)
      .Field("graphic", &Toggle::graphic)
      .Field("group", &Toggle::group)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetIsOn", &Toggle::SetIsOn)
      .Method("Flip", &Toggle::Flip);
}

VW_REGISTER(Slider) {
  t.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue);
}

VW_REGISTER(Scrollbar) {
  t.Field("handleRect", &Scrollbar::handleRect)
      .Field("direction", &Scrollbar::direction)
      .Field("value", &Scrollbar::value)
      .Field("size", &Scrollbar::size)
      .Field("numberOfSteps", &Scrollbar::numberOfSteps)
      .Field("onValueChanged", &Scrollbar::onValueChanged)
      .Method("SetValue", &Scrollbar::SetValue);
}

VW_REGISTER(ScrollRect) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .Field("verticalScrollbar", &ScrollRect::verticalScrollbar)
      .Field("onValueChanged", &ScrollRect::onValueChanged)
      .State("velocity", &ScrollRect::velocity);
}

VW_REGISTER(EventTrigger) {
  t.Field("pointerEnter", &EventTrigger::pointerEnter)
      .Field("pointerExit", &EventTrigger::pointerExit)
      .Field("pointerDown", &EventTrigger::pointerDown)
      .Field("pointerUp", &EventTrigger::pointerUp)
      .Field("pointerClick", &EventTrigger::pointerClick)
      .Field("beginDrag", &EventTrigger::beginDrag)
      .Field("drag", &EventTrigger::drag)
      .Field("endDrag", &EventTrigger::endDrag)
      .Field("select", &EventTrigger::select)
      .Field("deselect", &EventTrigger::deselect)
      .Field("submit", &EventTrigger::submit)
      .Field("cancel", &EventTrigger::cancel);
}

namespace detail {
// Components other than an EventTrigger pass unconditionally; a trigger decides through
// TakesDrags.
bool AcceptsDrag(Component* c) {
  auto* trigger = dynamic_cast<EventTrigger*>(c);
  return !trigger || trigger->TakesDrags();
}
}  // namespace detail

namespace {

Vec2 Center(const Rect& r) {
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// The track a slider or scroll bar handle moves in: the handle's parent, else the control.
RectTransform* Track(const Component& control, RectTransform* handle, RectTransform* fill = nullptr) {
  // The handle is tried before the fill, and a part whose parent has no RectTransform is passed
  // over, so the control's own rectangle is the last resort.
  for (RectTransform* part : {handle, fill}) {
    if (!part) continue;
    if (Transform* p = part->transform->Parent())
      if (auto* rt = p->gameObject->GetComponent<RectTransform>()) return rt;
  }
  return control.GetComponent<RectTransform>();
}

// A point of the pointer along a track, 0 at its left (or bottom) edge and 1 at the other.
bool TrackPosition(RectTransform* track, const PointerEventData& e, bool horizontal, float& t,
                   Vec2* local = nullptr) {
  if (!track) return false;
  Vec2 p;
  if (!track->ScreenToLocal(e.position, p)) return false;
  UiFrame f = track->Frame();
  if (local) *local = p;
  float len = horizontal ? f.local.width : f.local.height;
  // Callers divide by this length after a true result, so a track without extent has to fail here.
  if (len <= 0) return false;
  // The result is not clamped, so a pointer beyond the track gives less than 0 or more than 1. On
  // a track 200 wide with a centred pivot, f.local.x is -100 and a pointer at 50 gives 150 / 200 =
  // 0.75.
  t = horizontal ? (p.x - f.local.x) / len : (p.y - f.local.y) / len;
  return true;
}

bool Reversed(SliderDirection d) {
  return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

}  // namespace

// ---- Selectable

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // The walk starts at the control's own object and runs to the top of the hierarchy, so one
  // enabled group with interactable off anywhere above is enough to disable the control.
  for (Transform* t = transform; t; t = t->Parent())
    for (auto* g : t->gameObject->GetComponents<CanvasGroup>())
      if (g->Enabled() && !g->interactable) return false;
  return true;
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::Current()) es->SetSelected(gameObject);
}

bool Selectable::IsSelected() const {
  EventSystem* es = EventSystem::Current();
  return es && es->Selected() == gameObject;
}

// The order of the tests is the priority: disabled hides a press, a press hides selection, and
// selection hides hovering.
SelectionState Selectable::CurrentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // Dragging the pointer off a held control drops the pressed look, and moving back restores it,
  // because both flags are needed. A running flash counts as a press without any pointer.
  if ((pointerDown_ && pointerInside_) || Time::unscaledTime < flashUntil_) return SelectionState::Pressed;
  if (IsSelected()) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyState() {
  Graphic* g = targetGraphic;
  if (!g) g = targetGraphic = GetComponent<Graphic>();  // added after the control in code
  if (!g || transition != Transition::ColorTint) return;
  Color c = normalColor;
  switch (CurrentState()) {
    case SelectionState::Highlighted:
      c = highlightedColor;
      break;
    case SelectionState::Pressed:
      c = pressedColor;
      break;
    case SelectionState::Selected:
      c = selectedColor;
      break;
    case SelectionState::Disabled:
      c = disabledColor;
      break;
    case SelectionState::Normal:
      break;
  }
  g->tint = c * colorMultiplier;
  // Alpha is set separately and capped at 1, so a colorMultiplier above 1 can brighten the tint
  // without pushing opacity past full.
  g->tint.a = std::min(1.0f, c.a * colorMultiplier);
}

// A submit has no pointer held down, so CurrentState is made to report Pressed for a tenth of a
// second. The clock is the unscaled one, which CurrentState compares against too; the two must
// stay the same.
void Selectable::Flash() {
  flashUntil_ = Time::unscaledTime + 0.1;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  if (EventSystem* es = EventSystem::Current()) es->Register(this);
}

void Selectable::OnDisable() {
  // The flags are cleared here because the matching exit or up event may not reach a disabled
  // control, which would otherwise come back looking pressed.
  pointerInside_ = pointerDown_ = false;
  if (Graphic* g = targetGraphic) g->tint = Color::White();
  if (EventSystem* es = EventSystem::Current()) {
    es->Unregister(this);
    // Selection is given up only if this object holds it, so disabling one control leaves the
    // selection of another alone.
    if (es->Selected() == gameObject) es->SetSelected(static_cast<GameObject*>(nullptr));
  }
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
}
void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  // The pressed look needs both flags, so a press counts as inside even when no enter event came
  // before it.
  pointerInside_ = true;
  if (navigation != NavigationMode::None) Select();
}
void Selectable::OnPointerUp(PointerEventData&) {
  // There is no interactable test here: a control disabled in the middle of a press must still let
  // go of it.
  pointerDown_ = false;
}
void Selectable::OnSelect(BaseEventData&) {}
void Selectable::OnDeselect(BaseEventData&) {}

// Picks the best neighbour for a move by scoring the centres of the other registered controls,
// measured in canvas units where y points up. Returns null when nothing suitable lies ahead.
// Controls with navigation None or not interactable are not offered as targets.
Selectable* Selectable::FindSelectable(Vec2 dir) const {
  dir = dir.Normalized();
  RectTransform* rt = GetComponent<RectTransform>();
  EventSystem* es = EventSystem::Current();
  if (!rt || !es) return nullptr;
  Rect own = rt->CanvasRect();
  // From the edge facing the direction, so a wide neighbour beside it is not skipped.
  Vec2 from = Center(own) + Vec2{dir.x * own.width * 0.5f, dir.y * own.height * 0.5f};
  Selectable* best = nullptr;
  float bestScore = 0;
  es->ForEachSelectable([&](Selectable* s) {
    if (s == this || s->navigation == NavigationMode::None || !s->IsInteractable()) return;
    RectTransform* srt = s->GetComponent<RectTransform>();
    if (!srt) return;
    Vec2 v = Center(srt->CanvasRect()) - from;
    float dot = Vec2::Dot(dir, v);
    // Zero or less means the centre lies beside or behind the starting edge, not ahead of it.
    if (dot <= 0) return;
    // Favours what lies straight ahead and near.
    float score = dot / std::max(v.SqrMagnitude(), 1e-6f);
    // The score is the cosine of the angle divided by the distance. Moving right, a centre at 100,
    // 0 scores 100 / 10000 = 0.01 and one at 100, 100 scores 100 / 20000 = 0.005, so the first
    // wins. On a tie the control visited first stays.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  });
  return best;
}

Selectable* Selectable::FindSelectableOnUp() const {
  // Explicit navigation returns the assigned control even when it is null, so an unset link means
  // no move and not a search. The other three directions follow the same pattern.
  if (navigation == NavigationMode::Explicit) return selectOnUp;
  if (navigation == NavigationMode::Vertical || navigation == NavigationMode::Automatic)
    return FindSelectable({0, 1});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
  if (navigation == NavigationMode::Explicit) return selectOnDown;
  if (navigation == NavigationMode::Vertical || navigation == NavigationMode::Automatic)
    return FindSelectable({0, -1});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnLeft() const {
  if (navigation == NavigationMode::Explicit) return selectOnLeft;
  if (navigation == NavigationMode::Horizontal || navigation == NavigationMode::Automatic)
    return FindSelectable({-1, 0});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
  if (navigation == NavigationMode::Explicit) return selectOnRight;
  if (navigation == NavigationMode::Horizontal || navigation == NavigationMode::Automatic)
    return FindSelectable({1, 0});
  return nullptr;
}

void Selectable::Navigate(AxisEventData& e, Selectable* next) {
  // The event is used up only when focus really moves; with no active target it stays unused.
  if (next && next->IsActiveAndEnabled()) {
    e.Use();
    next->Select();
  }
}

void Selectable::OnMove(AxisEventData& e) {
  switch (e.moveDir) {
    case MoveDirection::Up:
      Navigate(e, FindSelectableOnUp());
      break;
    case MoveDirection::Down:
      Navigate(e, FindSelectableOnDown());
      break;
    case MoveDirection::Left:
      Navigate(e, FindSelectableOnLeft());
      break;
    case MoveDirection::Right:
      Navigate(e, FindSelectableOnRight());
      break;
    case MoveDirection::None:
      break;
  }
}

// ---- Button

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  // Press repeats this test, but without it here a disabled button would still start a flash.
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  Flash();
  Press();
}

// ---- Toggle

void Toggle::SetIsOn(bool v) {
  Set(v, true);
}
void Toggle::SetIsOnWithoutNotify(bool v) {
  Set(v, false);
}

// Shared by the notifying and silent setters. Keeps a group to one active toggle when one is
// switched on, and may refuse to switch the last one off.
void Toggle::Set(bool v, bool notify) {
  if (v == isOn) return;
  ToggleGroup* g = group;
  // The refusal applies only while this toggle is active and enabled; an inactive one can be
  // switched off even if that leaves the group with none on.
  if (!v && g && !g->allowSwitchOff && IsActiveAndEnabled()) {
    bool otherOn = false;
    for (Toggle* t : FindObjectsOfType<Toggle>())
      if (t != this && t->group.Get() == g && t->isOn) otherOn = true;
    if (!otherOn) return;  // the group keeps one on
  }
  // This toggle is marked on before the others are switched off, so their callbacks already find
  // the new choice in place.
  isOn = v;
  UpdateVisuals();
  if (v && g) {
    for (Toggle* t : FindObjectsOfType<Toggle>())
      if (t != this && t->group.Get() == g && t->isOn) {
        // The field is written directly because Set would apply the keep-one-on rule again.
        // Callbacks therefore run in a fixed order: false from the toggles switched off, then true
        // from this one.
        t->isOn = false;
        t->UpdateVisuals();
        if (notify) t->onValueChanged.Invoke(false);
      }
  }
  if (notify) onValueChanged.Invoke(v);
}

void Toggle::UpdateVisuals() {
  if (Graphic* g = graphic) g->SetEnabled(isOn);
}

void Toggle::OnEnable() {
  // The base call registers the control with the event system; replacing it without that call
  // would drop the toggle from navigation.
  Selectable::OnEnable();
  UpdateVisuals();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) Flip();
}

void Toggle::OnSubmit(BaseEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  Flash();
  Flip();
}

// ---- Slider

float Slider::Clamp(float v) const {
  // The ends are sorted because minValue may be larger than maxValue, which makes a slider that
  // counts down.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  // Comparing after Clamp means a drag that rounds to the same value stays silent: with whole
  // numbers from 0 to 10, pointer fractions 0.31 and 0.33 both give 3 and notify once at most.
  if (v == value) return;
  value = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value);
}

float Slider::NormalizedValue() const {
  // A range without extent has no meaningful position, and the inverse interpolation would have
  // nothing to divide by.
  if (minValue == maxValue) return 0;
  return Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float n) {
  SetValue(Mathf::Lerp(minValue, maxValue, n));
}

float Slider::StepSize() const {
  // A tenth of the range, so 0 to 5 steps by 0.5. The sign is kept: from 10 down to 0 the step is
  // -1, and a move forwards still heads for maxValue.
  return wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
}

// Shows the value through anchors alone, so the parts follow when their parent is resized. At n =
// 0.3 the fill spans 0 to 0.3 of its parent, or 0.7 to 1 when reversed, and both handle anchors
// meet at 0.3 or 0.7, which leaves the handle's length to its sizeDelta.
void Slider::UpdateVisuals() {
  float n = NormalizedValue();
  int axis = Horizontal() ? 0 : 1;
  bool rev = Reversed(direction);
  if (RectTransform* fill = fillRect) {
    Vec2 mn{0, 0}, mx{1, 1};
    if (rev) {
      (axis ? mn.y : mn.x) = 1 - n;
    } else {
      (axis ? mx.y : mx.x) = n;
    }
    fill->anchorMin = mn;
    fill->anchorMax = mx;
  }
  if (RectTransform* handle = handleRect) {
    Vec2 mn{0, 0}, mx{1, 1};
    float at = rev ? 1 - n : n;
    (axis ? mn.y : mn.x) = at;
    (axis ? mx.y : mx.x) = at;
    handle->anchorMin = mn;
    handle->anchorMax = mx;
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // A loaded value may lie outside the range; it is corrected by direct assignment, so enabling
  // raises no onValueChanged.
  value = Clamp(value);
  UpdateVisuals();
}

void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* track = Track(*this, handleRect, fillRect);
  float t = 0;
  Vec2 local;
  if (!TrackPosition(track, e, Horizontal(), t, &local)) return;
  UiFrame f = track->Frame();
  float len = Horizontal() ? f.local.width : f.local.height;
  // The grab offset is a distance, so it is divided by the track length to match t. On a track 200
  // long, a handle grabbed 10 right of its centre with the pointer at 0.5 gives 0.5 - 0.05 = 0.45.
  t -= (Horizontal() ? grabOffset_.x : grabOffset_.y) / len;
  t = Mathf::Clamp01(t);
  SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Cleared on each press, so that an offset from an earlier grab cannot shift a press on the bare
  // track.
  grabOffset_ = {};
  // Grabbing the handle keeps it under the pointer; pressing the track jumps there.
  RectTransform* handle = handleRect;
  Vec2 local;
  if (handle && handle->ScreenRect().Contains(e.position) && handle->ScreenToLocal(e.position, local)) {
    UiFrame hf = handle->Frame();
    Vec2 centre{hf.local.x + hf.local.width * 0.5f, hf.local.y + hf.local.height * 0.5f};
    grabOffset_ = local - centre;
    // Returning here leaves the value untouched until the pointer is dragged.
    return;
  }
  UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e);
}

// Moves along the slider's axis change the value and moves across it go on to navigation. With
// Explicit navigation, or when the slider cannot be used, all directions navigate.
void Slider::OnMove(AxisEventData& e) {
  if (!IsActiveAndEnabled() || !IsInteractable()) {
    Selectable::OnMove(e);
    return;
  }
  bool h = Horizontal();
  float sign = Reversed(direction) ? -1.0f : 1.0f;
  if (h && (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right) &&
      navigation != NavigationMode::Explicit) {
    SetValue(value + (e.moveDir == MoveDirection::Right ? 1 : -1) * sign * StepSize());
    // The event is used even when the value is already at its end, so focus does not slip to a
    // neighbour there.
    e.Use();
    return;
  }
  if (!h && (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down) &&
      navigation != NavigationMode::Explicit) {
    SetValue(value + (e.moveDir == MoveDirection::Up ? 1 : -1) * sign * StepSize());
    e.Use();
    return;
  }
  Selectable::OnMove(e);
}

// ---- Scrollbar

void Scrollbar::SetValue(float v) {
  Set(v, true);
}
void Scrollbar::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Scrollbar::Set(float v, bool notify) {
  v = Mathf::Clamp01(v);
  // Snaps to evenly spaced stops that include both ends: with 5 steps, 0.6 * 4 = 2.4 rounds to 2
  // and gives 0.5. One step or none leaves the value continuous, and also avoids dividing by zero.
  if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
  if (v == value) return;
  value = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value);
}

// Size is the handle's share of the track. Changing it raises no event, since the value stays the
// same.
void Scrollbar::SetSize(float s) {
  s = Mathf::Clamp01(s);
  if (s == size) return;
  size = s;
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect;
  if (!handle) return;
  int axis = Horizontal() ? 0 : 1;
  // The handle's start edge travels only the part of the track the handle does not cover. With
  // value 0.5 and size 0.2 it runs from 0.4 to 0.6; reversed at value 0 it starts at 1 - 0.2 - 0 =
  // 0.8.
  float start = value * (1 - size);
  if (Reversed(direction)) start = 1 - size - start;
  Vec2 mn{0, 0}, mx{1, 1};
  (axis ? mn.y : mn.x) = start;
  (axis ? mx.y : mx.x) = start + size;
  handle->anchorMin = mn;
  handle->anchorMax = mx;
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
  RectTransform* track = Track(*this, handleRect);
  float t = 0;
  Vec2 local;
  if (!TrackPosition(track, e, Horizontal(), t, &local)) return;
  UiFrame f = track->Frame();
  float len = Horizontal() ? f.local.width : f.local.height;
  // The room the handle has to move. On a track 200 long with size 0.25 this is 150, and a pointer
  // at the middle with no grab offset gives (100 - 25) / 150 = 0.5 below.
  float free = len * (1 - size);
  // A handle that fills the track cannot move, so the value is left alone.
  if (free <= 0) return;
  // Where the handle's start edge should be, from the pointer and where it was grabbed.
  float startEdge = (t * len - grabOffset_ - len * size * 0.5f) / free;
  startEdge = Mathf::Clamp01(startEdge);
  SetValue(Reversed(direction) ? 1 - startEdge : startEdge);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  grabOffset_ = 0;
  RectTransform* handle = handleRect;
  Vec2 local;
  if (handle && handle->ScreenRect().Contains(e.position) && handle->ScreenToLocal(e.position, local)) {
    UiFrame hf = handle->Frame();
    // Only the distance along the bar's axis matters, from the handle's centre to the pointer;
    // UpdateDrag subtracts it so the handle does not jump when grabbed.
    grabOffset_ = Horizontal() ? local.x - (hf.local.x + hf.local.width * 0.5f)
                               : local.y - (hf.local.y + hf.local.height * 0.5f);
    return;
  }
  UpdateDrag(e);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData&) {}
void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e);
}

void Scrollbar::OnMove(AxisEventData& e) {
  if (!IsActiveAndEnabled() || !IsInteractable() || navigation == NavigationMode::Explicit) {
    Selectable::OnMove(e);
    return;
  }
  // With steps, one move is exactly one stop, such as 0.25 for 5 steps; a smaller move could be
  // rounded back to the same stop and never get anywhere.
  float step = numberOfSteps > 1 ? 1.0f / static_cast<float>(numberOfSteps - 1) : 0.1f;
  float sign = Reversed(direction) ? -1.0f : 1.0f;
  if (Horizontal() && (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right)) {
    SetValue(value + (e.moveDir == MoveDirection::Right ? 1 : -1) * sign * step);
    e.Use();
    return;
  }
  if (!Horizontal() && (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down)) {
    SetValue(value + (e.moveDir == MoveDirection::Up ? 1 : -1) * sign * step);
    e.Use();
    return;
  }
  Selectable::OnMove(e);
}

// ---- ScrollRect

namespace {

// How far a drag past an edge shows: less and less the farther it goes, never a whole view.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // At 100 units past the edge of a view 100 long, 1 - 1 / 1.55 is about 0.35, so some 35 units
  // show. The sign of the input is kept.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         Mathf::Sign(overStretching);
}

}  // namespace

RectTransform* ScrollRect::View() const {
  RectTransform* v = viewport;
  return v ? v : GetComponent<RectTransform>();
}

// Frames are compared in canvas units but anchoredPosition is in the parent's own units. Dividing
// by this scale converts between them: under a parent scaled by 2, a canvas move of 10 is an
// anchored move of 5. A zero scale becomes 1 to keep those divisions defined.
Vec2 ScrollRect::ParentScale() const {
  RectTransform* c = content;
  if (!c || !c->transform->Parent()) return {1, 1};
  UiFrame f = FrameOf(c->transform->Parent()->gameObject);
  return {f.scale.x != 0 ? f.scale.x : 1, f.scale.y != 0 ? f.scale.y : 1};
}

// The move that brings the content, shifted by `delta`, back within the view (canvas units).
Vec2 ScrollRect::Offset(Vec2 delta) const {
  RectTransform* c = content;
  RectTransform* v = View();
  if (!c || !v) return {};
  Rect cr = c->CanvasRect();
  Rect vr = v->CanvasRect();
  Vec2 out;
  float cMin[2] = {cr.x + delta.x, cr.y + delta.y};
  float cSize[2] = {cr.width, cr.height};
  float vMin[2] = {vr.x, vr.y};
  float vSize[2] = {vr.width, vr.height};
  float pivot[2] = {c->pivot.x, c->pivot.y};
  bool axes[2] = {horizontal, vertical};
  // Each enabled axis closes a gap at the near edge or at the far edge. For a view from 0 to 100,
  // content from 20 to 320 gives -20, content from -250 to 50 gives 50, and content covering the
  // view gives 0.
  for (int a = 0; a < 2; ++a) {
    if (!axes[a]) continue;
    float mn = cMin[a], mx = cMin[a] + cSize[a];
    // Content smaller than the view rests where its pivot puts it.
    if (cSize[a] < vSize[a]) {
      // Short content is treated as if it filled the view, with the spare room split by its pivot.
      // Content 40 tall in a view of 100 with pivot y 1 gets all 60 added below, so it rests
      // against the top.
      float extra = vSize[a] - cSize[a];
      mn -= extra * pivot[a];
      mx += extra * (1 - pivot[a]);
    }
    float o = 0;
    if (mn > vMin[a])
      o = vMin[a] - mn;
    else if (mx < vMin[a] + vSize[a])
      o = vMin[a] + vSize[a] - mx;
    (a ? out.y : out.x) = o;
  }
  return out;
}

Vec2 ScrollRect::Overshoot() const {
  return Offset({});
}

void ScrollRect::SetContentPosition(Vec2 anchored) {
  RectTransform* c = content;
  if (!c) return;
  // An axis that does not scroll keeps its present position, whatever the caller worked out.
  if (!horizontal) anchored.x = c->anchoredPosition.x;
  if (!vertical) anchored.y = c->anchoredPosition.y;
  c->anchoredPosition = anchored;
}

// Gives 0 when the content's left or bottom edge meets the view's and 1 when the opposite edges
// meet. Overshoot is not clamped away, so values outside that range occur during elastic movement.
Vec2 ScrollRect::NormalizedPosition() const {
  RectTransform* c = content;
  RectTransform* v = View();
  if (!c || !v) return {};
  Rect cr = c->CanvasRect();
  Rect vr = v->CanvasRect();
  auto axis = [](float cMin, float cSize, float vMin, float vSize) {
    float free = cSize - vSize;
    // Content as long as the view has no travel to divide by, so the answer is just which side it
    // is shifted to.
    if (std::fabs(free) < 1e-4f) return vMin > cMin ? 1.0f : 0.0f;
    return (vMin - cMin) / free;
  };
  return {axis(cr.x, cr.width, vr.x, vr.width), axis(cr.y, cr.height, vr.y, vr.height)};
}

void ScrollRect::SetNormalizedAxis(int a, float value) {
  RectTransform* c = content;
  RectTransform* v = View();
  if (!c || !v) return;
  Rect cr = c->CanvasRect();
  Rect vr = v->CanvasRect();
  float cMin = a ? cr.y : cr.x, cSize = a ? cr.height : cr.width;
  float vMin = a ? vr.y : vr.x, vSize = a ? vr.height : vr.width;
  // The inverse of NormalizedPosition: with content 300, a view of 100 starting at 0 and value
  // 0.25, the content's edge belongs at -50. Only the difference from its present edge is then
  // applied, converted to the parent's units.
  float target = vMin - value * (cSize - vSize);
  Vec2 k = ParentScale();
  Vec2 p = c->anchoredPosition;
  if (a)
    p.y += (target - cMin) / k.y;
  else
    p.x += (target - cMin) / k.x;
  // Written directly and not through SetContentPosition, so code can place the content even on an
  // axis the player cannot scroll. The velocity of that axis is cleared next, or the glide would
  // carry it away again.
  c->anchoredPosition = p;
  if (a)
    velocity.y = 0;
  else
    velocity.x = 0;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalizedAxis(0, p.x);
  SetNormalizedAxis(1, p.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  SetNormalizedAxis(0, v);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
  SetNormalizedAxis(1, v);
}

void ScrollRect::OnEnable() {
  dragging_ = false;
  if (RectTransform* c = content) prevPosition_ = c->anchoredPosition;
  // Bar values run from 0 to 1, so -1 marks that no value has been synced yet. LateUpdate then
  // ignores the bars until SyncScrollbars has set them from the content.
  lastBarValue_[0] = lastBarValue_[1] = -1;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
  // A press halts a running glide without waiting for OnBeginDrag.
  velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* c = content;
  Canvas* canvas = c ? c->RootCanvas() : nullptr;
  if (!canvas) return;
  // From where the finger went down, so the content stays under it despite the drag threshold.
  pointerStart_ = canvas->ScreenToCanvas(e.pressPosition);
  contentStart_ = c->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* c = content;
  Canvas* canvas = c ? c->RootCanvas() : nullptr;
  if (!dragging_ || !canvas) return;
  Vec2 k = ParentScale();
  Vec2 d = canvas->ScreenToCanvas(e.position) - pointerStart_;
  // The position is rebuilt from the start of the drag on each event, so rounding and edge
  // corrections do not add up over time.
  Vec2 pos = contentStart_ + Vec2{d.x / k.x, d.y / k.y};
  Vec2 cur = c->anchoredPosition;
  if (!horizontal) pos.x = cur.x;
  if (!vertical) pos.y = cur.y;
  Vec2 off = Offset({(pos.x - cur.x) * k.x, (pos.y - cur.y) * k.y});
  // The full correction is applied first, which is the final answer for Clamped. Elastic then
  // gives part of it back: 20 units past an edge of a 100-unit view end up as about 9.9.
  // Unrestricted gives back all of it.
  pos += Vec2{off.x / k.x, off.y / k.y};
  if (movementType == MovementType::Elastic) {
    RectTransform* v = View();
    Rect vr = v->CanvasRect();
    if (off.x != 0) pos.x -= RubberDelta(off.x, vr.width) / k.x;
    if (off.y != 0) pos.y -= RubberDelta(off.y, vr.height) / k.y;
  } else if (movementType == MovementType::Unrestricted) {
    pos -= Vec2{off.x / k.x, off.y / k.y};
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  // The velocity gathered during the drag is kept, and LateUpdate turns it into the glide or the
  // spring back.
  dragging_ = false;
}

void ScrollRect::SyncScrollbars() {
  RectTransform* c = content;
  RectTransform* v = View();
  if (!c || !v) return;
  Rect cr = c->CanvasRect();
  Rect vr = v->CanvasRect();
  Vec2 n = NormalizedPosition();
  Scrollbar* bars[2] = {horizontalScrollbar, verticalScrollbar};
  float cs[2] = {cr.width, cr.height}, vs[2] = {vr.width, vr.height};
  for (int a = 0; a < 2; ++a) {
    Scrollbar* b = bars[a];
    if (!b) continue;
    // Content of 400 in a view of 100 gives a handle a quarter of the bar long; content without
    // extent fills the bar.
    b->SetSize(cs[a] > 0 ? Mathf::Clamp01(vs[a] / cs[a]) : 1);
    b->SetValueWithoutNotify(a ? n.y : n.x);
    // Read back from the bar because Set clamps and snaps: an overshoot of 1.05 is stored as 1.
    // Remembering 1.05 would make the next LateUpdate mistake the difference for a move by the
    // player.
    lastBarValue_[a] = b->value;
  }
}

// The order matters: bar moves are taken in first, then glide or spring moves the content, then
// the drag velocity is measured, and only then are the bars and the listeners brought up to date.
// Syncing the bars earlier would overwrite a move the player had just made.
void ScrollRect::LateUpdate() {
  RectTransform* c = content;
  if (!c) return;
  // A scroll bar moved by the player or by code moves the content.
  Scrollbar* bars[2] = {horizontalScrollbar, verticalScrollbar};
  for (int a = 0; a < 2; ++a) {
    Scrollbar* b = bars[a];
    if (b && lastBarValue_[a] >= 0 && std::fabs(b->value - lastBarValue_[a]) > 1e-6f)
      SetNormalizedAxis(a, b->value);
  }

  float dt = Time::unscaledDeltaTime;  // menus scroll while the game is paused
  Vec2 k = ParentScale();
  Vec2 off = Offset({});
  if (!dragging_ && dt > 0 && (off != Vec2{} || velocity != Vec2{})) {
    Vec2 pos = c->anchoredPosition;
    float* pv[2] = {&pos.x, &pos.y};
    float* vel[2] = {&velocity.x, &velocity.y};
    float offs[2] = {off.x / k.x, off.y / k.y};
    // Each axis either springs back to its edge, glides or stops. The glide multiplies velocity by
    // decelerationRate to the power of dt, so the slowing does not depend on the frame rate: a
    // rate of 0.25 leaves a quarter after one second, however many frames that took.
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offs[a] != 0) {
        float speed = *vel[a];
        // Keeps the smoothing time above zero when elasticity is set to 0.
        float smooth = std::max(elasticity, 1e-3f);
        *pv[a] = Mathf::SmoothDamp(*pv[a], *pv[a] + offs[a], speed, smooth, Mathf::Infinity, dt);
        // The spring and the glide both drop speeds below one unit per second, so the motion ends
        // and does not creep on.
        if (std::fabs(speed) < 1) speed = 0;
        // Close enough: settle exactly on the edge.
        if (std::fabs(offs[a]) < 0.01f) *pv[a] += offs[a];
        *vel[a] = speed;
      } else if (inertia) {
        *vel[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(*vel[a]) < 1) *vel[a] = 0;
        *pv[a] += *vel[a] * dt;
      } else {
        *vel[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      Vec2 cur = c->anchoredPosition;
      // The content has not been moved yet, so the planned move is passed as the delta, in canvas
      // units, and the correction comes back for the position it would reach.
      Vec2 o = Offset({(pos.x - cur.x) * k.x, (pos.y - cur.y) * k.y});
      pos += Vec2{o.x / k.x, o.y / k.y};
    }
    SetContentPosition(pos);
  }
  if (dragging_ && inertia && dt > 0) {
    Vec2 now = c->anchoredPosition;
    Vec2 v = (now - prevPosition_) / dt;
    // The velocity is blended over several frames, so one jerky frame does not decide the glide.
    // At a dt of 0.02 the newest sample counts for a fifth.
    velocity = Vec2::Lerp(velocity, v, dt * 10);
  }
  // Taken after this frame's moves, so the next sample measures only what happens from here on.
  prevPosition_ = c->anchoredPosition;

  SyncScrollbars();
  Vec2 n = NormalizedPosition();
  if (!haveNormalized_ || n != lastNormalized_) {
    // The first reading only sets the baseline; listeners hear of later changes, not of the
    // initial position.
    bool first = !haveNormalized_;
    lastNormalized_ = n;
    haveNormalized_ = true;
    if (!first) onValueChanged.Invoke(n);
  }
}

}  // namespace vw
