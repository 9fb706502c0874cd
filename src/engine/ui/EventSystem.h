#pragma once
// The UI's event system: the selected control, navigation between controls with arrow keys,
// d-pad and left stick, submit (enter, space, gamepad south) and cancel (escape, gamepad east),
// and pointer press, release, click and drag from the mouse and from every finger, hit-tested
// against the graphics that take touches, front to back. One per engine, made with it.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/PlatformEvent.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiHandlers.h"

namespace vw {

// A graphic in drawing order with the clip its masks give it (canvas units).
struct UiDrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  bool clipped = false;
  Rect clip;
  bool blocksRaycasts = true;
};

class EventSystem {
 public:
  // The running engine's event system; null without an engine.
  static EventSystem* Current();

  GameObject* Selected() const { return selected_.Get(); }
  // Sends deselect to the old selection and select to the new one; null clears it.
  void SetSelected(GameObject* go);
  void SetSelected(Component* c) { SetSelected(c ? c->gameObject : nullptr); }

  // What this frame brought (read by game code after the events are handled in step 1).
  bool SubmitThisFrame() const { return submitFrame_ == frame_; }
  bool CancelThisFrame() const { return cancelFrame_ == frame_; }

  // The front-most graphic taking touches at a screen point, and all of them front to back.
  Graphic* Raycast(Vec2 screen) const;
  std::vector<Graphic*> RaycastAll(Vec2 screen) const;
  bool IsPointerOverUi(int pointerId = PointerEventData::kMouse) const;
  const PointerEventData* Pointer(int pointerId) const;
  Vec2 ScreenSize() const { return screen_; }

  // Root canvases from back to front, and their graphics in drawing order.
  std::vector<Canvas*> RootCanvases() const;
  std::vector<UiDrawItem> DrawList(Canvas& canvas) const;
  // The same into lists the caller keeps (cleared first), for every frame's drawing.
  void RootCanvases(std::vector<Canvas*>& out) const;
  void DrawList(Canvas& canvas, std::vector<UiDrawItem>& out) const;
  std::vector<Selectable*> Selectables() const;
  // The same without a list, for loops that change nothing (navigation runs on every held move).
  template <class Visit>
  void ForEachSelectable(Visit&& visit) const {
    for (auto& r : selectables_)
      if (Selectable* s = r.Get(); s && s->IsActiveAndEnabled()) visit(s);
  }

  // The platform events of a frame: pointers, keys, pads, the runner's "click PATH".
  void ProcessEvents(const std::vector<PlatformEvent>& events);
  // As a key would: move the selection, press the selected control, cancel.
  void Move(MoveDirection direction);
  void Submit();
  void Cancel();
  // Presses a control as a click at its centre would; when something covers it or it has no
  // graphic taking touches, the press, release and click go to it directly. False when the
  // object is missing or inactive.
  bool Click(GameObject* go);
  bool Click(const std::string& path);

  // Tunables (the EventSystemSettings component sets them from a scene).
  float dragThreshold = 10;  // pixels a pointer moves before a drag begins
  float repeatDelay = 0.5f;  // seconds before a held direction repeats
  float repeatRate = 0.1f;   // seconds between repeats
  float stickThreshold = 0.5f;
  Ref<GameObject> firstSelected;  // what a first move selects when nothing is
  // Keys (control names) and pad buttons that submit and cancel.
  std::vector<std::string> submitKeys{"enter", "numpadEnter", "space"};
  std::vector<std::string> cancelKeys{"escape"};
  std::vector<std::string> submitButtons{"buttonSouth"};
  std::vector<std::string> cancelButtons{"buttonEast"};

  // Registration by the components themselves.
  void Register(Canvas* c);
  void Unregister(Canvas* c);
  void Register(Selectable* s);
  void Unregister(Selectable* s);

  // Module plumbing.
  void BeginFrame(Vec2 screen);
  void LateUpdate();
  void SetScreenSize(Vec2 s) { screen_ = s; }

 private:
  PointerEventData& PointerFor(int id);
  void PointerDown(int id, Vec2 position);
  void PointerMove(int id, Vec2 position);
  void PointerUp(int id, Vec2 position);
  void UpdateHover(PointerEventData& p, GameObject* hit);
  void HeldDirection(const std::string& source, MoveDirection d);
  GameObject* HitObject(Vec2 screen) const;

  Ref<GameObject> selected_;
  std::map<int, PointerEventData> pointers_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<Selectable>> selectables_;
  std::vector<Selectable*> lateList_;  // LateUpdate's buffer
  Vec2 screen_{1280, 720};
  int64_t frame_ = 0;
  int64_t submitFrame_ = -1;
  int64_t cancelFrame_ = -1;
  // Held navigation: every source (a key, a d-pad button, a stick) with its direction; the
  // latest pressed repeats.
  std::map<std::string, MoveDirection> held_;
  std::string repeating_;
  double nextRepeat_ = 0;
  std::map<int, Vec2> sticks_;
};

// Scene settings of the event system.
class EventSystemSettings : public Behaviour {
  VW_COMPONENT(EventSystemSettings, Behaviour)
 public:
  Ref<GameObject> firstSelected;
  bool selectOnStart = true;  // select firstSelected when the scene starts
  float dragThreshold = 10;
  float repeatDelay = 0.5f;
  float repeatRate = 0.1f;
  // A game whose jump key is space may leave it out, so jumping never presses a selected button.
  std::vector<std::string> submitKeys{"enter", "numpadEnter", "space"};
  std::vector<std::string> cancelKeys{"escape"};
  std::vector<std::string> submitButtons{"buttonSouth"};
  std::vector<std::string> cancelButtons{"buttonEast"};
  void OnEnable() override;
  void Start() override;
};

// Calls a handler interface on the first object from `start` up through its parents that has
// it (enabled components only). Returns that object, or null.
template <typename I, typename F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call);
template <typename I>
GameObject* GetEventHandler(GameObject* start);
// Calls it on the object's own components only. True when one took it.
template <typename I, typename F>
bool Execute(GameObject* go, F&& call);

namespace detail {
bool AcceptsDrag(Component* c);
}

template <typename I, typename F>
bool Execute(GameObject* go, F&& call) {
  if (!go || !go->ActiveInHierarchy()) return false;
  // Handlers are gathered first (a call may add or remove components); the first few in place,
  // since events such as a held move come every frame.
  constexpr size_t kInline = 8;
  Ref<Component> first[kInline];
  size_t count = 0;
  std::vector<Ref<Component>> more;
  for (auto& c : go->Components()) {
    if (!c->IsActiveAndEnabled() || !dynamic_cast<I*>(c.get())) continue;
    if constexpr (std::is_same_v<I, IBeginDragHandler> || std::is_same_v<I, IDragHandler> ||
                  std::is_same_v<I, IEndDragHandler> || std::is_same_v<I, IInitializePotentialDragHandler>) {
      if (!detail::AcceptsDrag(c.get())) continue;
    }
    if (count < kInline)
      first[count] = c.get();
    else
      more.push_back(c.get());
    ++count;
  }
  for (size_t i = 0; i < count; ++i)
    if (Component* c = (i < kInline ? first[i] : more[i - kInline]).Get()) call(*dynamic_cast<I*>(c));
  return count > 0;
}

template <typename I>
GameObject* GetEventHandler(GameObject* start) {
  for (GameObject* go = start; go;
       go = go->transform->Parent() ? go->transform->Parent()->gameObject : nullptr) {
    if (!go->ActiveInHierarchy()) continue;
    for (auto& c : go->Components()) {
      if (!c->IsActiveAndEnabled() || !dynamic_cast<I*>(c.get())) continue;
      if constexpr (std::is_same_v<I, IBeginDragHandler> || std::is_same_v<I, IDragHandler> ||
                    std::is_same_v<I, IEndDragHandler> ||
                    std::is_same_v<I, IInitializePotentialDragHandler>) {
        if (!detail::AcceptsDrag(c.get())) continue;
      }
      return go;
    }
  }
  return nullptr;
}

template <typename I, typename F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
  GameObject* go = GetEventHandler<I>(start);
  if (go) Execute<I>(go, call);
  return go;
}

}  // namespace vw
