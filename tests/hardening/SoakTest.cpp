// Random play on every built level: long runs of random movement, jumps and actions through the
// real executable (under the sanitizers in the sanitizer build). A run fails on any sanitizer
// report or error line, a hang, a non-finite number in a dump, or the girl leaving the level.
#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>
#include <vector>

#include "ExeFixture.h"
#include "engine/core/JsonText.h"
#include "engine/core/Scene.h"

namespace hardening {
namespace {

// Sized to keep the whole soak to a few minutes of CPU under the sanitizers.
struct SoakPlan {
  static constexpr long kFrames = 20000;
  static constexpr long kDumpEvery = 2000;
  static constexpr int kSeeds = 2;
  static constexpr float kBoundsMargin = 40;    // units around everything the level holds at its start
  static constexpr float kConfinedMargin = 10;  // units around the bounds a level declares (its confiner)
  static constexpr int kTimeLimitSeconds = 280;
};

// The numbers of the build list's levels ("Level0" opens as level 0), so a level added to the list
// is soaked too. An unreadable list gives none, and the suite then reports the soak uninstantiated.
std::vector<int> BuiltLevels() {
  vw::Json project;
  std::string error;
  std::vector<int> levels;
  if (!vw::ReadJsonFile(std::string(VW_CONTENT_DIR) + "/project.json", project, error) ||
      !project.contains("buildList"))
    return levels;
  const std::string prefix = "Level";
  for (const vw::Json& entry : project["buildList"]) {
    if (!entry.is_string()) continue;
    const std::string name = entry.get<std::string>();
    const std::string digits = name.substr(std::min(name.size(), prefix.size()));
    if (name.rfind(prefix, 0) == 0 && !digits.empty() &&
        std::all_of(digits.begin(), digits.end(), [](unsigned char ch) { return std::isdigit(ch); }))
      levels.push_back(std::stoi(digits));
  }
  return levels;
}

// Key holds of random length at random moments: enough to walk, jump, climb and push everywhere.
std::string RandomScript(unsigned seed) {
  std::mt19937 rng(seed);
  const char* keys[] = {"leftArrow", "rightArrow", "rightArrow", "upArrow", "downArrow", "space", "leftCtrl"};
  std::uniform_int_distribution<int> key(0, static_cast<int>(std::size(keys)) - 1), gap(1, 40), hold(1, 120);
  std::ostringstream out;
  out << "5 key tap space\n";  // closes the story screen
  for (long f = 10; f < SoakPlan::kFrames; f += gap(rng))
    out << f << " key hold " << keys[key(rng)] << ' ' << hold(rng) << '\n';
  return out.str();
}

// Any float the dump could not write as a number.
bool HasNonFinite(const vw::Json& j) {
  if (j.is_string()) return j == "NaN" || j == "Infinity" || j == "-Infinity";
  if (j.is_number_float()) return !std::isfinite(j.get<double>());
  if (j.is_structured())
    for (const vw::Json& e : j)
      if (HasNonFinite(e)) return true;
  return false;
}

struct Box {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  void Add(float x, float y) {
    minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
  }
  bool Holds(float x, float y, float margin) const {
    return x >= minX - margin && x <= maxX + margin && y >= minY - margin && y <= maxY + margin;
  }
};

// One test a level, so the suite spreads the levels over its workers and each stays short.
class Soak : public ExeTest, public ::testing::WithParamInterface<int> {};

TEST_P(Soak, RandomPlayStaysSoundAndInBounds) {
  const int level = GetParam();
  {
    for (unsigned seed = 1; seed <= SoakPlan::kSeeds; ++seed) {
      SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
      std::filesystem::remove_all(dir_ / "data");
      std::filesystem::create_directories(dir_ / "data");
      Write("soak.txt", RandomScript(seed * 7919 + static_cast<unsigned>(level)));
      std::string args = "--headless --level " + std::to_string(level) + " --seed " + std::to_string(seed) +
                         " --frames " + std::to_string(SoakPlan::kFrames) + " --input '" + Path("soak.txt") +
                         "' --data-dir '" + Path("data") + "' --dump 1:'" + Path("dump-1.json") + "'";
      for (long f = SoakPlan::kDumpEvery; f <= SoakPlan::kFrames; f += SoakPlan::kDumpEvery)
        args += " --dump " + std::to_string(f) + ":'" + Path("dump-" + std::to_string(f) + ".json") + "'";
      ASSERT_EQ(Run(args, SoakPlan::kTimeLimitSeconds), 0) << Read("out.txt").substr(0, 4000);
      EXPECT_EQ(CountOutput("error:"), 0) << Read("out.txt").substr(0, 4000);

      std::string scene;
      Box bounds;
      bool confined = false;
      for (long f = 1; f <= SoakPlan::kFrames; f = f == 1 ? SoakPlan::kDumpEvery : f + SoakPlan::kDumpEvery) {
        vw::Json dump = vw::Json::parse(Read("dump-" + std::to_string(f) + ".json"));
        EXPECT_FALSE(HasNonFinite(dump)) << "frame " << f;
        if (f == 1) {
          scene = dump["scene"];
          // The level's declared bounds when it has them, else the reach of everything in it.
          for (const vw::Json& o : dump["objects"])
            for (const vw::Json& c : o["components"]) {
              if (c["type"] != "CameraConfiner") continue;
              confined = true;
              for (const char* key : {"min", "max"})
                if (c.contains(key)) bounds.Add(c[key][0].get<float>(), c[key][1].get<float>());
              if (c.contains("points"))
                for (const vw::Json& p : c["points"]) bounds.Add(p[0].get<float>(), p[1].get<float>());
            }
          if (!confined)
            for (const vw::Json& o : dump["objects"])
              bounds.Add(o["worldPosition"][0].get<float>(), o["worldPosition"][1].get<float>());
        }
        if (dump["scene"] != scene) break;  // won: the next level's bounds are its own
        for (const vw::Json& o : dump["objects"])
          if (o["name"] == "Girl") {
            float x = o["worldPosition"][0].get<float>(), y = o["worldPosition"][1].get<float>();
            float margin = confined ? SoakPlan::kConfinedMargin : SoakPlan::kBoundsMargin;
            EXPECT_TRUE(bounds.Holds(x, y, margin)) << "frame " << f << ": the girl at " << x << ", " << y;
          }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, Soak, ::testing::ValuesIn(BuiltLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace hardening
