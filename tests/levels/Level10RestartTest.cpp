// Heavy boxes played with one death past the fourth checkpoint, through the real executable: the
// three crates dropped into their pits are put back there on the restart (y 7.2, 7.8 and 8.3 at the
// x the scene gives them, the second because its crane lever was worked), their plates open the
// three gates again, and the run still wins.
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

// Frames of the script content/solutions/Level10Restart.txt.
constexpr int kStart = 2;           // every crate on its trapdoor
constexpr int kBeforeDeath = 1990;  // all three crates down in their pits
constexpr int kRestarted = 2400;    // the scene again, story screen up
constexpr int kPlaying = 2700;      // play resumed: the gates have had time to open
constexpr int kEnd = 3400;

const json* FindNamed(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

float At(const json& dump, const std::string& name, int axis) {
  const json* o = FindNamed(dump, name);
  return o ? (*o)["worldPosition"][axis].get<float>() : -1e9f;
}

TEST(Level10Restart, RestartKeepsTheThreeCratesInTheirPitsAndWins) {
  fs::path dir = fs::temp_directory_path() / ("vwlevel10restart" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto dumpPath = [&](int frame) { return (dir / (std::to_string(frame) + ".json")).string(); };
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 10 --input \"" << VW_CONTENT_DIR
      << "/solutions/Level10Restart.txt\" --frames " << kEnd << " --data-dir \"" << (dir / "data").string()
      << "\" --log \"" << (dir / "log.txt").string() << '"';
  for (int f : {kStart, kBeforeDeath, kRestarted, kPlaying, kEnd})
    cmd << " --dump " << f << ':' << dumpPath(f);
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  auto load = [&](int frame) {
    std::ifstream f(dumpPath(frame));
    return json::parse(f);
  };
  json start = load(kStart), before = load(kBeforeDeath), restarted = load(kRestarted),
       playing = load(kPlaying), end = load(kEnd);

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

  std::ifstream logFile(dir / "log.txt");
  int deaths = 0;
  for (std::string line; std::getline(logFile, line);)
    if (line.find("the girl dies by Glass Ditch") != std::string::npos) ++deaths;
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(end["buildIndex"], 13) << "the run must end in the next level";
  fs::remove_all(dir);
}

// Shoving the counterweight on and on must not knock the third crate off its trapdoor: the kerb
// before the pit stops it, and the crate still drops onto its plate.
TEST(Level10Restart, AnOvershovedCounterweightStillLetsTheThirdCrateDrop) {
  fs::path dir = fs::temp_directory_path() / ("vwlevel10shove" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The solution up to the weigh-house, then a push held far longer than it needs.
  std::ifstream solution(std::string(VW_CONTENT_DIR) + "/solutions/Level10.txt");
  std::ofstream script(dir / "shove.txt");
  for (std::string line; std::getline(solution, line);)
    if (!line.empty() && line[0] != '#' && std::stoi(line) < 1320) script << line << '\n';
  script << "1320 key hold rightArrow 500\n1322 key hold leftCtrl 498\n1405 key tap space\n";
  script.close();
  std::string dump = (dir / "end.json").string();
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 10 --input \"" << (dir / "shove.txt").string()
      << "\" --frames 1900 --data-dir \"" << (dir / "data").string() << "\" --dump 1900:" << dump
      << " --log \"" << (dir / "log.txt").string() << '"';
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  std::ifstream f(dump);
  json end = json::parse(f);
  EXPECT_LT(At(end, "Counterweight", 0) + 2.7f, 85.5f) << "stopped at the kerb";
  EXPECT_NEAR(At(end, "Box_Big (3)", 0), 90, 0.05f);
  EXPECT_NEAR(At(end, "Box_Big (3)", 1), 8.3f, 0.05f);
  EXPECT_GT(At(end, "Gate 3", 1), 19);
  fs::remove_all(dir);
}

}  // namespace
