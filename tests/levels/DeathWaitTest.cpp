// The death wait through the real executable: the death scene shows for exactly four seconds of
// 1/60 s frames, 240, before the level restarts behind its story screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DeathWait, TheDeathSceneShowsForTwoHundredFortyFrames) {
  fs::path dir = fs::temp_directory_path() / ("vwdeathwait-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The trace finds only active objects: a line with numbers is a frame the death scene showed;
  // the reload brings an inactive one.
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 0 --input \"" << VW_CONTENT_DIR
      << "/solutions/Level0Restart.txt\" --frames 2400 --data-dir \"" << (dir / "data").string()
      << "\" --trace \"DeathScene:" << (dir / "trace.txt").string() << "\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  std::ifstream in(dir / "trace.txt");
  std::string line;
  long first = -1, last = -1;
  int shown = 0;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    long frame = 0;
    std::string x;
    s >> frame >> x;
    if (x == "-") continue;
    if (first < 0) first = frame;
    last = frame;
    ++shown;
  }
  ASSERT_GT(first, 0) << "the run never died";
  EXPECT_EQ(shown, 240);
  EXPECT_EQ(last - first + 1, 240);  // one unbroken stretch
  fs::remove_all(dir);
}

}  // namespace
