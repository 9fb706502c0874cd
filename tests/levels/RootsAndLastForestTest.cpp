// Levels 17 and 19 through the real executable: each beat's way past is the only way. A case plays
// the level's solution up to a frame, then does the wrong thing, and must end dead at the beat's
// hazard or held back before it.
#include <vector>

#include "LevelRun.h"

namespace {

using namespace levelrun;

struct WrongWay {
  const char* name;
  int level;
  const char* solution;            // the run whose events before `before` are kept
  int before;                      // first frame of the solution left out
  std::vector<std::string> extra;  // events played instead
  int frames;
  const char* diesBy;  // the hazard that must kill her, or nullptr when she must live
  float maxX;          // where she must still be (or lie) at the last frame
  float maxY;
};

// The solution's event lines before a frame; the "#!" frame count and comments are dropped.
std::vector<std::string> EventsBefore(const fs::path& script, int before) {
  std::vector<std::string> kept;
  std::ifstream in(script);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    int frame = 0;
    if (line.empty() || line[0] == '#' || !(words >> frame)) continue;
    if (frame < before) kept.push_back(line);
  }
  return kept;
}

class RootsAndLastForest : public ::testing::TestWithParam<WrongWay> {};

TEST_P(RootsAndLastForest, TheWrongWayDoesNotGetThrough) {
  const WrongWay& c = GetParam();
  // The script is written beside the run's own folder, which the run makes afresh.
  fs::path script = fs::temp_directory_path() /
                    ("vwwrongway-" + std::string(c.name) + "-" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(script);
    for (const std::string& line : EventsBefore(Solution(c.solution), c.before)) out << line << '\n';
    for (const std::string& line : c.extra) out << line << '\n';
  }
  LevelRun run("wrongway-" + std::string(c.name), c.level, script.string(), c.frames, {c.frames});
  fs::remove(script);
  ASSERT_TRUE(run.Ok()) << run.Command();

  std::string log = run.Log();
  if (c.diesBy)
    EXPECT_NE(log.find(std::string("the girl dies by ") + c.diesBy), std::string::npos) << log;
  else
    EXPECT_EQ(log.find("the girl dies by"), std::string::npos) << log;

  json d = run.Dump(c.frames);
  EXPECT_EQ(d["buildIndex"], c.level + 2) << "the level must not be won";
  const json* girl = FindNamed(d, "Girl");
  ASSERT_NE(girl, nullptr);
  EXPECT_LT((*girl)["position"][0].get<float>(), c.maxX);
  EXPECT_LT((*girl)["position"][1].get<float>(), c.maxY);
}

INSTANTIATE_TEST_SUITE_P(
    Beats, RootsAndLastForest,
    ::testing::Values(
        // Walking off the lip into the shaft without holding down misses the ladder.
        WrongWay{"ShaftWithoutTheLadder", 17, "Level17.txt", 878, {}, 1100, "ThornsShaft", 1000, 1000},
        // Standing on the rotten plank at the ladder's foot instead of climbing: it gives way.
        WrongWay{"LingeringOnThePlank", 17, "Level17.txt", 1905, {}, 2200, "Chasm", 1000, 1000},
        // Without the box the ditch's rope is out of reach; the ditch is safe and she lies in it.
        WrongWay{
            "DitchRopeFromTheGround",
            19,
            "Level19.txt",
            20,
            {"20 key hold rightArrow 460", "228 key tap space", "360 key tap space", "400 key tap space"},
            600,
            nullptr,
            48,
            -3},
        // Stepping on the plate herself opens the far gate, but it shuts before she gets there.
        WrongWay{"PlateWithoutTheBox",
                 19,
                 "Level19.txt",
                 1600,
                 {"1605 key tap space", "1607 key hold rightArrow 60", "1700 key hold rightArrow 400"},
                 2000,
                 nullptr,
                 180.5f,
                 1000},
        // The gorge's rope is out of reach from the ground: the lift must take her up.
        WrongWay{"GorgeRopeWithoutTheLift",
                 19,
                 "Level19.txt",
                 1752,
                 {"1752 key hold rightArrow 300", "1987 key tap space"},
                 2300,
                 "GorgeLosing",
                 1000,
                 1000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
