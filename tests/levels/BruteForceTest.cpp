// Holding the exit's direction and jumping every half second, with or without the action key
// held, must never win a puzzle level: each run is played by the real executable and must still be
// in its level at the end.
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
  bool action;
  int frames;  // longer than the level's own solution run
};

class BruteForce : public ::testing::TestWithParam<BruteCase> {};

TEST_P(BruteForce, NeverWins) {
  const BruteCase& c = GetParam();
  fs::path dir = fs::temp_directory_path() /
                 ("vwbrute" + std::to_string(c.level) + (c.action ? "a" : "") + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "run.txt");
    script << "5 key tap space\n20 key hold rightArrow " << c.frames << "\n";
    if (c.action) script << "20 key hold leftCtrl " << c.frames << "\n";
    for (int f = 30; f < c.frames; f += 30) script << f << " key tap space\n";
  }
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level " << c.level << " --input \"" << (dir / "run.txt").string()
      << "\" --frames " << c.frames << " --data-dir \"" << (dir / "data").string() << "\" --dump " << c.frames
      << ":\"" << (dir / "end.json").string() << "\" --log \"" << (dir / "log.txt").string() << '"';
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  std::ifstream f(dir / "end.json");
  nlohmann::json d = nlohmann::json::parse(f);
  EXPECT_EQ(d["buildIndex"], c.level + 2) << "the brute-force run left level " << c.level;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, BruteForce,
                         ::testing::Values(BruteCase{3, false, 4000}, BruteCase{3, true, 4000}),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level) + (info.param.action ? "WithAction" : "");
                         });

}  // namespace
