// The clearing played with one death after the checkpoint, through the real executable: the level
// restarts at the checkpoint behind its story screen, the pushed box is still where it was left,
// and the run still wins.
#include "LevelRun.h"

namespace {

using namespace levelrun;

// Frames of the script content/solutions/Level0Restart.txt.
constexpr int kBeforeDeath = 1850;  // box at the high wall, girl past both checkpoints
constexpr int kDead = 2100;         // lying in the thorns at the root's foot, before the restart
constexpr int kRestarted = 2310;    // the scene again, story screen up
constexpr int kPlaying = 2340;      // story screen closed by the jump press
constexpr int kEnd = 3400;

TEST(Level0Restart, DiesAfterTheCheckpointRestartsThereWithTheBoxKeptAndWins) {
  LevelRun run("level0restart", 0, Solution("Level0Restart.txt"), kEnd,
               {kBeforeDeath, kDead, kRestarted, kPlaying, kEnd});
  ASSERT_TRUE(run.Ok()) << run.Command();
  json before = run.Dump(kBeforeDeath), dead = run.Dump(kDead), restarted = run.Dump(kRestarted),
       playing = run.Dump(kPlaying), end = run.Dump(kEnd);
  const char* girl = "\u2022PlayGround/Girl";
  const char* story = "\u2022PlayGround/LevelScreen/WritingScreen/Story";

  // One death, by the thorns.
  std::string log = run.Log();
  EXPECT_EQ(CountLines(log, "the girl dies by"), 1);
  EXPECT_EQ(CountLines(log, "the girl dies by Thorns"), 1);
  EXPECT_EQ(dead["buildIndex"], 2);
  EXPECT_GT(At(FindAtPath(dead, girl), 0), 176) << "she lies in the thorns, not yet restarted";

  // Back at the last checkpoint she touched, on the root, behind the story screen.
  const json* checkpoint = FindAtPath(restarted, "CheckPoint2");
  ASSERT_NE(checkpoint, nullptr);
  EXPECT_EQ(restarted["buildIndex"], 2);
  EXPECT_NEAR(At(FindAtPath(restarted, girl), 0), At(checkpoint, 0), 0.1f);
  EXPECT_NEAR(At(FindAtPath(restarted, girl), 1), At(checkpoint, 1), 0.3f);
  ASSERT_NE(FindAtPath(restarted, story), nullptr);
  EXPECT_TRUE((*FindAtPath(restarted, story))["activeInHierarchy"].get<bool>());
  EXPECT_FALSE((*FindAtPath(playing, story))["activeInHierarchy"].get<bool>());

  // The box was pushed away from its scene position and comes back where it was left. A pushed or
  // pulled box ends up under the level controller, so it is found by name, not by path.
  const json* boxBefore = FindNamed(before, "WodenBox_Normal");
  const json* boxAfter = FindNamed(restarted, "WodenBox_Normal");
  ASSERT_NE(boxBefore, nullptr);
  ASSERT_NE(boxAfter, nullptr);
  EXPECT_GT(At(boxBefore, 0), 100) << "the box was pushed to the high wall";
  EXPECT_NEAR(At(boxAfter, 0), At(boxBefore, 0), 0.05f);
  EXPECT_NEAR(At(boxAfter, 1), At(boxBefore, 1), 0.05f);

  EXPECT_EQ(end["buildIndex"], 3) << "the run must end in the next level";
}

}  // namespace
