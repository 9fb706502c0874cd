// The long drop of the fall through the real executable: once the girl has run into the fall
// area she shows the fall pose for the whole drop, not the take-off of a jump.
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

const json* GirlAnimator(const json& dump) {
  for (const json& o : dump["objects"]) {
    if (o["name"] != "Girl") continue;
    for (const json& c : o["components"])
      if (c["type"] == "Animator") return &c;
  }
  return nullptr;
}

TEST(Level1Fall, TheDropShowsTheFallPoseFromItsStart) {
  fs::path dir = fs::temp_directory_path() / ("vwlevel1fall" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The fall area sits just past the last ledge, which the solution run leaves at frame 1190 or so.
  const int frames[] = {1230, 1260};
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 1 --input \"" << VW_CONTENT_DIR
      << "/solutions/Level1.txt\" --frames 1260 --data-dir \"" << (dir / "data").string() << '"';
  for (int f : frames)
    cmd << " --dump " << f << ":\"" << (dir / (std::to_string(f) + ".json")).string() << '"';
  cmd << " >\"" << (dir / "out.txt").string() << "\" 2>&1";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  for (int f : frames) {
    std::ifstream in(dir / (std::to_string(f) + ".json"));
    json dump = json::parse(in);
    ASSERT_EQ(dump["buildIndex"], 3) << f;
    const json* anim = GirlAnimator(dump);
    ASSERT_NE(anim, nullptr) << f;
    EXPECT_EQ((*anim)["parameters"]["falling"], true) << f;
    EXPECT_EQ((*anim)["state"], "Fall") << "frame " << f;
  }
  fs::remove_all(dir);
}

}  // namespace
