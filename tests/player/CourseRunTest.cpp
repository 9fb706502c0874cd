// The course through the real executable: a walk checked from the runner's dump.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Serialization.h"

namespace playertest {
namespace {

// Starts the built executable headless on TestCourse with a walk script, then parses the JSON dump
// taken at frame 95 and checks the girl's speed, acc and grounded flag. Its files go in a
// temporary directory named after the process id, so test processes running at once don't share
// them.
TEST(CourseRun, AWalkReachesFullSpeedInTheDump) {
  auto dir = std::filesystem::temp_directory_path() / ("vwcourserun-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "data");
  std::string dump = (dir / "dump.json").string();
  std::string cmd = std::string(VW_EXE_PATH) + " --headless --scene TestCourse --data-dir '" +
                    (dir / "data").string() + "' --input '" + VW_TESTS_DIR + "/player/scripts/walk.txt'" +
                    " --frames 95 --dump 95:'" + dump + "' >'" + (dir / "out.txt").string() + "' 2>&1";
  int status = std::system(cmd.c_str());
  // std::system gives a wait status, so the exit code means something only once WIFEXITED holds.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string text;
  ASSERT_TRUE(vw::Files::ReadText(dump, text));
  auto d = vw::Json::parse(text);
  bool found = false;
  for (auto& o : d["objects"]) {
    if (o["name"] != "Girl") continue;
    found = true;
    for (auto& c : o["components"]) {
      if (c["type"] == "Rigidbody2D") {
        EXPECT_NEAR(c["velocity"][0].get<float>(), 10.0f, 0.05f);
      }
      if (c["type"] == "PlayerModel") {
        EXPECT_EQ(c["acc"], 100);
        EXPECT_EQ(c["m_Grounded"], true);
      }
    }
  }
  // The checks above sit inside the loop, so a dump without her would otherwise pass.
  EXPECT_TRUE(found);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace playertest
