// Levels 17 and 19 through the real executable: each beat's way past is the only way. A case plays
// the level's solution up to a frame, then does the wrong thing, and must end dead at the beat's
// hazard or held back before it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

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

std::optional<nlohmann::json> FindNamed(const nlohmann::json& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o.value("name", "") == name) return o;
    if (o.contains("children"))
      if (auto found = FindNamed(o["children"], name)) return found;
  }
  return std::nullopt;
}

class RootsAndLastForest : public ::testing::TestWithParam<WrongWay> {};

TEST_P(RootsAndLastForest, TheWrongWayDoesNotGetThrough) {
  const WrongWay& c = GetParam();
  fs::path dir =
      fs::temp_directory_path() / ("vwwrongway-" + std::string(c.name) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "run.txt");
    for (const std::string& line :
         EventsBefore(fs::path(VW_CONTENT_DIR) / "solutions" / c.solution, c.before))
      script << line << '\n';
    for (const std::string& line : c.extra) script << line << '\n';
  }
  std::string dump = (dir / "end.json").string();
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level " << c.level << " --input \""
      << (dir / "run.txt").string() << "\" --frames " << c.frames << " --data-dir \""
      << (dir / "data").string() << "\" --dump " << c.frames << ':' << dump << " --log \""
      << (dir / "log.txt").string() << "\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();

  std::ifstream logFile(dir / "log.txt");
  std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  if (c.diesBy)
    EXPECT_NE(log.find(std::string("the girl dies by ") + c.diesBy), std::string::npos) << log;
  else
    EXPECT_EQ(log.find("the girl dies by"), std::string::npos) << log;

  std::ifstream f(dump);
  nlohmann::json d = nlohmann::json::parse(f);
  EXPECT_EQ(d["buildIndex"], c.level + 2) << "the level must not be won";
  auto girl = FindNamed(d["objects"], "Girl");
  ASSERT_TRUE(girl.has_value());
  EXPECT_LT((*girl)["position"][0].get<float>(), c.maxX);
  EXPECT_LT((*girl)["position"][1].get<float>(), c.maxY);
  fs::remove_all(dir);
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
