// What every finished level (one with a solution run) must hold, through the real executable:
// holding either direction and pressing jump every half second, with or without the action key
// held, never wins it — a level is a puzzle, not a corridor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct BruteCase {
  int level;
  const char* direction;  // the arrow key held
  bool action;
};

std::vector<BruteCase> FinishedLevels() {
  std::vector<int> levels;
  const std::regex name(R"(Level(\d+)\.txt)");
  for (const auto& entry : fs::directory_iterator(fs::path(VW_CONTENT_DIR) / "solutions")) {
    std::smatch m;
    std::string file = entry.path().filename().string();
    if (std::regex_match(file, m, name)) levels.push_back(std::stoi(m[1]));
  }
  std::sort(levels.begin(), levels.end());
  std::vector<BruteCase> cases;
  for (int level : levels)
    for (const char* direction : {"leftArrow", "rightArrow"})
      for (bool action : {false, true}) cases.push_back({level, direction, action});
  return cases;
}

class BruteForce : public ::testing::TestWithParam<BruteCase> {};

TEST_P(BruteForce, NeverWins) {
  const BruteCase& c = GetParam();
  constexpr int kFrames = 4800;  // well past the time a player needs for a level
  fs::path dir = fs::temp_directory_path() / ("vwbrute" + std::to_string(c.level) + c.direction +
                                              (c.action ? "a" : "") + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "run.txt");
    script << "5 key tap space\n6 key down " << c.direction << "\n";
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
  EXPECT_EQ(d["buildIndex"], c.level + 2)
      << "holding " << c.direction << (c.action ? " with the action key" : "") << " and jumping won level "
      << c.level;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, BruteForce, ::testing::ValuesIn(FinishedLevels()), [](const auto& info) {
  return "Level" + std::to_string(info.param.level) + "_" + info.param.direction +
         (info.param.action ? "_WithAction" : "");
});

}  // namespace
