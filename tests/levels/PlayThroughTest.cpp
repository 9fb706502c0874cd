// A player's first session, start to finish: the menu, the intro, level 0 and level 1, through the
// real executable and the same devices a player uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& p) {
  std::ifstream f(p);
  return nlohmann::json::parse(f, nullptr, false);
}

TEST(PlayThrough, FromTheMenuThroughLevelOneUnlocksLevelTwo) {
  fs::path dir = fs::temp_directory_path() / ("vwplaythrough" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --input \"" << VW_CONTENT_DIR
      << "/solutions/FromMenuThroughLevel1.txt\" --frames 4900 --data-dir \"" << (dir / "data").string()
      << '"';
  for (int frame : {370, 445, 596, 3296, 4800})
    cmd << " --dump " << frame << ':' << (dir / (std::to_string(frame) + ".json")).string();
  cmd << " --log \"" << (dir / "log.txt").string() << "\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();

  const std::pair<int, const char*> visits[] = {
      {370, "Menus"}, {445, "GameIntro"}, {596, "Level0"}, {3296, "Level1"}};
  for (auto [frame, scene] : visits)
    EXPECT_EQ(ReadJson(dir / (std::to_string(frame) + ".json"))["scene"], scene) << "frame " << frame;
  // Level 1 won: level 2 loaded (still the stand-in, which returns to the menu).
  nlohmann::json progress = ReadJson(dir / "data" / "PlayerFile.json");
  EXPECT_EQ(progress["currentLevel"], 2);
  EXPECT_EQ(progress["lastLevelPlayed"], 2);
  EXPECT_EQ(progress["maxLevel"], 23);
  EXPECT_NE(ReadJson(dir / "4800.json")["buildIndex"], 3);
  fs::remove_all(dir);
}

}  // namespace

namespace {

float GirlX(const nlohmann::json& dump) {
  for (const auto& o : dump["objects"])
    if (o["tag"] == "Player") return o["worldPosition"][0].get<float>();
  return -1000;
}

TEST(PlayThrough, TouchAloneStartsALevelAndWalksTheGirl) {
  fs::path dir = fs::temp_directory_path() / ("vwtouch" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path script = dir / "touch.txt";
  // A tap on the story screen closes it; then the on-screen right arrow is held for 100 frames.
  std::ofstream(script) << "20 touch tap 0 640 360\n40 touch down 0 265 593\n140 touch up 0 265 593\n";
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 0 --input \"" << script.string()
      << "\" --frames 141 --data-dir \"" << (dir / "data").string()
      << "\" --dump 39:" << (dir / "a.json").string() << " --dump 141:" << (dir / "b.json").string()
      << " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  float before = GirlX(ReadJson(dir / "a.json"));
  float after = GirlX(ReadJson(dir / "b.json"));
  EXPECT_GT(after - before, 8.0f) << "the girl walked right under the player's finger";
  fs::remove_all(dir);
}

// The whole game in one run, as a player goes through it: the menu and the intro, then every level
// played by its own solution from the moment the game opens it (with everything the earlier levels
// left behind), the closing scene, and back to the menu.
TEST(PlayThrough, FromTheMenuThroughEveryLevelToTheEndAndBackToTheMenu) {
  fs::path dir = fs::temp_directory_path() / ("vwwholegame" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --input \"" << VW_CONTENT_DIR
      << "/solutions/FromMenuThroughLevel1.txt\" --solutions \"" << VW_CONTENT_DIR
      << "/solutions\" --frames 82000 --data-dir \"" << (dir / "data").string()
      << "\" --dump 82000:" << (dir / "end.json").string() << " --log \"" << (dir / "log.txt").string()
      << "\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();

  std::vector<std::string> expected = {"Menus", "GameIntro"};
  for (int level = 0; level <= 22; ++level) expected.push_back("Level" + std::to_string(level));
  expected.insert(expected.end(), {"Ending", "Menus"});
  std::vector<std::string> opened;
  int deaths = 0;
  std::ifstream log(dir / "log.txt");
  for (std::string line; std::getline(log, line);) {
    if (line.find("the girl dies by") != std::string::npos) ++deaths;
    auto at = line.find(" opens ");
    if (line.rfind("info: solutions: frame ", 0) != 0 || at == std::string::npos) continue;
    std::string scene = line.substr(at + 7);
    opened.push_back(scene.substr(0, scene.find(',')));
  }
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(ReadJson(dir / "end.json")["scene"], "Menus");
  fs::remove_all(dir);
}

}  // namespace
