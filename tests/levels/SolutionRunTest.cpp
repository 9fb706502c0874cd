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

class SolutionRun : public ::testing::TestWithParam<SolutionCase> {};

TEST_P(SolutionRun, WinsAndLoadsTheNextLevel) {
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
