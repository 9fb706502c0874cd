// The level map through the real executable: level 0 with its solution's path, and the refusals.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

int RunGame(const std::string& args) {
  std::string cmd = std::string("\"") + VW_EXE_PATH + "\" " + args + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LevelMapRun, ALevelWithItsPathAndTheRefusals) {
  fs::path dir = fs::temp_directory_path() / ("vwmaprun-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string png = (dir / "map.png").string();
  std::string common = "--level 0 --data-dir \"" + (dir / "data").string() + "\" --map \"" + png + "\"";
  ASSERT_EQ(
      RunGame(
          "--headless " + common + " --input \"" + std::string(VW_CONTENT_DIR) +
          "/solutions/Level0.txt\" --frames 2400 --map-scale 8 --map-path --map-colliders --map-triggers"),
      0);
  SDL_Surface* s = IMG_Load(png.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_GT(s->w, 8 * 100);  // the level is a long corridor
  EXPECT_GT(s->w, s->h);
  SDL_FreeSurface(s);

  fs::remove(png);
  EXPECT_EQ(RunGame(common + " --frames 5"), 1);                                // a map needs a headless run
  EXPECT_EQ(RunGame("--headless " + common + " --frames 5 --map-scale 0"), 2);  // a bad scale
  EXPECT_EQ(RunGame("--headless " + common + " --frames 5 --map-frame 9"), 2);  // the run ends first
  EXPECT_FALSE(fs::exists(png));
  fs::remove_all(dir);
}

}  // namespace
