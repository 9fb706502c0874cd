// Every level's runs through the real executable, found by name in content/solutions/:
// "LevelN.txt" must win level N and load the next one; "LevelNRestart.txt" must die at least once,
// restart, and still win. A script says how many frames it needs in a line "#! frames N".
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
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

// "LevelN.txt" or "LevelNRestart.txt"; parsed by hand, since std::regex trips GCC's
// maybe-uninitialized warning under the sanitizers.
bool ParseName(const std::string& file, int& level, bool& restart) {
  const std::string prefix = "Level", suffix = ".txt", again = "Restart";
  if (file.size() <= prefix.size() + suffix.size() || file.rfind(prefix, 0) != 0 ||
      file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  std::string middle = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
  restart =
      middle.size() > again.size() && middle.compare(middle.size() - again.size(), again.size(), again) == 0;
  if (restart) middle.resize(middle.size() - again.size());
  if (middle.empty() || middle.find_first_not_of("0123456789") != std::string::npos) return false;
  level = std::stoi(middle);
  return true;
}

// The frame count of a line "#! frames N", or 0.
int FramesOf(const std::string& line) {
  std::istringstream in(line);
  std::string mark, word;
  int n = 0;
  if (in >> mark >> word >> n && mark == "#!" && word == "frames") return n;
  return 0;
}

std::vector<SolutionCase> FindSolutions() {
  std::vector<SolutionCase> found;
  for (const auto& entry : fs::directory_iterator(fs::path(VW_CONTENT_DIR) / "solutions")) {
    std::string file = entry.path().filename().string();
    SolutionCase c;
    if (!ParseName(file, c.level, c.restart)) continue;
    c.script = file;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (int n = FramesOf(line)) c.frames = n;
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
  fs::path dir = fs::temp_directory_path() / ("vwsolution" + std::to_string(r.level) +
                                              (r.restart ? "r-" : "-") + std::to_string(::getpid()));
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

INSTANTIATE_TEST_SUITE_P(Levels, SolutionRun, ::testing::ValuesIn(FindSolutions()), [](const auto& info) {
  return "Level" + std::to_string(info.param.level) + (info.param.restart ? "Restart" : "");
});

}  // namespace
