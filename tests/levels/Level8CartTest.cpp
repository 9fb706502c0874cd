// The cart level through the real executable, on its restart run: the first cart carries the girl
// while she stands on its back pedal; the stone ball is harmless behind its gate, deadly on the
// hill, gone in the gap's shaft; it kills her, and the restart finds it back behind the gate.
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

const json* FindPath(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// The ball may hang under the gate it leans on, so it is found by name.
const json* FindName(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

const json* FindComponent(const json& object, const std::string& type) {
  for (const json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

json ReadJson(const fs::path& path) {
  std::ifstream f(path);
  return json::parse(f);
}

double X(const json& o) {
  return o["worldPosition"][0];
}

TEST(Level8Cart, CartCarriesHerAndTheBallKillsOnlyOnItsStretch) {
  fs::path dir = fs::temp_directory_path() / ("vwlevel8cart" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const int frames[] = {200, 250, 1330, 1530, 1700, 1930};
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 8 --input \"" << VW_CONTENT_DIR
      << "/solutions/Level8Restart.txt\" --frames 1930 --data-dir \"" << (dir / "data").string()
      << "\" --log \"" << (dir / "log.txt").string() << '"';
  for (int f : frames)
    cmd << " --dump " << f << ":\"" << (dir / (std::to_string(f) + ".json")).string() << '"';
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  auto dump = [&](int f) { return ReadJson(dir / (std::to_string(f) + ".json")); };

  // Riding: the pedal is pressed, the cart rolls forward and she keeps her place on its deck.
  json a = dump(200), b = dump(250);
  const json* pedal = FindComponent(*FindPath(b, "Cart Yard/ButtonForward"), "WagenButton");
  ASSERT_NE(pedal, nullptr);
  EXPECT_TRUE((*pedal)["activeButton"].get<bool>());
  double rolled = X(*FindPath(b, "Cart Yard")) - X(*FindPath(a, "Cart Yard"));
  EXPECT_GT(rolled, 2);
  EXPECT_NEAR(X(*FindPath(b, "•PlayGround/Girl")) - X(*FindPath(a, "•PlayGround/Girl")), rolled, 0.05);

  struct Stage {
    int frame;
    const char* tag;  // nullptr: the ball is gone
  } stages[] = {{1330, "Pushable"}, {1530, "Losing"}, {1700, nullptr}, {1930, "Pushable"}};
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.frame);
    json d = dump(s.frame);
    const json* ball = FindName(d, "Ball");
    if (!s.tag) {
      EXPECT_EQ(ball, nullptr);
      continue;
    }
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ((*ball)["tag"], s.tag);
  }
  json again = dump(1930);
  EXPECT_NEAR(X(*FindName(again, "Ball")), 135.2, 0.01) << "back behind its gate after the restart";
  EXPECT_NEAR(X(*FindPath(again, "•PlayGround/Girl")), 90, 0.01) << "at the kerb's checkpoint";

  std::ifstream logFile(dir / "log.txt");
  std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("the girl dies by Ball"), std::string::npos) << log;
  fs::remove_all(dir);
}

}  // namespace
