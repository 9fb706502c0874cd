/*
 * Gives the physics tests an engine of their own, short builders for bodies and boxes, and two
 * records to check against. Physics callbacks land in a PhysicsRecorder as text lines in the order
 * they arrive, and error log lines land in the fixture's errors through a listener that lives from
 * SetUp to TearDown. Tests build objects, call Steps and then read poses, calls or errors.
 */
#pragma once
// A fresh engine per test, object builders and a component that records the physics calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/physics/PhysicsModule.h"

namespace vw::test {

class PhysicsRecorder : public Behaviour {
  VW_COMPONENT(PhysicsRecorder, Behaviour)
 public:
  // One line per call: "enter Other", "stay Other", "exit Other", "hit Other", "unhit Other".
  std::vector<std::string> calls;
  // Holds the full collision behind each "hit" line, in the same order.
  std::vector<Collision2D> hits;
  int Count(const std::string& call) const;
  void OnTriggerEnter2D(Collider2D& other) override { calls.push_back("enter " + other.gameObject->name); }
  void OnTriggerStay2D(Collider2D& other) override { calls.push_back("stay " + other.gameObject->name); }
  void OnTriggerExit2D(Collider2D& other) override { calls.push_back("exit " + other.gameObject->name); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    calls.push_back("hit " + c.gameObject->name);
    hits.push_back(c);
  }
  void OnCollisionExit2D(const Collision2D& c) override { calls.push_back("unhit " + c.gameObject->name); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = Log::AddListener([this](LogLevel level, std::string_view m) {
      if (level == LogLevel::Error) errors.emplace_back(m);
    });
  }
  // The listener writes to errors, which is destroyed before engine because it is declared after
  // it. Removing the listener here keeps a message logged during engine shutdown from reaching a
  // dead vector.
  void TearDown() override { Log::RemoveListener(listener_); }

  GameObject* Make(const std::string& name, Vec2 position, Transform* parent = nullptr) {
    GameObject* go = engine.CreateGameObject(name, parent);
    // Set after parenting and in world space, so a child lands at the given point wherever its
    // parent is.
    go->transform->SetPosition({position.x, position.y, 0});
    return go;
  }
  Rigidbody2D* Body(GameObject* go, RigidbodyType2D type, float gravityScale = 1) {
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetBodyType(type);
    rb->SetGravityScale(gravityScale);
    return rb;
  }
  BoxCollider2D* Box(GameObject* go, Vec2 size, bool trigger = false) {
    auto* c = go->AddComponent<BoxCollider2D>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return c;
  }
  PhysicsRecorder* Record(GameObject* go) { return go->AddComponent<PhysicsRecorder>(); }
  // Runs n frames of 0.02 s, which the tests count as one physics step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
  }
  // Matches part of a line, so a test need not repeat the whole message.
  bool Logged(const std::string& part) const {
    for (auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  Engine engine;
  std::vector<std::string> errors;

 private:
  int listener_ = 0;
};

}  // namespace vw::test
