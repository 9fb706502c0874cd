// The rock played with one death past the well, through the real executable: the level restarts
// at "ExtraCheckPoint" with the rock kept in the well on its plate, the box kept on the balcony
// and both gates it opened open again, and the run still wins.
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

// Frames of the script content/solutions/Level7Restart.txt.
constexpr int kBeforeLever = 1639;  // the rock still up the hill
constexpr int kInWell = 2490;       // the rock at rest in the well, the girl past it
constexpr int kRestarted = 2965;    // the scene again, story screen up
constexpr int kPlaying = 3040;      // play resumed: the gates have had time to move
constexpr int kEnd = 3460;

const json* FindNamed(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

float At(const json& dump, const std::string& name, int axis) {
  const json* o = FindNamed(dump, name);
  return o ? (*o)["worldPosition"][axis].get<float>() : -1e9f;
}

TEST(Level7Restart, RestartPastTheWellKeepsTheRockAndTheBoxAndWins) {
  fs::path dir = fs::temp_directory_path() / ("vwlevel7restart" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto dumpPath = [&](int frame) { return (dir / (std::to_string(frame) + ".json")).string(); };
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 7 --input \"" << VW_CONTENT_DIR
      << "/solutions/Level7Restart.txt\" --frames " << kEnd << " --data-dir \"" << (dir / "data").string()
      << "\" --log \"" << (dir / "log.txt").string() << '"';
  for (int f : {kBeforeLever, kInWell, kRestarted, kPlaying, kEnd})
    cmd << " --dump " << f << ':' << dumpPath(f);
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  auto load = [&](int frame) {
    std::ifstream f(dumpPath(frame));
    return json::parse(f);
  };
  json before = load(kBeforeLever), inWell = load(kInWell), restarted = load(kRestarted),
       playing = load(kPlaying), end = load(kEnd);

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

  std::ifstream logFile(dir / "log.txt");
  int deaths = 0;
  for (std::string line; std::getline(logFile, line);)
    if (line.find("the girl dies by Glass Hill") != std::string::npos) ++deaths;
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(end["buildIndex"], 10) << "the run must end in the next level";
  fs::remove_all(dir);
}

}  // namespace
