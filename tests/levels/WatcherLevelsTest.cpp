// Levels 9 and 12 through the real executable: holding the way to the exit and jumping every half
// second, with or without the action key, never wins them; and the random spawns of level 12 do not
// decide its solution runs, which win for other seeds too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs a level from a script and returns the build index at the last frame.
int RunLevel(int level, const std::string& scriptPath, int frames, int seed, const fs::path& dir) {
  std::string dump = (dir / "end.json").string();
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level " << level << " --input \"" << scriptPath
      << "\" --frames " << frames << " --seed " << seed << " --data-dir \"" << (dir / "data").string()
      << "\" --dump " << frames << ':' << dump << " --log \"" << (dir / "log.txt").string() << '"';
  if (std::system(cmd.str().c_str()) != 0) return -1;
  std::ifstream f(dump);
  return nlohmann::json::parse(f)["buildIndex"];
}

struct BruteCase {
  int level;
  bool action;
};

class BruteForce : public ::testing::TestWithParam<BruteCase> {};

TEST_P(BruteForce, RunningRightAndJumpingNeverWins) {
  const BruteCase& c = GetParam();
  fs::path dir = fs::temp_directory_path() / ("vwbrute" + std::to_string(c.level) + (c.action ? "a" : "") +
                                              "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int frames = 4800;
  {
    std::ofstream script(dir / "brute.txt");
    script << "5 key tap space\n10 key down rightArrow\n";
    if (c.action) script << "11 key down leftCtrl\n";
    for (int f = 40; f < frames; f += 30) script << f << " key tap space\n";
  }
  int end = RunLevel(c.level, (dir / "brute.txt").string(), frames, 0, dir);
  EXPECT_EQ(end, c.level + 2) << "still in the level after " << frames << " frames";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, BruteForce,
                         ::testing::Values(BruteCase{9, false}, BruteCase{9, true}, BruteCase{12, false},
                                           BruteCase{12, true}),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level) +
                                  (info.param.action ? "WithAction" : "");
                         });

// The arrow heights and drop points of level 12 come from the seeded generator; its runs are built
// so that no draw decides them.
TEST(Level12Seeds, TheSolutionRunsWinForOtherSeedsToo) {
  struct Run {
    const char* script;
    bool dies;
  };
  for (const Run& r : {Run{"Level12.txt", false}, Run{"Level12Restart.txt", true}}) {
    for (int seed : {3, 11, 2024}) {
      SCOPED_TRACE(std::string(r.script) + " seed " + std::to_string(seed));
      fs::path dir =
          fs::temp_directory_path() / ("vwseed12-" + std::to_string(seed) + "-" + std::to_string(::getpid()));
      fs::remove_all(dir);
      fs::create_directories(dir);
      std::string script = std::string(VW_CONTENT_DIR) + "/solutions/" + r.script;
      int frames = 0;
      {
        std::ifstream in(script);
        for (std::string line; std::getline(in, line);)
          if (line.rfind("#! frames ", 0) == 0) frames = std::stoi(line.substr(10));
      }
      ASSERT_GT(frames, 0);
      EXPECT_EQ(RunLevel(12, script, frames, seed, dir), 15);
      std::ifstream log(dir / "log.txt");
      std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text.find("the girl dies by") != std::string::npos, r.dies) << text;
      fs::remove_all(dir);
    }
  }
}

}  // namespace
