// The rock played with one death past the well, through the real executable: the level restarts
// at "ExtraCheckPoint" with the rock kept in the well on its plate, the box kept on the balcony
// and both gates it opened open again, and the run still wins.
#include "LevelRun.h"

namespace {

using namespace levelrun;

// Frames of the script content/solutions/Level7Restart.txt.
constexpr int kBeforeLever = 1639;  // the rock still up the hill
constexpr int kInWell = 2490;       // the rock at rest in the well, the girl past it
constexpr int kRestarted = 2965;    // the scene again, story screen up
constexpr int kPlaying = 3040;      // play resumed: the gates have had time to move
constexpr int kEnd = 3460;

TEST(Level7Restart, RestartPastTheWellKeepsTheRockAndTheBoxAndWins) {
  LevelRun run("level7restart", 7, Solution("Level7Restart.txt"), kEnd,
               {kBeforeLever, kInWell, kRestarted, kPlaying, kEnd});
  ASSERT_TRUE(run.Ok()) << run.Command();
  json before = run.Dump(kBeforeLever), inWell = run.Dump(kInWell), restarted = run.Dump(kRestarted),
       playing = run.Dump(kPlaying), end = run.Dump(kEnd);

  // The rock rolled from the hill into the well.
  EXPECT_LT(At(before, "BigRockLosing", 0), -885);
  EXPECT_GT(At(before, "BigRockLosing", 1), 110);
  EXPECT_NEAR(At(inWell, "BigRockLosing", 0), -850, 1);
  EXPECT_NEAR(At(inWell, "BigRockLosing", 1), 100.5f, 0.3f);

  // Back at "ExtraCheckPoint" (left of -835.2): the rock is put in the well, the box on the balcony.
  EXPECT_EQ(restarted["buildIndex"], 9);
  EXPECT_NEAR(At(restarted, "Girl", 0), At(restarted, "ExtraCheckPoint", 0), 0.1f);
  EXPECT_NEAR(At(restarted, "BigRockLosing", 0), -850, 0.05f);
  EXPECT_NEAR(At(restarted, "BigRockLosing", 1), 100.5f, 0.05f);
  EXPECT_NEAR(At(playing, "BigRockLosing", 1), 100.5f, 0.1f) << "and it stays in the well";
  EXPECT_NEAR(At(restarted, "GateBox", 0), -823.3f, 1.2f);
  EXPECT_GT(At(restarted, "GateBox", 1), 118.5f) << "the box stands on the balcony, not in the street";
  EXPECT_GT(At(playing, "Gate Lane", 1), 108) << "the balcony's plate opens the lane gate again";
  EXPECT_GT(At(playing, "Gate Out", 1), 117.3f) << "the rock on the well's plate opens the gate out";

  EXPECT_EQ(CountLines(run.Log(), "the girl dies by Glass Hill"), 1);
  EXPECT_EQ(end["buildIndex"], 10) << "the run must end in the next level";
}

}  // namespace
