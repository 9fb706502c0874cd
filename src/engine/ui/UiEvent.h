#pragma once
// Events of UI controls (a click, a changed value) and their bindings from scene files to a
// component's method by name:
//   "onClick": [{"target": 12, "component": "MainView", "method": "OnPressLevel"},
//               {"target": 7, "component": "LevelView", "method": "OnLevelPressed", "argument": 3},
//               {"target": 9, "component": "Swipe", "method": "WhichBtnClicked", "argument": {"id": 20}}]
// "component" may be left out: the first component of the target with that method is called.
// "argument" is a number, string, flag, vector or an object reference {"id": N[, "path": P]}; a
// one-argument method bound without one receives the event's own value (a slider's value, a
// toggle's state). Code adds listeners with AddListener.
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Serialization.h"

namespace vw {

struct UiBinding {
  Ref<GameObject> target;
  std::string component;
  std::string method;
  bool hasArgument = false;
  Json argument;                   // the argument when it is a plain value
  Ref<GameObject> argumentObject;  // the argument when it is an object reference
  bool argumentIsObject = false;

  // Calls the method; a gone target or a bad argument is logged, never thrown.
  void Invoke(const Json& eventValue) const;
};

void ReadUiBinding(const Json& j, UiBinding& b, LoadContext& ctx, bool eventHasValue);
Json WriteUiBinding(const UiBinding& b, DumpContext& ctx);

namespace detail {
inline Json UiEventValue() {
  return nullptr;
}
inline Json UiEventValue(float v) {
  return FloatJson(v);
}
inline Json UiEventValue(bool v) {
  return v;
}
inline Json UiEventValue(int v) {
  return v;
}
inline Json UiEventValue(Vec2 v) {
  return Json::array({FloatJson(v.x), FloatJson(v.y)});
}
}  // namespace detail

template <typename... Args>
class UiEvent {
 public:
  static_assert(sizeof...(Args) <= 1, "UI events carry at most one value");
  using Listener = std::function<void(Args...)>;

  std::vector<UiBinding> bindings;

  int AddListener(Listener fn) {
    listeners_[nextId_] = std::move(fn);
    return nextId_++;
  }
  void RemoveListener(int id) { listeners_.erase(id); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    Json value = detail::UiEventValue(args...);
    // Copies: a handler may rebind the event while it runs.
    std::vector<UiBinding> calls = bindings;
    for (const UiBinding& b : calls) b.Invoke(value);
    std::vector<Listener> fns;
    for (auto& [id, fn] : listeners_) fns.push_back(fn);
    for (auto& fn : fns) fn(args...);
  }

 private:
  std::map<int, Listener> listeners_;
  int nextId_ = 1;
};

template <typename... Args>
struct FieldCodec<UiEvent<Args...>> {
  static void Read(const Json& j, UiEvent<Args...>& v, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list of bindings, got " + DescribeJson(j));
    v.bindings.clear();
    // Sized first: the bindings' references resolve later into these very elements.
    v.bindings.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        ReadUiBinding(j[i], v.bindings[i], ctx, sizeof...(Args) > 0);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static Json Write(const UiEvent<Args...>& v, DumpContext& ctx) {
    Json out = Json::array();
    for (const UiBinding& b : v.bindings) out.push_back(WriteUiBinding(b, ctx));
    return out;
  }
};

// Object and component pointers as arguments of scene-called methods (void Pick(Button* b)),
// resolved at the moment of the call. Fields keep using Ref<T>.
template <typename T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>>> {
  static void Read(const Json& j, T*& v, LoadContext& ctx) {
    v = nullptr;
    if (j.is_null()) return;
    GameObject* go = ctx.Resolve(j);
    if constexpr (std::is_same_v<T, GameObject>) {
      v = go;
    } else {
      v = go->GetComponent<T>();
      if (!v)
        throw FieldError("expected an object with a " + T::StaticType().name + ", but " + go->name +
                         " has none");
    }
  }
  static Json Write(T* const& v, DumpContext& ctx) {
    if (!v) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
      return WriteObjectRef(v, ctx);
    else
      return WriteObjectRef(v->gameObject, ctx);
  }
};

}  // namespace vw
