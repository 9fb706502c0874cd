// Levels 12 and 16 through the real executable: their solution runs win for other seeds too, so no
// random draw decides them.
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

// Plays a level's solution and restart runs for each seed: both must win, and only the restart run
// may die on the way.
void ExpectRunsWinForSeeds(int level, std::initializer_list<int> seeds) {
  struct Run {
    std::string script;
    bool dies;
  };
  std::string name = "Level" + std::to_string(level);
  for (const Run& r : {Run{name + ".txt", false}, Run{name + "Restart.txt", true}}) {
    for (int seed : seeds) {
      SCOPED_TRACE(r.script + " seed " + std::to_string(seed));
      fs::path dir = fs::temp_directory_path() / ("vwseed" + std::to_string(level) + "-" +
                                                  std::to_string(seed) + "-" + std::to_string(::getpid()));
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
      EXPECT_EQ(RunLevel(level, script, frames, seed, dir), level + 3);
      std::ifstream log(dir / "log.txt");
      std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text.find("the girl dies by") != std::string::npos, r.dies) << text;
      fs::remove_all(dir);
    }
  }
}

// The arrow heights and drop points of level 12 come from the seeded generator; its runs are built
// so that no draw decides them.
TEST(Level12Seeds, TheSolutionRunsWinForOtherSeedsToo) {
  ExpectRunsWinForSeeds(12, {3, 11, 2024});
}

// The maze's lamps keep their own clocks; nothing in it draws from the generator, so a seed changes
// nothing there either.
TEST(Level16Seeds, TheSolutionRunsWinForOtherSeedsToo) {
  ExpectRunsWinForSeeds(16, {3, 2024});
}

}  // namespace
