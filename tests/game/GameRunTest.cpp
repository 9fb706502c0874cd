// The real executable: the first start from an empty data folder, and a new game from the menu.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameFixture.h"
#include "engine/core/Files.h"

namespace gametest {
namespace {

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vwgamerun-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  int Run(const std::string& args) {
    std::string cmd = std::string(VW_EXE_PATH) + " --headless --scene Menus --data-dir '" +
                      (dir_ / "data").string() + "' " + args + " >'" + (dir_ / "out.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const std::string& name) {
    std::string s;
    vw::Files::ReadText((dir_ / name).string(), s);
    return s;
  }
  std::filesystem::path dir_;
};

// The record is written before anything else runs (the menu adds the language a few frames later).
TEST_F(GameRun, FirstStartWritesTheNewRecord) {
  ASSERT_EQ(Run("--frames 1"), 0) << Read("out.txt");
  EXPECT_EQ(Read("data/PlayerFile.json"), kNewRecord);
}

// The focus reaches the level selection button at 5.8 s; one step down is the new game.
TEST_F(GameRun, ANewGameFromTheMenuStartsTheIntro) {
  ASSERT_TRUE(vw::Files::WriteTextAtomic((dir_ / "script.txt").string(),
                                         "370 key tap downArrow\n375 key tap enter\n"));
  std::string dump = (dir_ / "dump.json").string();
  ASSERT_EQ(Run("--frames 380 --input '" + (dir_ / "script.txt").string() + "' --dump 374:" + dump +
                ".3 --dump 380:" + dump),
            0)
      << Read("out.txt");
  auto before = vw::Json::parse(Read("dump.json.3"));
  auto after = vw::Json::parse(Read("dump.json"));
  EXPECT_EQ(before["scene"], "Menus");
  EXPECT_EQ(after["scene"], "GameIntro");
  EXPECT_EQ(after["buildIndex"], 1);
  int persistent = 0;
  for (auto& o : after["objects"])
    persistent += o["name"] == "......Player" || o["name"] == "InputManger" || o["name"] == "AudioManager";
  EXPECT_EQ(persistent, 3);
}

// Clicks as a mouse or finger would: the level strip, then the play button of level 0, which opens
// through the intro.
TEST_F(GameRun, ThePlayButtonOfAReachedLevelStartsIt) {
  ASSERT_TRUE(
      vw::Files::WriteTextAtomic((dir_ / "script.txt").string(),
                                 "370 click Menu/MenuCanvas/MainMenu/LevelsButton\n"
                                 "420 click Menu/MenuCanvas/LevelScreen/View/Rail/Strip/Level 0/Play\n"));
  std::string dump = (dir_ / "dump.json").string();
  ASSERT_EQ(Run("--frames 425 --input '" + (dir_ / "script.txt").string() + "' --dump 425:" + dump), 0)
      << Read("out.txt");
  EXPECT_EQ(vw::Json::parse(Read("dump.json"))["scene"], "GameIntro");
  EXPECT_NE(Read("data/PlayerFile.json").find("\"lastLevelPlayed\":0"), std::string::npos);
}

}  // namespace
}  // namespace gametest
