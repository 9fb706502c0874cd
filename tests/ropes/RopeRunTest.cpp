// The rope course through the real executable: a swing over the pit, checked from the dumps.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Serialization.h"

namespace ropetest {
namespace {

// Returns the first component whose "type" matches, or null when there is none. The pointer aims
// into the object passed in, so that object must outlive it.
const vw::Json* Component(const vw::Json& object, const std::string& type) {
  for (const vw::Json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

TEST(RopeRun, TheRunnerSwingsHerOverThePit) {
  // The process id in the name keeps runs that overlap on one machine from sharing a directory.
  auto dir = std::filesystem::temp_directory_path() / ("vwroperun-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "data");
  auto dump = [&](int f) { return (dir / ("d" + std::to_string(f) + ".json")).string(); };
  std::string cmd = std::string(VW_EXE_PATH) + " --headless --scene RopeCourse --data-dir '" +
                    (dir / "data").string() + "' --input '" + VW_TESTS_DIR +
                    "/ropes/scripts/gap_swing.txt' --frames 400 --dump 200:'" + dump(200) + "' --dump 400:'" +
                    dump(400) + "' >'" + (dir / "out.txt").string() + "' 2>&1";
  int status = std::system(cmd.c_str());
  // system() returns a wait status rather than the exit code, so WIFEXITED has to hold before
  // WEXITSTATUS means anything. A crash or a non-zero exit stops the test before the dumps are
  // read.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto read = [&](int f) {
    std::string text;
    EXPECT_TRUE(vw::Files::ReadText(dump(f), text));
    return vw::Json::parse(text);
  };
  auto girl = [](const vw::Json& d) -> const vw::Json* {
    for (const vw::Json& o : d["objects"])
      if (o["name"] == "Girl") return &o;
    return nullptr;
  };
  // Both dumps stay in named variables because the pointers found below aim into them.
  vw::Json mid = read(200), end = read(400);
  const vw::Json* hanging = girl(mid);
  ASSERT_NE(hanging, nullptr);
  // While she hangs, her object path runs through the rope's own objects, which shows that she is
  // parented to the rope and not merely near it.
  EXPECT_NE((*hanging)["path"].get<std::string>().find("GapRope/Rope/"), std::string::npos) << "on the rope";
  EXPECT_EQ((*Component(*hanging, "PlayerController2"))["alreadyConnected"], true);
  const vw::Json* landed = girl(end);
  ASSERT_NE(landed, nullptr);
  EXPECT_GT((*landed)["worldPosition"][0].get<float>(), 37.0f);
  EXPECT_EQ((*Component(*landed, "PlayerModel"))["m_Grounded"], true);
  EXPECT_EQ((*Component(*landed, "PlayerController2"))["alreadyConnected"], false);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ropetest
