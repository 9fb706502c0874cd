// Level 16, the maze, through the real executable: its halls pull the framing cameras out and its
// corridors bring them back, and the lamps' sweeping watch areas never press the plates they pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MazeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vwmaze-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Plays level 16 from a script and returns the dumps taken at the given frames.
  std::vector<nlohmann::json> Play(const std::string& script, int frames,
                                   const std::vector<int>& dumpFrames) {
    std::ostringstream cmd;
    cmd << '"' << VW_EXE_PATH << "\" --headless --level 16 --input \"" << script << "\" --frames " << frames
        << " --data-dir \"" << (dir_ / "data").string() << "\" --log \"" << (dir_ / "log.txt").string()
        << '"';
    for (int f : dumpFrames)
      cmd << " --dump " << f << ":\"" << (dir_ / (std::to_string(f) + ".json")).string() << '"';
    EXPECT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
    std::vector<nlohmann::json> dumps;
    for (int f : dumpFrames) {
      std::ifstream in(dir_ / (std::to_string(f) + ".json"));
      dumps.push_back(nlohmann::json::parse(in));
    }
    return dumps;
  }

  static const nlohmann::json* Find(const nlohmann::json& objects, const std::string& name) {
    for (const auto& o : objects) {
      if (o["name"] == name) return &o;
      if (o.contains("children"))
        if (const nlohmann::json* c = Find(o["children"], name)) return c;
    }
    return nullptr;
  }

  static const nlohmann::json& Component(const nlohmann::json& object, const std::string& type) {
    for (const auto& c : object["components"])
      if (c["type"] == type) return c;
    ADD_FAILURE() << object["name"] << " has no " << type;
    static const nlohmann::json none;
    return none;
  }

  fs::path dir_;
};

// Where the solution stands at a few frames, and the framing the idle and running cameras must have
// there: pulled out in the lamp halls, back at the level's own distances in the dark corridors.
TEST_F(MazeRun, TheHallsPullTheViewOutAndTheCorridorsBringItBack) {
  struct Stop {
    int frame;
    const char* where;
    double idle, running;
  };
  const std::vector<Stop> stops = {{1000, "the first corridor", 22, 24},
                                   {1700, "the arch under the swaying lamp", 31, 33},
                                   {2100, "the corridor with the box", 22, 24},
                                   {3300, "the arch beside the plate", 31, 33},
                                   {3720, "the last checkpoint's corridor", 22, 24},
                                   {4250, "the arch beneath the turning lamp", 31, 33},
                                   {5300, "the lift in the last hall", 31, 33}};
  std::vector<int> frames;
  for (const Stop& s : stops) frames.push_back(s.frame);
  std::vector<nlohmann::json> dumps =
      Play(std::string(VW_CONTENT_DIR) + "/solutions/Level16.txt", 5300, frames);
  for (size_t i = 0; i < stops.size(); ++i) {
    SCOPED_TRACE(stops[i].where);
    ASSERT_EQ(dumps[i]["buildIndex"], 18);
    const nlohmann::json* idle = Find(dumps[i]["objects"], "IdleCamera");
    const nlohmann::json* running = Find(dumps[i]["objects"], "RunningCamera");
    ASSERT_TRUE(idle && running);
    EXPECT_DOUBLE_EQ(Component(*idle, "VirtualCamera")["cameraDistance"].get<double>(), stops[i].idle);
    EXPECT_DOUBLE_EQ(Component(*running, "VirtualCamera")["cameraDistance"].get<double>(), stops[i].running);
  }
}

// The patrolling lamp passes over its plate and the turning lamp's beams over the latch again and
// again while she waits at the start: neither gate may move, and neither plate may count a press.
TEST_F(MazeRun, PassingBeamsNeverPressThePlates) {
  fs::path script = dir_ / "wait.txt";
  std::ofstream(script) << "5 key tap space\n";
  std::vector<int> frames = {600, 1200, 1800};
  std::vector<nlohmann::json> dumps = Play(script.string(), 1800, frames);
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(frames[i]));
    for (const char* gate : {"Gate2", "Gate4"}) {
      const nlohmann::json* g = Find(dumps[i]["objects"], gate);
      ASSERT_TRUE(g) << gate;
      EXPECT_NEAR((*g)["position"][1].get<double>(), 4.0, 1e-4) << gate << " moved";
    }
    for (const char* plate : {"Plate2", "Plate4"}) {
      const nlohmann::json* p = Find(dumps[i]["objects"], plate);
      ASSERT_TRUE(p) << plate;
      EXPECT_EQ(Component(*p, "GroundLeverController")["totpressed"], 0) << plate;
    }
  }
}

}  // namespace
