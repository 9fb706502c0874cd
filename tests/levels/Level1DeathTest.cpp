// The fall's pit through the real executable: a run that misses the jump over the black pit dies
// there, is held where it fell with its fall staged (the tumbling pose, the staging camera running
// backwards, the pit camera live), and the level starts again at the checkpoint before the pit.
#include "LevelRun.h"

namespace {

using namespace levelrun;

TEST(Level1Death, FallingIntoTheBlackPitRestartsTheLevel) {
  fs::path dir = fs::temp_directory_path() / ("vwlevel1death" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The solution run without its jump over the pit: the girl runs straight into it.
  {
    std::ofstream script(dir / "run.txt");
    script << "5 key tap space\n20 key hold rightArrow 1300\n343 key tap space\n622 key tap space\n";
  }
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 1 --input \"" << (dir / "run.txt").string()
      << "\" --frames 1200 --data-dir \"" << (dir / "data").string() << "\" --dump 900:\""
      << (dir / "dead.json").string() << "\" --dump 1200:\"" << (dir / "again.json").string() << "\" --log \""
      << (dir / "log.txt").string() << '"';
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();

  std::ifstream logFile(dir / "log.txt");
  std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("the girl dies by BlackFillPit"), std::string::npos) << log;

  json dead = ReadJson(dir / "dead.json");
  ASSERT_EQ(dead["buildIndex"], 3);
  const json* girl = FindNamed(dead, "Girl");
  ASSERT_NE(girl, nullptr);
  double x = (*girl)["worldPosition"][0];
  EXPECT_GT(x, 132.0) << "held inside the pit";
  EXPECT_LT(x, 139.0);
  const json* body = FindComponent(*girl, "Rigidbody2D");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ((*body)["simulated"], false) << "the black fill stops the body where it fell";
  EXPECT_EQ((*body)["gravityScale"], 1.0) << "the fall staging has taken the body";
  const json* capsule = FindComponent(*girl, "CapsuleCollider2D");
  ASSERT_NE(capsule, nullptr);
  EXPECT_EQ((*capsule)["direction"], "Horizontal");
  const json* pose = FindComponent(*girl, "Animator");
  ASSERT_NE(pose, nullptr);
  EXPECT_EQ((*pose)["state"], "Falling_Die") << "the death pose does not take over the fall";
  const json* staging = FindNamed(dead, "FallStaging");
  ASSERT_NE(staging, nullptr);
  EXPECT_EQ((*FindComponent(*staging, "Animator"))["speed"], -0.5) << "the staging camera runs backwards";
  const json* rig = FindNamed(dead, "CameraRig");
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ((*FindComponent(*rig, "Animator"))["parameters"]["Dead"], true);
  const json* pit = FindNamed(dead, "PitCamera");
  ASSERT_NE(pit, nullptr);
  EXPECT_TRUE((*pit)["activeInHierarchy"].get<bool>());

  json again = ReadJson(dir / "again.json");
  EXPECT_EQ(again["buildIndex"], 3) << "the same level again";
  girl = FindNamed(again, "Girl");
  ASSERT_NE(girl, nullptr);
  EXPECT_NEAR((*girl)["worldPosition"][0].get<double>(), 128.5, 0.5) << "back at the checkpoint";
  EXPECT_NEAR((*girl)["worldPosition"][1].get<double>(), 16.0, 0.5);
  pit = FindNamed(again, "PitCamera");
  ASSERT_NE(pit, nullptr);
  EXPECT_FALSE((*pit)["activeInHierarchy"].get<bool>()) << "the staging starts over with the level";
  body = FindComponent(*girl, "Rigidbody2D");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ((*body)["simulated"], true);
  EXPECT_EQ((*body)["gravityScale"], 3.0);
  fs::remove_all(dir);
}

}  // namespace
