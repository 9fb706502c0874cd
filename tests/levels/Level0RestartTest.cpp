// The clearing played with one death after the checkpoint, through the real executable: the level
// restarts at the checkpoint behind its story screen, the pushed box is still where it was left,
// and the run still wins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Frames of the script content/solutions/Level0Restart.txt.
constexpr int kBeforeDeath = 1850;  // box at the high wall, girl past both checkpoints
constexpr int kDead = 2100;         // lying in the thorns at the root's foot, before the restart
constexpr int kRestarted = 2310;    // the scene again, story screen up
constexpr int kPlaying = 2340;      // story screen closed by the jump press
constexpr int kEnd = 3400;

const json* FindObject(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// A pushed or pulled box ends up under the level controller, so boxes are found by name.
const json* FindNamed(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

float At(const json* o, int axis) {
  return o ? (*o)["worldPosition"][axis].get<float>() : -1e9f;
}

TEST(Level0Restart, DiesAfterTheCheckpointRestartsThereWithTheBoxKeptAndWins) {
  fs::path dir = fs::temp_directory_path() / ("vwlevel0restart" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto dumpPath = [&](int frame) { return (dir / (std::to_string(frame) + ".json")).string(); };
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 0 --input \"" << VW_CONTENT_DIR
      << "/solutions/Level0Restart.txt\" --frames " << kEnd << " --data-dir \"" << (dir / "data").string()
      << "\" --log \"" << (dir / "log.txt").string() << '"';
  for (int f : {kBeforeDeath, kDead, kRestarted, kPlaying, kEnd})
    cmd << " --dump " << f << ':' << dumpPath(f);
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  auto load = [&](int frame) {
    std::ifstream f(dumpPath(frame));
    return json::parse(f);
  };
  json before = load(kBeforeDeath), dead = load(kDead), restarted = load(kRestarted),
       playing = load(kPlaying), end = load(kEnd);
  const char* girl = "\u2022PlayGround/Girl";
  const char* story = "\u2022PlayGround/LevelScreen/WritingScreen/Story";

  // One death, by the thorns.
  std::ifstream logFile(dir / "log.txt");
  int deaths = 0;
  bool byThorns = false;
  for (std::string line; std::getline(logFile, line);)
    if (line.find("the girl dies by") != std::string::npos) {
      ++deaths;
      byThorns |= line.find("Thorns") != std::string::npos;
    }
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(byThorns);
  EXPECT_EQ(dead["buildIndex"], 2);
  EXPECT_GT(At(FindObject(dead, girl), 0), 176) << "she lies in the thorns, not yet restarted";

  // Back at the last checkpoint she touched, on the root, behind the story screen.
  const json* checkpoint = FindObject(restarted, "CheckPoint2");
  ASSERT_NE(checkpoint, nullptr);
  EXPECT_EQ(restarted["buildIndex"], 2);
  EXPECT_NEAR(At(FindObject(restarted, girl), 0), At(checkpoint, 0), 0.1f);
  EXPECT_NEAR(At(FindObject(restarted, girl), 1), At(checkpoint, 1), 0.3f);
  ASSERT_NE(FindObject(restarted, story), nullptr);
  EXPECT_TRUE((*FindObject(restarted, story))["activeInHierarchy"].get<bool>());
  EXPECT_FALSE((*FindObject(playing, story))["activeInHierarchy"].get<bool>());

  // The box was pushed away from its scene position and comes back where it was left.
  const json* boxBefore = FindNamed(before, "WodenBox_Normal");
  const json* boxAfter = FindNamed(restarted, "WodenBox_Normal");
  ASSERT_NE(boxBefore, nullptr);
  ASSERT_NE(boxAfter, nullptr);
  EXPECT_GT(At(boxBefore, 0), 100) << "the box was pushed to the high wall";
  EXPECT_NEAR(At(boxAfter, 0), At(boxBefore, 0), 0.05f);
  EXPECT_NEAR(At(boxAfter, 1), At(boxBefore, 1), 0.05f);

  EXPECT_EQ(end["buildIndex"], 3) << "the run must end in the next level";
  fs::remove_all(dir);
}

}  // namespace
