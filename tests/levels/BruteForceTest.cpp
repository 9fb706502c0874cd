// Holding the exit's direction and pressing jump every half second, with or without the action key
// held, must never win a level: each level is a puzzle, not a corridor.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct BruteCase {
  int level;
  const char* toExit;  // the arrow key towards the level's exit
  bool action;
};

class BruteForce : public ::testing::TestWithParam<BruteCase> {};

TEST_P(BruteForce, NeverWins) {
  const BruteCase& c = GetParam();
  constexpr int kFrames = 4800;  // well past any solution run's length
  fs::path dir = fs::temp_directory_path() /
                 ("vwbrute" + std::to_string(c.level) + (c.action ? "a" : "") + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "run.txt");
    script << "5 key tap space\n6 key down " << c.toExit << "\n";
    if (c.action) script << "7 key down leftCtrl\n";
    for (int f = 30; f < kFrames; f += 30) script << f << " key tap space\n";
  }
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level " << c.level << " --input \""
      << (dir / "run.txt").string() << "\" --frames " << kFrames << " --data-dir \""
      << (dir / "data").string() << "\" --dump " << kFrames << ":\"" << (dir / "end.json").string()
      << "\" --log \"" << (dir / "log.txt").string() << '"';
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  std::ifstream f(dir / "end.json");
  nlohmann::json d = nlohmann::json::parse(f);
  EXPECT_EQ(d["buildIndex"], c.level + 2) << "still in level " << c.level;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, BruteForce,
    ::testing::Values(BruteCase{4, "leftArrow", false}, BruteCase{4, "leftArrow", true},
                      BruteCase{9, "rightArrow", false}, BruteCase{9, "rightArrow", true},
                      BruteCase{12, "rightArrow", false}, BruteCase{12, "rightArrow", true}),
    [](const auto& info) {
      return "Level" + std::to_string(info.param.level) + (info.param.action ? "WithAction" : "");
    });

}  // namespace
