/*
 * Gives tests a running engine that they drive by hand: Build turns scene JSON into live objects,
 * Frame advances time in steps of 1/60 s with optional input, and the data and log helpers check
 * what came of it. SetUp and TearDown mirror each other around the engine, because the game keeps
 * state in statics that outlive it. A test that needs several clean starts must repeat the resets
 * itself, since SetUp runs once per test.
 */
#pragma once
// A fresh engine and data folder per test, the game's statics back at their start values, and
// the log captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/localization/Localization.h"
#include "game/flow/References.h"

namespace gametest {

// Holds its own copy of the text, because the listener receives a view that need not outlive the
// call.
struct LogLine {
  vw::LogLevel level;
  std::string text;
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that go on at the same time out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("vwgame-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    vw::Files::SetDataFolder(dir_.string());
    vw::SceneManager::ResetState();
    vw::Localization::Reset();
    ResetGameStatics();
    logId_ = vw::Log::AddListener([this](vw::LogLevel l, std::string_view m) {
      log_.push_back({l, std::string(m)});
    });
    // Created last, so it starts with the folder and statics in place and its own log lines are
    // captured.
    engine_ = std::make_unique<vw::Engine>();
  }
  void TearDown() override {
    // Goes first, while the listener is still registered; the statics are reset afterwards, so
    // nothing the dying objects leave in them reaches the next test.
    engine_.reset();
    vw::Log::RemoveListener(logId_);
    ResetGameStatics();
    vw::Files::failBeforeRenameForTest = false;
    std::filesystem::remove_all(dir_);
  }

  // Builds objects from scene JSON into the running scene.
  std::vector<vw::GameObject*> Build(const std::string& json) {
    vw::SceneBuilder b("test");
    auto roots = b.BuildScene(vw::Json::parse(json));
    for (auto* r : roots) engine_->CommitStaged(r, nullptr);
    return roots;
  }
  void Frame(int n = 1, const std::vector<vw::PlatformEvent>& events = {}) {
    // Only the first of the n frames gets the events, so Frame(3, {key down}) presses once and
    // then holds.
    for (int i = 0; i < n; ++i)
      engine_->RunFrame(1.0 / 60.0, i == 0 ? events : std::vector<vw::PlatformEvent>{});
  }
  std::string DataFile(const std::string& name) const { return (dir_ / name).string(); }
  std::string ReadData(const std::string& name) const {
    std::string s;
    vw::Files::ReadText(DataFile(name), s);
    return s;
  }
  void WriteData(const std::string& name, const std::string& text) {
    ASSERT_TRUE(vw::Files::WriteTextAtomic(DataFile(name), text));
  }
  int CountLog(vw::LogLevel level, const std::string& text) const {
    int n = 0;
    // The whole text must be equal; a line that merely contains it is not counted.
    for (auto& l : log_) n += l.level == level && l.text == text;
    return n;
  }

  std::filesystem::path dir_;
  std::vector<LogLine> log_;
  int logId_ = 0;
  std::unique_ptr<vw::Engine> engine_;
};

// Compared with the file as text, so key order and the form 100.0 matter.
inline constexpr const char* kNewRecord =
    R"({"maxLevel":23,"currentLevel":0,"lastLevelPlayed":0,"language":null,"soundVolume":100.0,"isSound":true})";

inline constexpr const char* kPlayerScene =
    R"({"objects": [{"id": 1, "name": "......Player", "components": [{"type": "PlayerController"}]}]})";

}  // namespace gametest
