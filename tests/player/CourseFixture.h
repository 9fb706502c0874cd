/*
 * Gives each test a new engine, a data folder of its own and reset game statics, then steps the
 * game at a fixed 60 frames a second. A loader has to fill girl_ and body_ before PlaceAt, X or Y
 * is used, since these work through them. Plain frames and scripted ones run on the same engine,
 * so each call starts from the state the last one left. Log messages gather from SetUp onward for
 * CountLog to search.
 */
#pragma once
// The movement test course, loaded in-process; the girl can be put at one of its spots, then a
// runner input script plays frame by frame while the test looks at her.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/InputScript.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/localization/Localization.h"
#include "engine/physics/Physics2D.h"
#include "game/flow/References.h"
#include "game/player/CharacterController2D.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerMovement.h"

namespace playertest {

class Course : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders. A
    // parameterized test has a slash in its name, which makes this a nested path, hence
    // create_directories below.
    dir_ = std::filesystem::temp_directory_path() /
           ("vwplayer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    vw::Files::SetDataFolder(dir_.string());
    vw::SceneManager::ResetState();
    vw::Localization::Reset();
    ResetGameStatics();
    // Added before the engine is built, so messages from its construction are recorded too. The
    // view is copied into a string of its own.
    logId_ = vw::Log::AddListener([this](vw::LogLevel, std::string_view m) { log_.emplace_back(m); });
    engine_ = std::make_unique<vw::Engine>();
  }
  void TearDown() override {
    // The engine goes first, while the listener can still record what its shutdown logs. The
    // listener captures this fixture, so it must be removed before the fixture dies.
    engine_.reset();
    vw::Log::RemoveListener(logId_);
    ResetGameStatics();
    // A static outlives the engine, so a test that slowed or stopped time would otherwise affect
    // the next one.
    vw::Time::timeScale = 1;
    std::filesystem::remove_all(dir_);
  }

  void Load(int buildIndex = 30) {
    ASSERT_TRUE(vw::SceneManager::LoadSceneFileNow(vw::ResolveContentPath("scenes/TestCourse.json"),
                                                   "TestCourse", buildIndex));
    girl_ = vw::GameObject::Find("Girl");
    ASSERT_NE(girl_, nullptr);
    model_ = girl_->GetComponent<PlayerModel>();
    move_ = girl_->GetComponent<PlayerMovement>();
    cc_ = girl_->GetComponent<CharacterController2D>();
    body_ = girl_->GetComponent<vw::Rigidbody2D>();
  }
  // Puts the girl at a spot of the course and lets her settle on the ground.
  void PlaceAt(const std::string& spot, int settle = 20) {
    auto* s = vw::GameObject::Find(spot);
    ASSERT_NE(s, nullptr) << spot;
    Frame();
    girl_->transform->SetPosition(s->transform->Position());
    body_->SetVelocity({0, 0});
    Frame(settle);
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 60.0, {});
  }
  // Plays a script from tests/player/scripts; `each(frame)` runs after every frame.
  void Play(const std::string& name, int frames, const std::function<void(int)>& each = {}) {
    std::string text, error;
    ASSERT_TRUE(vw::Files::ReadText(std::string(VW_TESTS_DIR) + "/player/scripts/" + name, text)) << name;
    vw::InputScript script;
    ASSERT_TRUE(script.Parse(text, error)) << error;
    // Frames count from 1 in every call, and script lines numbered past `frames` are not played.
    for (int f = 1; f <= frames; ++f) {
      engine_->RunFrame(1.0 / 60.0, script.EventsAt(f));
      if (each) each(f);
    }
  }
  // Plays an input script given as text, as Play does.
  void PlayText(const std::string& text, int frames, const std::function<void(int)>& each = {}) {
    std::string error;
    vw::InputScript script;
    ASSERT_TRUE(script.Parse(text, error)) << error;
    for (int f = 1; f <= frames; ++f) {
      engine_->RunFrame(1.0 / 60.0, script.EventsAt(f));
      if (each) each(f);
    }
  }
  int CountLog(const std::string& text) const {
    int n = 0;
    // Counts whole messages equal to the text, not those that merely contain it.
    for (auto& l : log_) n += l == text;
    return n;
  }
  vw::Rigidbody2D* BodyOf(const std::string& name) {
    auto* o = vw::GameObject::Find(name);
    return o ? o->GetComponent<vw::Rigidbody2D>() : nullptr;
  }
  float X() const { return girl_->transform->Position().x; }
  float Y() const { return girl_->transform->Position().y; }

  std::filesystem::path dir_;
  std::vector<std::string> log_;
  int logId_ = 0;
  std::unique_ptr<vw::Engine> engine_;
  vw::GameObject* girl_ = nullptr;
  PlayerModel* model_ = nullptr;
  PlayerMovement* move_ = nullptr;
  CharacterController2D* cc_ = nullptr;
  vw::Rigidbody2D* body_ = nullptr;
};

}  // namespace playertest
