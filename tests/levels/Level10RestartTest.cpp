// Heavy boxes played with one death past the fourth checkpoint, through the real executable: the
// three crates dropped into their pits are put back there on the restart (y 7.2, 7.8 and 8.3 at the
// x the scene gives them, the second because its crane lever was worked), their plates open the
// three gates again, and the run still wins.
#include "LevelRun.h"

namespace {

using namespace levelrun;

// Frames of the script content/solutions/Level10Restart.txt.
constexpr int kStart = 2;           // every crate on its trapdoor
constexpr int kBeforeDeath = 1990;  // all three crates down in their pits
constexpr int kRestarted = 2400;    // the scene again, story screen up
constexpr int kPlaying = 2700;      // play resumed: the gates have had time to open
constexpr int kEnd = 3400;

TEST(Level10Restart, RestartKeepsTheThreeCratesInTheirPitsAndWins) {
  LevelRun run("level10restart", 10, Solution("Level10Restart.txt"), kEnd,
               {kStart, kBeforeDeath, kRestarted, kPlaying, kEnd});
  ASSERT_TRUE(run.Ok()) << run.Command();
  json start = run.Dump(kStart), before = run.Dump(kBeforeDeath), restarted = run.Dump(kRestarted),
       playing = run.Dump(kPlaying), end = run.Dump(kEnd);

  struct Crate {
    const char* name;
    float keptY;
  };
  for (const Crate& c :
       {Crate{"Box_Big (1)", 7.2f}, Crate{"Box_Big (2)", 7.8f}, Crate{"Box_Big (3)", 8.3f}}) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(At(start, c.name, 1), 10) << "it starts on its trapdoor";
    EXPECT_NEAR(At(before, c.name, 1), c.keptY, 0.05f) << "dropped onto its plate";
    EXPECT_NEAR(At(restarted, c.name, 0), At(start, c.name, 0), 0.01f) << "kept at the scene's x";
    EXPECT_NEAR(At(restarted, c.name, 1), c.keptY, 0.02f);
    EXPECT_NEAR(At(playing, c.name, 1), c.keptY, 0.05f) << "and it stays there";
  }
  EXPECT_EQ(restarted["buildIndex"], 12);
  EXPECT_NEAR(At(restarted, "Girl", 0), At(restarted, "CheckPoint 4", 0), 0.1f);
  for (const char* gate : {"Gate 1", "Gate 2", "Gate 3"}) {
    SCOPED_TRACE(gate);
    EXPECT_LT(At(restarted, gate, 1), 16) << "closed as the scene has it";
    EXPECT_GT(At(playing, gate, 1), 19) << "a kept crate on its plate opens it again";
  }

  EXPECT_EQ(CountLines(run.Log(), "the girl dies by Glass Ditch"), 1);
  EXPECT_EQ(end["buildIndex"], 13) << "the run must end in the next level";
}

// Shoving the counterweight on and on must not knock the third crate off its trapdoor: the kerb
// before the pit stops it, and the crate still drops onto its plate.
TEST(Level10Restart, AnOvershovedCounterweightStillLetsTheThirdCrateDrop) {
  // The solution up to the weigh-house, then a push held far longer than it needs.
  fs::path script = fs::temp_directory_path() / ("vwlevel10shove-" + std::to_string(::getpid()) + ".txt");
  {
    std::ifstream solution(Solution("Level10.txt"));
    std::ofstream out(script);
    for (std::string line; std::getline(solution, line);)
      if (!line.empty() && line[0] != '#' && std::stoi(line) < 1320) out << line << '\n';
    out << "1320 key hold rightArrow 500\n1322 key hold leftCtrl 498\n1405 key tap space\n";
  }
  LevelRun run("level10shove", 10, script.string(), 1900, {1900});
  fs::remove(script);
  ASSERT_TRUE(run.Ok()) << run.Command();
  json end = run.Dump(1900);
  EXPECT_LT(At(end, "Counterweight", 0) + 2.7f, 85.5f) << "stopped at the kerb";
  EXPECT_NEAR(At(end, "Box_Big (3)", 0), 90, 0.05f);
  EXPECT_NEAR(At(end, "Box_Big (3)", 1), 8.3f, 0.05f);
  EXPECT_GT(At(end, "Gate 3", 1), 19);
}

}  // namespace
