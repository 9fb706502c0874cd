// Opening and leaving a level through the real executable: --level opens it as the game does
// (paused behind its story screen, its own music and no "theme"), and a win is silent while it
// waits and fades the view to black, with nothing but the next level's music playing after.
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
using nlohmann::json;

class LevelOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vwopening-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Run(const std::string& args) {
    std::ostringstream cmd;
    cmd << '"' << VW_EXE_PATH << "\" --headless --data-dir \"" << (dir_ / "data").string() << "\" " << args
        << " >\"" << (dir_ / "out.txt").string() << "\" 2>&1";
    ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  json Dump(const std::string& name) const {
    std::ifstream in(dir_ / name);
    return json::parse(in);
  }
  // The clips of every playing sound source.
  static std::vector<std::string> Playing(const json& dump) {
    std::vector<std::string> out;
    for (const json& o : dump["objects"])
      for (const json& c : o["components"])
        if (c["type"] == "AudioSource" && c.value("isPlaying", false)) out.push_back(c["clip"]);
    return out;
  }
  // The component of that type on the object at that path.
  static const json* Component(const json& dump, const std::string& path, const std::string& type) {
    for (const json& o : dump["objects"])
      if (o["path"] == path)
        for (const json& c : o["components"])
          if (c["type"] == type) return &c;
    return nullptr;
  }
  // Frame and simulated x y of the traced object, one row a frame (missing frames are skipped).
  std::vector<std::vector<double>> Trace(const std::string& name) const {
    std::ifstream in(dir_ / name);
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      double f, x, y;
      if (s >> f >> x >> y) rows.push_back({f, x, y});
    }
    return rows;
  }
  fs::path dir_;
};

TEST_F(LevelOpening, ALevelOpensPausedBehindItsStoryWithItsOwnMusic) {
  Run("--level 1 --frames 90 --dump 90:" + File("end.json") + " --trace Girl:" + File("girl.txt"));
  json end = Dump("end.json");
  EXPECT_EQ(end["buildIndex"], 3);
  EXPECT_EQ(end["frame"], 90);  // frames count from the level's first
  EXPECT_EQ(Playing(end), std::vector<std::string>{"sounds/Falling.wav"});
  // Paused: a second and a half without a jump press and the girl has not moved.
  auto girl = Trace("girl.txt");
  ASSERT_EQ(girl.size(), 90u);
  EXPECT_EQ(girl.front()[2], girl.back()[2]);
  EXPECT_EQ(girl.front()[1], girl.back()[1]);
}

TEST_F(LevelOpening, WinningIsSilentAndOnlyTheNextLevelsMusicFollows) {
  std::string solution = std::string(VW_CONTENT_DIR) + "/solutions/Level0.txt";
  Run("--level 0 --input " + solution + " --frames 3000 --trace Girl:" + File("girl.txt"));
  // The next level begins where the girl's position leaps to level 1's start.
  long next = -1;
  auto girl = Trace("girl.txt");
  for (size_t i = 1; i < girl.size() && next < 0; ++i)
    if (std::abs(girl[i][1] - girl[i - 1][1]) > 50) next = static_cast<long>(girl[i][0]);
  ASSERT_GT(next, 130) << "level 0 was never won";
  // The win waits two seconds (120 frames) before that.
  std::string dumps;
  for (long f : {next - 110, next - 60, next - 2, next + 1, next + 60})
    dumps += " --dump " + std::to_string(f) + ":" + File(std::to_string(f) + ".json");
  Run("--level 0 --input " + solution + " --frames " + std::to_string(next + 60) + dumps);
  float lastAlpha = -1;
  for (long f : {next - 110, next - 60, next - 2}) {
    json d = Dump(std::to_string(f) + ".json");
    ASSERT_EQ(d["buildIndex"], 2) << f;
    EXPECT_TRUE(Playing(d).empty()) << "frame " << f << ": " << ::testing::PrintToString(Playing(d));
    const json* exit = Component(d, "•PlayGround/ExitArea", "TriggerController");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ((*exit)["fadeAnimation"], "•PlayGround/LevelScreen/Fade");
    const json* fade = Component(d, "•PlayGround/LevelScreen/Fade", "Image");
    ASSERT_NE(fade, nullptr);
    float alpha = (*fade)["color"][3];
    EXPECT_GT(alpha, lastAlpha) << "frame " << f << ": the view darkens";
    lastAlpha = alpha;
  }
  EXPECT_GT(lastAlpha, 0.95f);
  for (long f : {next + 1, next + 60}) {  // the scene loads at the end of frame `next`
    json d = Dump(std::to_string(f) + ".json");
    ASSERT_EQ(d["buildIndex"], 3) << f;
    EXPECT_EQ(Playing(d), std::vector<std::string>{"sounds/Falling.wav"}) << "frame " << f;
  }
}

}  // namespace
