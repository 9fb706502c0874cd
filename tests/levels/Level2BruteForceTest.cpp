// The ravine is not crossed by brute force: holding right and jumping every half second, with or
// without the action key held, never reaches the way out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Level2BruteForce, HoldingRightAndJumpingEveryHalfSecondNeverWins) {
  const int frames = 7200;  // two minutes
  for (bool action : {false, true}) {
    SCOPED_TRACE(action ? "with the action key" : "without the action key");
    fs::path dir = fs::temp_directory_path() / ("vwlevel2brute" + std::string(action ? "a" : ""));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      std::ofstream script(dir / "run.txt");
      script << "1 key tap space\n5 key down rightArrow\n";
      if (action) script << "5 key down leftCtrl\n";
      for (int f = 30; f < frames; f += 30) script << f << " key tap space\n";
    }
    std::ostringstream cmd;
    cmd << '"' << VW_EXE_PATH << "\" --headless --level 2 --input \"" << (dir / "run.txt").string()
        << "\" --frames " << frames << " --data-dir \"" << (dir / "data").string() << "\" --dump " << frames
        << ":\"" << (dir / "end.json").string() << '"';
    ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
    std::ifstream f(dir / "end.json");
    nlohmann::json d = nlohmann::json::parse(f);
    EXPECT_EQ(d["buildIndex"], 4) << "still in level 2";
    fs::remove_all(dir);
  }
}

}  // namespace
