// Home from the pause menu through the real executable: the title it lands on takes the first
// jump at once and starts the game, as after a fresh start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(PauseHome, TheTitleTakesJumpAtOnceAfterHome) {
  fs::path dir = fs::temp_directory_path() / ("vwpausehome-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "home.txt");
    script << "5  key tap space      # closes the story screen\n"
              "30 key tap escape     # opens the pause menu\n"
              "40 click •PlayGround/LevelScreen/PauseMenu/Panel/Home\n"
              "60 key tap space      # on the title\n";
  }
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 0 --frames 60 --input \"" << (dir / "home.txt").string()
      << "\" --data-dir \"" << (dir / "data").string() << "\" --dump 59:\"" << (dir / "59.json").string()
      << "\" --dump 60:\"" << (dir / "60.json").string() << "\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  auto scene = [&](const char* name) {
    std::ifstream in(dir / name);
    return nlohmann::json::parse(in)["scene"].get<std::string>();
  };
  EXPECT_EQ(scene("59.json"), "Menus");
  EXPECT_EQ(scene("60.json"), "GameIntro");  // the press's own frame starts the game
  fs::remove_all(dir);
}

}  // namespace
