// Level 12 through the real executable: the random spawns do not decide its solution runs, which
// win for other seeds too.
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
