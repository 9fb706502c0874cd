// The closing scene through the real executable: its pictures follow one another, its own track
// plays, and it returns to the main menu at its end, or earlier through its skip button.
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

class EndingRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vwending-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the closing scene (level number 23) with a dump at each given frame.
  void Run(const std::string& script, int frames, const std::vector<int>& dumps) {
    {
      std::ofstream out(dir_ / "script.txt");
      out << script;
    }
    std::ostringstream cmd;
    cmd << '"' << VW_EXE_PATH << "\" --headless --level 23 --frames " << frames << " --input \""
        << (dir_ / "script.txt").string() << "\" --data-dir \"" << (dir_ / "data").string() << "\" --log \""
        << (dir_ / "log.txt").string() << '"';
    for (int f : dumps)
      cmd << " --dump " << f << ":\"" << (dir_ / (std::to_string(f) + ".json")).string() << '"';
    cmd << " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  }
  nlohmann::json Dump(int frame) {
    std::ifstream in(dir_ / (std::to_string(frame) + ".json"));
    return nlohmann::json::parse(in);
  }
  std::string Log() {
    std::ifstream in(dir_ / "log.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The object's own active flag, by its name under the scene's pictures.
  static bool Active(const nlohmann::json& dump, const std::string& name) {
    for (const auto& o : dump["objects"])
      if (o["name"] == name) return o["active"].get<bool>();
    ADD_FAILURE() << "no object " << name;
    return false;
  }
  fs::path dir_;
};

// At 60 frames a second the sequence lasts 95 s = 5700 frames.
TEST_F(EndingRun, ThePicturesRunInTurnAndTheMenuFollowsAtTheEnd) {
  Run("", 5705, {60, 110, 130, 1000, 1000 + 950, 5640, 5699, 5701});
  struct Row {
    int frame;
    int panel;  // the one picture showing
  };
  for (Row row : {Row{60, 1}, Row{1000, 2}, Row{1950, 3}, Row{5640, 6}}) {
    SCOPED_TRACE(row.frame);
    nlohmann::json dump = Dump(row.frame);
    EXPECT_EQ(dump["scene"], "Ending");
    for (int p = 1; p <= 6; ++p)
      EXPECT_EQ(Active(dump, "Panel" + std::to_string(p)), p == row.panel) << "Panel" << p;
  }
  EXPECT_FALSE(Active(Dump(110), "Skip"));
  EXPECT_TRUE(Active(Dump(130), "Skip"));
  EXPECT_EQ(Dump(5699)["scene"], "Ending");
  EXPECT_EQ(Dump(5701)["scene"], "Menus");
  EXPECT_EQ(Log().find("error:"), std::string::npos) << Log();
}

TEST_F(EndingRun, TheSkipButtonReturnsToTheMenuByPointerOrKeys) {
  for (const char* script :
       {"130 click Canvas/Pictures/Skip\n", "130 key tap downArrow\n135 key tap enter\n"}) {
    SCOPED_TRACE(script);
    Run(script, 140, {128, 140});
    EXPECT_EQ(Dump(128)["scene"], "Ending");
    EXPECT_EQ(Dump(140)["scene"], "Menus");
  }
}

}  // namespace
