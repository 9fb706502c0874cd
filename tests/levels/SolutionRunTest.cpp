// Every level's runs through the real executable, found by name in content/solutions/:
// "LevelN.txt" must win level N and load the next one; "LevelNRestart.txt" must die at least once,
// restart, and still win. A script says how many frames it needs in a line "#! frames N".
#include <gtest/gtest.h>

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

struct SolutionCase {
  int level = 0;
  bool restart = false;
  std::string script;
  int frames = 0;  // 0 when the script has no "#! frames" line
};

std::vector<SolutionCase> FindSolutions() {
  std::vector<SolutionCase> found;
  const std::regex name(R"(Level(\d+)(Restart)?\.txt)");
  const std::regex framesLine(R"(^#!\s*frames\s+(\d+))");
  for (const auto& entry : fs::directory_iterator(fs::path(VW_CONTENT_DIR) / "solutions")) {
    std::smatch m;
    std::string file = entry.path().filename().string();
    if (!std::regex_match(file, m, name)) continue;
    SolutionCase c;
    c.level = std::stoi(m[1]);
    c.restart = m[2].matched;
    c.script = file;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch f;
      if (std::regex_search(line, f, framesLine)) c.frames = std::stoi(f[1]);
    }
    found.push_back(c);
  }
  std::sort(found.begin(), found.end(), [](const SolutionCase& a, const SolutionCase& b) {
    return a.level != b.level ? a.level < b.level : a.restart < b.restart;
  });
  return found;
}

class SolutionRun : public ::testing::TestWithParam<SolutionCase> {};

TEST_P(SolutionRun, WinsAndLoadsTheNextLevel) {
  const SolutionCase& r = GetParam();
  ASSERT_GT(r.frames, 0) << r.script << " needs a line \"#! frames N\"";
  fs::path dir = fs::temp_directory_path() /
                 ("vwsolution" + std::to_string(r.level) + (r.restart ? "r" : ""));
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
  EXPECT_EQ(d["buildIndex"], r.level + 3) << r.script << " must end in the next level";
  std::ifstream logFile(dir / "log.txt");
  int deaths = 0;
  for (std::string line; std::getline(logFile, line);)
    if (line.find("the girl dies by") != std::string::npos) ++deaths;
  if (r.restart)
    EXPECT_GE(deaths, 1) << r.script << " must die and restart before it wins";
  else
    EXPECT_EQ(deaths, 0) << r.script << " must win without dying";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, SolutionRun, ::testing::ValuesIn(FindSolutions()),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level) +
                                  (info.param.restart ? "Restart" : "");
                         });

}  // namespace
