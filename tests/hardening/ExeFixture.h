#pragma once
// Runs the real executable in a fresh folder, with a time limit so that a hang fails the test
// instead of stalling the suite.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Reflection.h"

namespace hardening {

class ExeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a slash: one folder each, side by side.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = std::filesystem::temp_directory_path() / ("vwhard-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The exit status; 124 when the run was stopped for taking longer than `seconds`.
  int Run(const std::string& args, int seconds = 60) {
    std::string cmd = "timeout " + std::to_string(seconds) + " '" + std::string(VW_EXE_PATH) + "' " + args +
                      " >'" + Path("out.txt") + "' 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A headless run on the given scene with this test's data folder.
  int RunScene(const std::string& scene, const std::string& args, int seconds = 60) {
    return Run("--headless --scene " + scene + " --data-dir '" + Path("data") + "' " + args, seconds);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const {
    std::string s;
    vw::Files::ReadText(Path(name), s);
    return s;
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(vw::Files::WriteTextAtomic(Path(name), text));
  }
  // How many lines of the run's output contain `text`.
  int CountOutput(const std::string& text) const {
    std::string out = Read("out.txt");
    int n = 0;
    for (size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
    return n;
  }
  std::filesystem::path dir_;
};

}  // namespace hardening
