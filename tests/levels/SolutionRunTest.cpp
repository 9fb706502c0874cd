// The levels' solution runs through the real executable: each must end in the next level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct SolutionCase {
  int level;
  const char* script;
  int frames;
};

bool LevelsPlayable() {
  std::ifstream f(std::string(VW_CONTENT_DIR) + "/project.json");
  nlohmann::json p = nlohmann::json::parse(f, nullptr, false);
  return p.is_object() && p["buildList"].size() > 3 && p["buildList"][2] == "Level0" &&
         p["buildList"][3] == "Level1";
}

class SolutionRun : public ::testing::TestWithParam<SolutionCase> {};

TEST_P(SolutionRun, WinsAndLoadsTheNextLevel) {
  if (!LevelsPlayable())
    GTEST_SKIP() << "levels 0 and 1 are not in the build list yet: the character and the level flow "
                    "do not build together on this branch";
  const SolutionCase& r = GetParam();
  fs::path dir = fs::temp_directory_path() / ("vwsolution" + std::to_string(r.level));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string dump = (dir / "end.json").string();
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level " << r.level << " --input \"" << VW_CONTENT_DIR
      << "/solutions/" << r.script << "\" --frames " << r.frames << " --data-dir \""
      << (dir / "data").string() << "\" --dump " << r.frames << ':' << dump << " --log \""
      << (dir / "log.txt").string() << '"';
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  std::ifstream f(dump);
  nlohmann::json d = nlohmann::json::parse(f);
  EXPECT_EQ(d["buildIndex"], r.level + 3) << "the run must end in the next level";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, SolutionRun,
                         ::testing::Values(SolutionCase{0, "Level0.txt", 2400},
                                           SolutionCase{1, "Level1.txt", 1400}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
