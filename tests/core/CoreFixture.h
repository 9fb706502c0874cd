/*
 * Runs engine tests frame by frame and lets them check what happened. A test writes a scene or
 * creates objects, steps the engine with Frame, and compares the list in Calls with the order it
 * expects. Recorder fills that list, while Scripted runs a test's own code inside a lifecycle
 * call. Folders and the log listener are set up before the engine is created and removed after it
 * is destroyed.
 */
#pragma once
// A fresh engine per test, scene files written to a temporary folder, and a recorder behaviour
// that writes every lifecycle call it gets into one shared list.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"

namespace vwtest {

// The list outlives each test, so SetUp clears it; tests also clear it to look at one frame alone.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Recorder : public vw::Behaviour {
  VW_COMPONENT(Recorder, vw::Behaviour)
 public:
  // Read at each call, so calls made inside AddComponent, before a test can set a label, are
  // recorded under "r".
  std::string label = "r";
  vw::Ref<vw::GameObject> other;
  int number = 0;
  void Awake() override { Calls().push_back(label + ".Awake"); }
  void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
  void Start() override { Calls().push_back(label + ".Start"); }
  void FixedUpdate() override { Calls().push_back(label + ".FixedUpdate"); }
  void Update() override { Calls().push_back(label + ".Update"); }
  void LateUpdate() override { Calls().push_back(label + ".LateUpdate"); }
  void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
  void OnApplicationPause(bool p) override { Calls().push_back(label + (p ? ".Pause" : ".Resume")); }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    dir_ = std::filesystem::temp_directory_path() /
           ("vwcore-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    // Clears what an earlier run with the same test name and process id may have left.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    vw::Files::SetDataFolder(dir_.string());
    vw::SceneManager::AddSceneFolder(dir_.string());
    vw::SceneManager::ResetState();
    logId_ = vw::Log::AddListener([this](vw::LogLevel, std::string_view m) { log_.emplace_back(m); });
    engine_ = std::make_unique<vw::Engine>();
  }
  void TearDown() override {
    // The engine goes first, so anything logged while it shuts down still finds the listener and
    // log_ alive.
    engine_.reset();
    vw::Log::RemoveListener(logId_);
    std::filesystem::remove_all(dir_);
  }
  std::string WriteScene(const std::string& name, const std::string& json) {
    std::string path = (dir_ / (name + ".json")).string();
    EXPECT_TRUE(vw::Files::WriteTextAtomic(path, json));
    return path;
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 60.0);
  }
  std::string LogText() const {
    std::string all;
    for (auto& l : log_) all += l + "\n";
    return all;
  }
  std::filesystem::path dir_;
  std::vector<std::string> log_;
  int logId_ = 0;
  std::unique_ptr<vw::Engine> engine_;
};

}  // namespace vwtest

namespace vwtest {
// A behaviour whose calls run test code.
class Scripted : public vw::Behaviour {
  VW_COMPONENT(Scripted, vw::Behaviour)
 public:
  // Unset callbacks are skipped, since calling an empty std::function throws. Locals captured by
  // reference must outlive every call that can still come.
  std::function<void(Scripted&)> onStart, onUpdate, onFixedUpdate, onDisable, onDestroy;
  void Start() override {
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
  void FixedUpdate() override {
    if (onFixedUpdate) onFixedUpdate(*this);
  }
  void OnDisable() override {
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    if (onDestroy) onDestroy(*this);
  }
};
}  // namespace vwtest
