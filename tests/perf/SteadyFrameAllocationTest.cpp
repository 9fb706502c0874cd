// A steady frame (no load, no spawn, no new contact) makes no heap allocation: the counting build
// of the game plays a level and counts every C++ allocation between two frames.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Sanitizers.h"

namespace {

struct SteadyCase {
  const char* title;
  int level;
  const char* script;  // input script text
  int first, last;     // the frames counted, once the pools have seen a few seconds of play
  bool drawn = false;  // every frame drawn, world and UI, as in a window
};

class SteadyFrames : public ::testing::TestWithParam<SteadyCase> {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vwalloc-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam().level));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_P(SteadyFrames, AllocateNothing) {
  // Sanitizer builds hand every routine frame to the heap on purpose, to catch a use after free.
  if (vw::kAddressSanitizer) GTEST_SKIP() << "the block pool is off under the address sanitizer";
  const SteadyCase& c = GetParam();
  ASSERT_TRUE(vw::Files::WriteTextAtomic((dir_ / "in.txt").string(), c.script));
  std::string out = (dir_ / "out.txt").string();
  std::string cmd = "timeout 120 '" + std::string(VW_ALLOC_EXE_PATH) + "' --headless --level " +
                    std::to_string(c.level) + " --data-dir '" + (dir_ / "data").string() + "' --input '" +
                    (dir_ / "in.txt").string() + "' --frames " +
                    (c.drawn ? std::to_string(c.last) + " --draw-all" : "700") + " --count-allocations " +
                    std::to_string(c.first) + ":" + std::to_string(c.last) + " >'" + out + "' 2>&1";
  int status = std::system(cmd.c_str());
  std::string text;
  vw::Files::ReadText(out, text);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  std::string expected =
      "allocations in frames " + std::to_string(c.first) + " to " + std::to_string(c.last) + ": 0\n";
  EXPECT_NE(text.find(expected), std::string::npos) << c.title << "\n" << text;
}

const SteadyCase kCases[] = {
    {"the clearing, standing", 0, "5 key tap space\n", 300, 600},
    {"the clearing, walking right", 0, "5 key tap space\n20 key hold rightArrow 600\n", 300, 600},
    {"the clearing, walking left", 0, "5 key tap space\n20 key hold leftArrow 600\n", 300, 600},
    {"the old mill, walking", 3, "5 key tap space\n20 key hold rightArrow 600\n", 300, 600},
    {"the streets, walking", 5, "5 key tap space\n20 key hold rightArrow 600\n", 300, 600},
    // A pair ends for the first time in the run here: the step's lists must already have room.
    {"the streets, standing", 5, "5 key tap space\n", 200, 400},
    {"Death comes, walking", 4, "5 key tap space\n20 key hold rightArrow 600\n", 300, 600},
    // The watchers' lights turn on their bodies, so their outlines are rebuilt step after step.
    {"the watchers' street, standing while the lights sway", 9, "5 key tap space\n", 300, 600},
    // Drawn frames cost far more than simulated ones: fewer of them are counted.
    {"the clearing, standing, drawn", 0, "5 key tap space\n", 240, 300, true},
    {"the streets, walking, drawn", 5, "5 key tap space\n20 key hold rightArrow 600\n", 240, 300, true},
    {"the clearing, behind the story screen, drawn", 0, "", 100, 160, true},
};
INSTANTIATE_TEST_SUITE_P(Levels, SteadyFrames, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The option belongs to the counting build: the game itself refuses it rather than reporting 0.
TEST(SteadyFramesOption, OnlyTheCountingBuildCounts) {
  std::string cmd =
      "'" + std::string(VW_EXE_PATH) + "' --headless --frames 1 --count-allocations 1:1 >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
