/*
 * Turns each frame's platform events into handler calls on UI objects, and draws the canvases.
 * UiModule owns the EventSystem and drives it: BeginFrame sets the frame number and screen size,
 * ProcessEvents routes pointers, keys and pads, LateUpdate settles the controls, and an overlay
 * callback draws. Hit tests and drawing share the list made by Walk; DrawUi reads it forwards and
 * RaycastAll backwards, so what is drawn last is hit first. Press, hover and drag state stays in
 * pointers_ between events, and held directions stay in held_. BeginFrame must come before
 * ProcessEvents, because Submit and Cancel record the frame number it sets.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/render/RenderDevice.h"

namespace vw {

namespace {

GameObject* ParentObject(const GameObject* go) {
  Transform* p = go->transform->Parent();
  return p ? p->gameObject : nullptr;
}

// A negative size is turned round to cover the same area: {10, 0, -4, 2} becomes {6, 0, 4, 2}.
// Intersect and Inside compare against XMax and YMax, so they need rectangles in this form.
Rect Normalized(const Rect& r) {
  float x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
  float y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not meet give size zero, not a negative one: x from 0 to 4 against x from 6
// to 9 gives x0 = 6 and width max(0, 4 - 6) = 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Inclusive, so a click exactly on a control's edge (a 1-pixel-wide touch area) still lands.
bool Inside(const Rect& r, Vec2 p) {
  return p.x >= r.x && p.x <= r.XMax() && p.y >= r.y && p.y <= r.YMax();
}

// Depth first, an object before its children and the children in order, which is the drawing
// order. clip, clipped and blocks are passed by value, so a change made here reaches the objects
// below and not the siblings. An inactive object drops its whole subtree. Once a group sets blocks
// to false, nothing deeper sets it back.
void Walk(GameObject* go, Canvas* canvas, bool clipped, Rect clip, bool blocks,
          std::vector<UiDrawItem>& out) {
  if (!go->ActiveInHierarchy()) return;
  // Straight over the components: the list is walked every frame and must not allocate.
  for (const auto& c : go->Components())
    if (c->Type().IsA(CanvasGroup::StaticType()))
      if (auto* g = static_cast<CanvasGroup*>(c.get()); g->Enabled() && !g->blocksRaycasts) blocks = false;
  // A second pass, so that a CanvasGroup on this same object counts for its graphics wherever it
  // stands among the components.
  for (const auto& c : go->Components())
    if (c->Type().IsA(Graphic::StaticType()))
      if (auto* g = static_cast<Graphic*>(c.get()); g->Enabled())
        out.push_back({g, canvas, clipped, clip, blocks});
  // Comes after this object's own graphics are listed, so a mask cuts its descendants but not
  // itself. Nested masks narrow each other through Intersect.
  if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->Enabled()) {
    Rect r = Normalized(FrameOf(go).CanvasRect());
    clip = clipped ? Intersect(clip, r) : r;
    clipped = true;
  }
  for (Transform* child : go->transform->Children())
    Walk(child->gameObject, canvas, clipped, clip, blocks, out);
}

// Takes keyboard names and pad control names alike. None means the name is no direction, and
// ProcessEvents then tries the submit and cancel lists.
MoveDirection KeyDirection(const std::string& key) {
  if (key == "upArrow" || key == "dpad/up") return MoveDirection::Up;
  if (key == "downArrow" || key == "dpad/down") return MoveDirection::Down;
  if (key == "leftArrow" || key == "dpad/left") return MoveDirection::Left;
  if (key == "rightArrow" || key == "dpad/right") return MoveDirection::Right;
  return MoveDirection::None;
}

bool Listed(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

Vec2 DirectionVector(MoveDirection d) {
  switch (d) {
    case MoveDirection::Up:
      return {0, 1};
    case MoveDirection::Down:
      return {0, -1};
    case MoveDirection::Left:
      return {-1, 0};
    case MoveDirection::Right:
      return {1, 0};
    case MoveDirection::None:
      break;
  }
  return {};
}

// The lists are the caller's, kept from frame to frame so that drawing does not allocate.
void DrawUi(RenderDevice& device, EventSystem& es, std::vector<Canvas*>& canvases,
            std::vector<UiDrawItem>& items) {
  es.RootCanvases(canvases);
  for (Canvas* canvas : canvases) {
    // Remembers whether the device holds a clip, so a run of unclipped graphics does not reset it
    // each time.
    bool clipOn = false;
    es.DrawList(*canvas, items);
    for (const UiDrawItem& item : items) {
      if (item.clipped) {
        Rect clip = canvas->CanvasRectToScreen(item.clip);
        if (clip.width <= 0 || clip.height <= 0) continue;  // wholly masked
        device.SetClip(clip);
        clipOn = true;
      } else if (clipOn) {
        device.SetClip({});
        clipOn = false;
      }
      item.graphic->Draw(device, *canvas);
    }
    // The next canvas starts with clipOn false and would not clear a clip left over from this one.
    if (clipOn) device.SetClip({});
  }
}

// The engine's UI: reads the frame's events in step 1, settles control visuals after
// LateUpdate, and draws the canvases as an overlay over the world.
class UiModule : public EngineModule {
 public:
  EventSystem events;

  void OnEngineStart() override {
    const EngineConfig& c = Engine::Get().Config();
    events.SetScreenSize({static_cast<float>(c.width), static_cast<float>(c.height)});
    AttachOverlay();
  }
  void OnFrameBegin(const std::vector<PlatformEvent>& evs) override {
    AttachOverlay();
    events.BeginFrame(UiScreenSize());
    events.ProcessEvents(evs);
  }
  void OnLateUpdate() override { events.LateUpdate(); }
  void OnRender() override { AttachOverlay(); }
  void OnEngineStop() override {
    // The stored pointer is compared first and followed only if it is still the current device,
    // since a replaced device may be gone. The overlay must go because its callback captures this
    // module.
    if (overlayDevice_ && RenderDevice::Get() == overlayDevice_) overlayDevice_->RemoveOverlay(overlayId_);
    overlayDevice_ = nullptr;
  }

 private:
  // Called at start, at each frame's beginning and at render, so a device that appears late or
  // replaces another gets the overlay. With the same device it returns at once; otherwise the UI
  // would be drawn several times over.
  void AttachOverlay() {
    RenderDevice* d = RenderDevice::Get();
    if (!d || d == overlayDevice_) return;
    overlayDevice_ = d;
    overlayId_ = d->AddOverlay(100, [this] {
      if (RenderDevice* dev = RenderDevice::Get()) DrawUi(*dev, events, canvases_, items_);
    });
  }
  std::vector<Canvas*> canvases_;
  std::vector<UiDrawItem> items_;
  RenderDevice* overlayDevice_ = nullptr;
  int overlayId_ = -1;
};

}  // namespace

VW_REGISTER_MODULE(UiModule, 30)

EventSystem* EventSystem::Current() {
  // Null without an engine or without the module, so callers check the result. Otherwise it points
  // into the module and must not outlive it.
  if (!Engine::Exists()) return nullptr;
  auto* m = Engine::Get().GetModule<UiModule>();
  return m ? &m->events : nullptr;
}

// ---- registry

void EventSystem::Register(Canvas* c) {
  // A canvas registered twice is kept once; a second entry would make RootCanvases return it twice
  // and draw it twice.
  for (auto& r : canvases_)
    if (r.Get() == c) return;
  canvases_.push_back(c);
}
void EventSystem::Unregister(Canvas* c) {
  // Also sweeps out references whose canvas no longer exists, so dead entries do not pile up.
  std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.Get() == c; });
}
void EventSystem::Register(Selectable* s) {
  for (auto& r : selectables_)
    if (r.Get() == s) return;
  selectables_.push_back(s);
}
void EventSystem::Unregister(Selectable* s) {
  std::erase_if(selectables_, [&](const Ref<Selectable>& r) { return !r || r.Get() == s; });
}

std::vector<Canvas*> EventSystem::RootCanvases() const {
  std::vector<Canvas*> out;
  RootCanvases(out);
  return out;
}

void EventSystem::RootCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  for (auto& r : canvases_)
    if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled() && c->IsRoot()) out.push_back(c);
  // Stable by sort order, in place (a stable sort would take a buffer every frame): there are few.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->sortOrder < out[j - 1]->sortOrder; --j) std::swap(out[j], out[j - 1]);
}

std::vector<UiDrawItem> EventSystem::DrawList(Canvas& canvas) const {
  std::vector<UiDrawItem> out;
  DrawList(canvas, out);
  return out;
}

// Walks the hierarchy anew on each call, so a hit test in the middle of event handling sees
// objects that an earlier handler switched on or off.
void EventSystem::DrawList(Canvas& canvas, std::vector<UiDrawItem>& out) const {
  out.clear();
  Walk(canvas.gameObject, &canvas, false, {}, true, out);
}

std::vector<Selectable*> EventSystem::Selectables() const {
  std::vector<Selectable*> out;
  for (auto& r : selectables_)
    if (Selectable* s = r.Get(); s && s->IsActiveAndEnabled()) out.push_back(s);
  return out;
}

// ---- hit tests

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screen) const {
  std::vector<Graphic*> hits;
  auto canvases = RootCanvases();
  // Backwards through the canvases and then through each list, which puts the front-most graphic
  // at the head of the result.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    // Clips and graphic rectangles are in canvas units, so the point is converted once per canvas,
    // each having its own scale.
    Vec2 p = canvas->ScreenToCanvas(screen);
    auto list = DrawList(*canvas);
    for (auto g = list.rbegin(); g != list.rend(); ++g) {
      // A graphic skipped here does not stop the search; the touch falls through to whatever lies
      // behind it.
      if (!g->graphic->raycastTarget || !g->blocksRaycasts) continue;
      if (g->clipped && !Inside(g->clip, p)) continue;
      RectTransform* rt = g->graphic->GetRect();
      if (!rt || !Inside(Normalized(rt->CanvasRect()), p)) continue;
      hits.push_back(g->graphic);
    }
  }
  return hits;
}

Graphic* EventSystem::Raycast(Vec2 screen) const {
  auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front();
}

GameObject* EventSystem::HitObject(Vec2 screen) const {
  Graphic* g = Raycast(screen);
  return g ? g->gameObject : nullptr;
}

// Hit-tests the last known position again rather than reading pointerEnter, so UI that moved under
// a resting pointer counts. An unknown pointer gives false.
bool EventSystem::IsPointerOverUi(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && HitObject(it->second.position) != nullptr;
}

// The address is good until the entry is erased, which for a finger happens when it lifts, so
// callers should not keep it.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

// ---- selection

void EventSystem::SetSelected(GameObject* go) {
  if (selected_.Get() == go) return;
  GameObject* old = selected_.Get();
  // Switched before the handlers run, so a handler calling Selected() sees the new object, and a
  // nested SetSelected starts from the current state.
  selected_ = go;
  BaseEventData e;
  if (old) Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
  // A deselect handler may have chosen another object already.
  if (go && selected_.Get() == go) Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(e); });
}

void EventSystem::Move(MoveDirection d) {
  if (d == MoveDirection::None) return;
  GameObject* sel = Selected();
  // A selected object that has become inactive counts as no selection, or navigation would be
  // stuck on something that cannot answer.
  if (!sel || !sel->ActiveInHierarchy()) {
    // Nothing selected: the first move only picks where navigation starts.
    GameObject* first = firstSelected;
    if (first && first->ActiveInHierarchy()) {
      SetSelected(first);
      return;
    }
    Selectable* best = nullptr;
    Vec2 bestPos;
    ForEachSelectable([&](Selectable* s) {
      RectTransform* rt = s->GetComponent<RectTransform>();
      if (!rt || s->navigation == NavigationMode::None || !s->IsInteractable()) return;
      Rect r = rt->CanvasRect();
      // Centres within half a unit of height count as one row. With the best so far at (100, 300),
      // a control at (40, 299.7) is 0.3 lower, so the row is the same and its smaller x wins.
      Vec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
      // Top first, then left.
      if (!best || c.y > bestPos.y + 0.5f || (std::abs(c.y - bestPos.y) <= 0.5f && c.x < bestPos.x)) {
        best = s;
        bestPos = c;
      }
    });
    if (best) SetSelected(best->gameObject);
    return;
  }
  AxisEventData e;
  e.moveDir = d;
  e.moveVector = DirectionVector(d);
  Execute<IMoveHandler>(sel, [&](IMoveHandler& h) {
    // Several components on the object may handle moves; once one marks the event used, the rest
    // are passed over.
    if (!e.used) h.OnMove(e);
  });
}

void EventSystem::Submit() {
  // Recorded before the handlers and even with nothing selected, so SubmitThisFrame tells game
  // code about the press in both cases.
  submitFrame_ = frame_;
  BaseEventData e;
  if (GameObject* sel = Selected()) Execute<ISubmitHandler>(sel, [&](ISubmitHandler& h) { h.OnSubmit(e); });
}

void EventSystem::Cancel() {
  cancelFrame_ = frame_;
  BaseEventData e;
  if (GameObject* sel = Selected()) Execute<ICancelHandler>(sel, [&](ICancelHandler& h) { h.OnCancel(e); });
}

// Tracks each source by name, and a new direction moves at once. With a delay of 0.5, right
// pressed at 1.0 moves and is due to repeat at 1.5. Up pressed at 1.2 moves and takes over, due at
// 1.7. When up is released at 2.0, right resumes without an immediate move and is due at 2.5.
void EventSystem::HeldDirection(const std::string& source, MoveDirection d) {
  double now = Time::unscaledTime;
  if (d == MoveDirection::None) {
    held_.erase(source);
    if (repeating_ == source) {
      repeating_.clear();
      // Another direction still held takes over the repeat, after a fresh delay.
      if (!held_.empty()) {
        // held_ is ordered by source name, so this takes the first name and not the most recent
        // press.
        repeating_ = held_.begin()->first;
        nextRepeat_ = now + repeatDelay;
      }
    }
    return;
  }
  auto it = held_.find(source);
  if (it != held_.end() && it->second == d) return;  // a stick wobbling within one direction
  held_[source] = d;
  repeating_ = source;
  nextRepeat_ = now + repeatDelay;
  Move(d);
}

// ---- pointers

PointerEventData& EventSystem::PointerFor(int id) {
  // A map entry keeps its address while others are added, so the reference stays good until this
  // id is erased.
  auto [it, made] = pointers_.try_emplace(id);
  if (made) it->second.pointerId = id;
  return it->second;
}

// Tells only the objects whose state changes. Going from Panel/A to Panel/B sends exit to A and
// enter to B, while Panel is in both chains and hears nothing. Both lists run from the innermost
// object outwards, and exits come first.
void EventSystem::UpdateHover(PointerEventData& p, GameObject* hit) {
  GameObject* old = p.pointerEnter.Get();
  if (old == hit) return;
  std::vector<GameObject*> oldChain, newChain;
  for (GameObject* g = old; g; g = ParentObject(g)) oldChain.push_back(g);
  for (GameObject* g = hit; g; g = ParentObject(g)) newChain.push_back(g);
  auto contains = [](const std::vector<GameObject*>& v, GameObject* g) {
    return std::find(v.begin(), v.end(), g) != v.end();
  };
  // Held as references because a handler may destroy an object further down the list; its
  // reference then yields null, and Execute does nothing for null.
  std::vector<Ref<GameObject>> exits, enters;
  for (GameObject* g : oldChain)
    if (!contains(newChain, g)) exits.push_back(g);
  for (GameObject* g : newChain)
    if (!contains(oldChain, g)) enters.push_back(g);
  // Set before the handlers are called, so they find the new object in the event.
  p.pointerEnter = hit;
  for (auto& g : exits)
    Execute<IPointerExitHandler>(g.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(p); });
  for (auto& g : enters)
    Execute<IPointerEnterHandler>(g.Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(p); });
}

void EventSystem::PointerDown(int id, Vec2 pos) {
  // A lost release: finish the old press first.
  if (auto it = pointers_.find(id); it != pointers_.end() && it->second.pressed)
    PointerUp(id, it->second.position);
  PointerEventData& p = PointerFor(id);
  p.delta = pos - p.position;
  p.position = pos;
  p.pressPosition = pos;
  p.pressTime = Time::unscaledTime;
  p.used = false;
  GameObject* hit = HitObject(pos);
  UpdateHover(p, hit);
  p.pressed = true;
  p.dragging = false;
  p.eligibleForClick = true;
  p.rawPointerPress = hit;
  // The nearest drag handler at or above the hit, looked up separately from the press: pressing a
  // button inside a scrolling list can press the button and drag the list.
  p.pointerDrag = GetEventHandler<IDragHandler>(hit);
  GameObject* press =
      ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
  // An object that handles clicks but not presses still becomes the press, because PointerUp
  // clicks only when pointerPress matches the click handler under the release.
  if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
  p.pointerPress = press;
  if (GameObject* drag = p.pointerDrag)
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::PointerMove(int id, Vec2 pos) {
  // The mouse hovers without a press, but a finger exists only between its down and its up. An
  // entry made here for an unknown finger would have no press to end it.
  if (id != PointerEventData::kMouse && !pointers_.count(id)) return;
  PointerEventData& p = PointerFor(id);
  p.delta = pos - p.position;
  p.position = pos;
  if (!p.pressed) {
    UpdateHover(p, HitObject(pos));
    return;
  }
  UpdateHover(p, HitObject(pos));
  GameObject* drag = p.pointerDrag;
  if (!drag) return;
  // Measured from the press position, not from the last move, so slow drags count too. With a
  // threshold of 10, a press at (100, 100) starts dragging at (106, 108), since the distance is
  // exactly 10.
  if (!p.dragging && Vec2::Distance(p.pressPosition, pos) >= dragThreshold) {
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
    p.dragging = true;
    // A drag that leaves the pressed control takes the press from it: no click follows.
    if (GameObject* press = p.pointerPress; press && press != drag) {
      // The release is sent now because pointerPress is cleared below and PointerUp will then have
      // nobody to tell. If the press and the drag are the same object, it keeps its press.
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
      p.eligibleForClick = false;
      p.pointerPress = nullptr;
      p.rawPointerPress = nullptr;
    }
  }
  // The move that begins the drag also delivers the first OnDrag. pointerDrag is read again
  // because OnBeginDrag may have destroyed that object.
  if (p.dragging)
    if (GameObject* d = p.pointerDrag) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(p); });
}

void EventSystem::PointerUp(int id, Vec2 pos) {
  auto it = pointers_.find(id);
  // A release without a press does nothing, for instance a second release of the same pointer.
  if (it == pointers_.end() || !it->second.pressed) return;
  PointerEventData& p = it->second;
  // Brings hover and drag up to the release point first. This can start a drag and clear
  // pointerPress, so the press is read afterwards.
  if (p.position != pos) PointerMove(id, pos);
  GameObject* hit = HitObject(pos);
  GameObject* press = p.pointerPress;
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
  // Compares handlers, not the graphics hit: pressing a button's icon and releasing on its label
  // both lead up to the button, so it clicks.
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
  if (press && press == clickHandler && p.eligibleForClick)
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
  if (p.dragging)
    if (GameObject* d = p.pointerDrag)
      Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
  // Cleared after the up, click and end-drag calls, which therefore still see the press and drag
  // state.
  p.pressed = false;
  p.dragging = false;
  p.eligibleForClick = false;
  p.pointerPress = nullptr;
  p.rawPointerPress = nullptr;
  p.pointerDrag = nullptr;
  if (id == PointerEventData::kMouse) {
    UpdateHover(p, hit);
  } else {
    // A finger that lifts is no longer over anything.
    UpdateHover(p, nullptr);
    // p refers to this entry, so erasing it has to be the last step, after the exit calls.
    pointers_.erase(id);
  }
}

// ---- the runner's click

bool EventSystem::Click(const std::string& path) {
  GameObject* go = GameObject::Find(path);
  if (!go) {
    Log::Warning("ui: click " + path + ": no active object at that path");
    return false;
  }
  return Click(go);
}

bool EventSystem::Click(GameObject* go) {
  if (!go || !go->ActiveInHierarchy()) return false;
  const int id = PointerEventData::kScripted;
  RectTransform* rt = go->GetComponent<RectTransform>();
  Vec2 centre;
  if (rt && rt->RootCanvas()) {
    centre = rt->ScreenCenter();
    GameObject* hit = HitObject(centre);
    // A hit on something inside the control, such as its label, counts as the control. A hit
    // elsewhere means it is covered.
    if (hit && hit->transform->IsChildOf(go->transform)) {
      // Down and up share one position, so PointerUp sends no move in between and no drag begins.
      PointerDown(id, centre);
      PointerUp(id, centre);
      return true;
    }
  }
  // Covered, off screen or without a graphic that takes touches: straight to the control.
  PointerEventData p;
  // A local event that is not entered in pointers_, so this route sends no hover or drag calls.
  p.pointerId = id;
  p.position = p.pressPosition = centre;
  p.pressed = true;
  p.eligibleForClick = true;
  GameObject* press =
      ExecuteHierarchy<IPointerDownHandler>(go, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
  if (!press) press = GetEventHandler<IPointerClickHandler>(go);
  p.pointerPress = press;
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
  p.pressed = false;
  // Unlike PointerUp, this does not require the click handler to be the pressed object. The result
  // is true even if nothing handles the click.
  if (GameObject* ch = GetEventHandler<IPointerClickHandler>(go))
    Execute<IPointerClickHandler>(ch, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
  Log::Info("ui: click " + go->Path() + " delivered to the control directly");
  return true;
}

// ---- the frame

void EventSystem::BeginFrame(Vec2 screen) {
  // Kept for the whole frame; once it advances, SubmitThisFrame and CancelThisFrame turn false by
  // themselves.
  frame_ = Time::frameCount;
  if (screen.x > 0 && screen.y > 0) screen_ = screen;
}

void EventSystem::ProcessEvents(const std::vector<PlatformEvent>& events) {
  using T = PlatformEventType;
  // Set when an event in this batch gives a direction, so that the repeat at the end cannot add a
  // second move in the same frame.
  bool moved = false;
  for (const PlatformEvent& e : events) {
    Vec2 pos{e.x, e.y};
    switch (e.type) {
      case T::MouseDown:
        if (e.button == 1) PointerDown(PointerEventData::kMouse, pos);
        break;
      case T::MouseUp:
        if (e.button == 1) PointerUp(PointerEventData::kMouse, pos);
        break;
      case T::MouseMove:
        PointerMove(PointerEventData::kMouse, pos);
        break;
      case T::TouchDown:
        PointerDown(e.device, pos);
        break;
      case T::TouchMove:
        PointerMove(e.device, pos);
        break;
      case T::TouchUp:
        PointerUp(e.device, pos);
        break;
      case T::KeyDown:
        // Directions are tested first, so an arrow key that is also listed in submitKeys navigates
        // and does not submit.
        if (MoveDirection d = KeyDirection(e.key); d != MoveDirection::None) {
          HeldDirection("key:" + e.key, d);
          moved = true;
        } else if (Listed(submitKeys, e.key)) {
          Submit();
        } else if (Listed(cancelKeys, e.key)) {
          Cancel();
        }
        break;
      case T::KeyUp:
        if (KeyDirection(e.key) != MoveDirection::None) HeldDirection("key:" + e.key, MoveDirection::None);
        break;
      case T::PadButtonDown:
        if (MoveDirection d = KeyDirection(e.control); d != MoveDirection::None) {
          // The device number is part of the name, as in "pad0:dpad/up", so two pads holding the
          // same button are released separately.
          HeldDirection("pad" + std::to_string(e.device) + ":" + e.control, d);
          moved = true;
        } else if (Listed(submitButtons, e.control)) {
          Submit();
        } else if (Listed(cancelButtons, e.control)) {
          Cancel();
        }
        break;
      case T::PadButtonUp:
        if (KeyDirection(e.control) != MoveDirection::None)
          HeldDirection("pad" + std::to_string(e.device) + ":" + e.control, MoveDirection::None);
        break;
      case T::PadAxis: {
        if (e.control != "leftStick/x" && e.control != "leftStick/y") break;
        // Each event carries one axis, so the other is remembered per device to judge the stick as
        // a whole.
        Vec2& s = sticks_[e.device];
        (e.control == "leftStick/x" ? s.x : s.y) = e.value;
        MoveDirection d = MoveDirection::None;
        // The larger axis decides: with a threshold of 0.5, x = 0.7 and y = 0.6 give Right. Equal
        // axes go to the vertical.
        if (std::max(std::abs(s.x), std::abs(s.y)) >= stickThreshold) {
          if (std::abs(s.x) > std::abs(s.y))
            d = s.x > 0 ? MoveDirection::Right : MoveDirection::Left;
          else
            d = s.y > 0 ? MoveDirection::Up : MoveDirection::Down;
        }
        std::string source = "stick" + std::to_string(e.device);
        auto it = held_.find(source);
        // Passes on changes only. If a small wobble in the held direction set moved, a trembling
        // stick would hold back its own repeat.
        if (d != (it == held_.end() ? MoveDirection::None : it->second)) {
          HeldDirection(source, d);
          moved = moved || d != MoveDirection::None;
        }
        break;
      }
      case T::PadRemoved: {
        // The colon ends the number, so removing pad 1 does not also match "pad10:".
        std::string prefix = "pad" + std::to_string(e.device) + ":";
        // Names are gathered first because HeldDirection erases from held_, which must not happen
        // while the loop walks it.
        std::vector<std::string> gone;
        for (auto& [src, d] : held_)
          if (src.rfind(prefix, 0) == 0 || src == "stick" + std::to_string(e.device)) gone.push_back(src);
        for (auto& src : gone) HeldDirection(src, MoveDirection::None);
        sticks_.erase(e.device);
        break;
      }
      case T::FocusLost: {
        // Keys released while away never arrive.
        std::vector<std::string> gone;
        for (auto& [src, d] : held_) gone.push_back(src);
        // Each release may hand the repeat to another held source; after the last one held_ is
        // empty and nothing repeats.
        for (auto& src : gone) HeldDirection(src, MoveDirection::None);
        break;
      }
      case T::WindowResized:
        if (!RenderDevice::Get() && e.x > 0 && e.y > 0) screen_ = pos;
        break;
      case T::Command:
        if (e.control == "click") Click(e.text);
        break;
      default:
        break;
    }
  }
  // A held direction repeats, first after the delay and then at the rate.
  if (!moved && !repeating_.empty()) {
    auto it = held_.find(repeating_);
    double now = Time::unscaledTime;
    // The tiny margin allows for rounding, so a repeat due exactly now is not put off by a frame.
    if (it != held_.end() && now + 1e-9 >= nextRepeat_) {
      nextRepeat_ += repeatRate;
      // Catches up after a long frame with one move, not a burst. Due at 1.5 with a rate of 0.1
      // and now 2.0, the next time would be 1.6, already past, so it becomes 2.1.
      if (nextRepeat_ < now) nextRepeat_ = now + repeatRate;
      Move(it->second);
    }
  }
}

void EventSystem::LateUpdate() {
  // Every frame: the live list goes into a kept buffer rather than a new one.
  lateList_.clear();
  for (auto& r : selectables_)
    if (Selectable* s = r.Get(); s && s->IsActiveAndEnabled()) lateList_.push_back(s);
  // A separate loop over the gathered list, so a control that registers or unregisters during
  // these calls does not disturb the walk over selectables_.
  for (Selectable* s : lateList_) {
    if (auto* slider = dynamic_cast<Slider*>(s)) slider->UpdateVisuals();
    if (auto* bar = dynamic_cast<Scrollbar*>(s)) bar->UpdateVisuals();
    s->ApplyState();
  }
}

// ---- scene settings

VW_REGISTER(EventSystemSettings) {
  t.Field("firstSelected", &EventSystemSettings::firstSelected)
      .Field("selectOnStart", &EventSystemSettings::selectOnStart)
      .Field("dragThreshold", &EventSystemSettings::dragThreshold)
      .Field("repeatDelay", &EventSystemSettings::repeatDelay)
      .Field("repeatRate", &EventSystemSettings::repeatRate)
      .Field("submitKeys", &EventSystemSettings::submitKeys)
      .Field("cancelKeys", &EventSystemSettings::cancelKeys)
      .Field("submitButtons", &EventSystemSettings::submitButtons)
      .Field("cancelButtons", &EventSystemSettings::cancelButtons);
}

// Copies the values once, when enabled. Later changes to the component have no effect until it is
// enabled again, the last one enabled wins, and disabling it restores nothing.
void EventSystemSettings::OnEnable() {
  EventSystem* es = EventSystem::Current();
  if (!es) return;
  es->firstSelected = firstSelected;
  es->dragThreshold = dragThreshold;
  es->repeatDelay = repeatDelay;
  es->repeatRate = repeatRate;
  es->submitKeys = submitKeys;
  es->cancelKeys = cancelKeys;
  es->submitButtons = submitButtons;
  es->cancelButtons = cancelButtons;
}

// Replaces any selection already made, and leaves it alone when firstSelected is null or inactive.
void EventSystemSettings::Start() {
  EventSystem* es = EventSystem::Current();
  GameObject* first = firstSelected;
  if (es && selectOnStart && first && first->ActiveInHierarchy()) es->SetSelected(first);
}

}  // namespace vw
