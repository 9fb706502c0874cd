/*
 * Drives a whole Engine from tests through made-up input. A test may pick a surface size with
 * MakeEngine, then Load stages a JSON scene and runs its first frame; after that, events built by
 * Mouse, Touch, Key and Pad go in through Frame. Results are read from components found by path,
 * or from a UiProbe that scene bindings call.
 */
#pragma once
// A small engine with a UI scene from JSON, and helpers that make the platform events of the
// mouse, touches, keys and pads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Ui.h"

namespace vw::uitest {

// Receives bound calls in tests.
class UiProbe : public Behaviour {
  VW_COMPONENT(UiProbe, Behaviour)
 public:
  int hits = 0;
  // A sum, not a count: TakeInt(2) and then TakeInt(3) leave 5.
  int ints = 0;
  float lastFloat = -1;
  int floatCalls = 0;
  bool lastBool = false;
  int boolCalls = 0;
  std::string lastName;
  int downs = 0;
  int ups = 0;
  void Hit() { ++hits; }
  void TakeInt(int v) { ints += v; }
  void TakeFloat(float v) {
    lastFloat = v;
    ++floatCalls;
  }
  void TakeBool(bool v) {
    lastBool = v;
    ++boolCalls;
  }
  // A null button gives "(null)", which differs from the empty name of a probe never called.
  void TakeButton(Button* b) { lastName = b ? b->gameObject->name : "(null)"; }
  void Down() { ++downs; }
  void Up() { ++ups; }
};

inline PlatformEvent Mouse(PlatformEventType type, Vec2 p) {
  PlatformEvent e;
  e.type = type;
  e.x = p.x;
  e.y = p.y;
  e.button = 1;
  return e;
}
inline PlatformEvent Touch(PlatformEventType type, int finger, Vec2 p) {
  PlatformEvent e;
  e.type = type;
  // The finger number travels in the device field, which keeps simultaneous touches apart.
  e.device = finger;
  e.x = p.x;
  e.y = p.y;
  return e;
}
inline PlatformEvent Key(PlatformEventType type, const std::string& key) {
  PlatformEvent e;
  e.type = type;
  e.key = key;
  return e;
}
inline PlatformEvent Pad(PlatformEventType type, const std::string& control, float value = 0) {
  PlatformEvent e;
  e.type = type;
  e.device = 0;
  e.control = control;
  e.value = value;
  return e;
}

class UiFixture : public ::testing::Test {
 protected:
  void MakeEngine(int width = 1280, int height = 720) {
    EngineConfig c;
    c.width = width;
    c.height = height;
    engine_ = std::make_unique<Engine>(c);
  }
  // Builds {"objects": [...]} and runs one frame so every component has started.
  void Load(const std::string& json) {
    // The default size applies only if the test has not made an engine already.
    if (!engine_) MakeEngine();
    SceneBuilder b("test");
    for (GameObject* r : b.BuildScene(Json::parse(json))) engine_->CommitStaged(r, nullptr);
    Frame();
  }
  // A fixed step makes timed behaviour repeatable: 60 frames are one second.
  void Frame(std::vector<PlatformEvent> events = {}) { engine_->RunFrame(1.0 / 60, events); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  GameObject* Obj(const std::string& path) {
    // A missing object fails the test but does not stop it, and null is returned.
    GameObject* g = GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  template <typename T>
  T* Get(const std::string& path) {
    GameObject* g = Obj(path);
    T* c = g ? g->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  // The path must exist, since the result of Get is used unchecked.
  Vec2 Centre(const std::string& path) { return Get<RectTransform>(path)->ScreenCenter(); }
  void Click(Vec2 p) {
    // Press and release fall in separate frames.
    Frame({Mouse(PlatformEventType::MouseDown, p)});
    Frame({Mouse(PlatformEventType::MouseUp, p)});
  }
  EventSystem& Events() { return *EventSystem::Current(); }

  std::unique_ptr<Engine> engine_;
};

}  // namespace vw::uitest
