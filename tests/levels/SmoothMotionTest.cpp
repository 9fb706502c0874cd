// Smooth motion through the real executable: while the girl runs right on level 0, where she is
// drawn and where the camera is drawn from move on every frame, though physics runs at 50 steps
// a second against 60 frames and her simulated x repeats every sixth frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TraceRow {
  long frame = 0;
  float x = 0, y = 0, drawnX = 0, drawnY = 0, cameraX = 0, cameraY = 0;
};

TEST(SmoothMotion, WalkingRightTheDrawnGirlAndCameraMoveOnEveryFrame) {
  fs::path dir = fs::temp_directory_path() / "vwsmoothmotion";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 0 --input \"" << VW_CONTENT_DIR
      << "/solutions/Level0.txt\" --frames 98 --data-dir \"" << (dir / "data").string()
      << "\" --trace Girl:\"" << (dir / "trace.txt").string() << "\" >\"" << (dir / "out.txt").string()
      << "\" 2>&1";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  std::ifstream in(dir / "trace.txt");
  std::vector<TraceRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    TraceRow r;
    if (s >> r.frame >> r.x >> r.y >> r.drawnX >> r.drawnY >> r.cameraX >> r.cameraY) rows.push_back(r);
  }
  // The solution holds right from frame 20 and hops at frame 100: level ground in between.
  int repeats = 0, checked = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    const TraceRow &a = rows[i - 1], &b = rows[i];
    if (a.frame < 30) continue;
    ++checked;
    repeats += b.x == a.x;
    EXPECT_GT(b.drawnX, a.drawnX) << "frame " << b.frame;
    EXPECT_GT(b.cameraX, a.cameraX) << "frame " << b.frame;
    EXPECT_NEAR(b.drawnY, b.y, 1e-3f) << "frame " << b.frame;  // level ground
  }
  EXPECT_GE(checked, 60);
  EXPECT_GE(repeats, 8);  // the simulated pose does stand still now and then
  fs::remove_all(dir);
}

}  // namespace
