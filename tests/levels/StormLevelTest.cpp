// Level 13 through the real executable: its gusts come at random, and its runs win for other seeds
// too, because she is always in a hiding place or out of reach when a gust pushes, never lucky.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int buildIndex = -1;
  int deaths = 0;
  int blownBack = 0;  // frames in which the living girl went back west (the gusts blow west)
};

Outcome RunStorm(const std::string& script, int seed) {
  fs::path dir =
      fs::temp_directory_path() / ("vwstorm-" + std::to_string(seed) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string path = std::string(VW_CONTENT_DIR) + "/solutions/" + script;
  int frames = 0;
  {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("#! frames ", 0) == 0) frames = std::stoi(line.substr(10));
  }
  Outcome out;
  if (frames <= 0) return out;
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 13 --input \"" << path << "\" --frames " << frames
      << " --seed " << seed << " --data-dir \"" << (dir / "data").string() << "\" --dump " << frames << ':'
      << (dir / "end.json").string() << " --trace Girl:" << (dir / "trace.txt").string() << " --log \""
      << (dir / "log.txt").string() << '"';
  if (std::system(cmd.str().c_str()) != 0) return out;
  std::ifstream dump(dir / "end.json");
  out.buildIndex = nlohmann::json::parse(dump)["buildIndex"];
  std::ifstream log(dir / "log.txt");
  for (std::string line; std::getline(log, line);)
    if (line.find("the girl dies by") != std::string::npos) ++out.deaths;
  if (out.deaths == 0) {
    std::ifstream trace(dir / "trace.txt");
    double last = -1e9;
    for (std::string line; std::getline(trace, line);) {
      std::istringstream in(line);
      int frame = 0;
      std::string x;
      in >> frame >> x;
      if (x == "-") break;  // the next level, without her
      double now = std::stod(x);
      if (last > -1e8 && std::abs(now - last) > 3) break;  // the next level, with her elsewhere
      if (now < last - 0.05) ++out.blownBack;
      last = now;
    }
  }
  fs::remove_all(dir);
  return out;
}

TEST(Level13Seeds, TheRunsWinForOtherSeedsAndTheWinningOneIsNeverBlownBack) {
  for (int seed : {5, 2024}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Outcome win = RunStorm("Level13.txt", seed);
    EXPECT_EQ(win.buildIndex, 16);
    EXPECT_EQ(win.deaths, 0);
    EXPECT_EQ(win.blownBack, 0) << "every push found her hidden";
    Outcome again = RunStorm("Level13Restart.txt", seed);
    EXPECT_EQ(again.buildIndex, 16);
    EXPECT_EQ(again.deaths, 1) << "blown into the hedges once";
  }
}

}  // namespace
