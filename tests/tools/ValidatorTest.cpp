// The level validator through the real executable, on copies of the content with one fault each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What one run of the executable left behind: the raw std::system status, still -1 if nothing ran,
// and its standard output and error in one text.
struct ValidatorRun {
  int status = -1;
  std::string out;
};

// The content folder is handed over as an environment variable set in front of the command, which
// needs a POSIX shell. The output goes next to the content folder and not into it, so it does not
// become part of what is validated.
ValidatorRun Validate(const fs::path& content, const std::string& targets) {
  fs::path out = content.parent_path() / "findings.txt";
  std::ostringstream cmd;
  cmd << "VW_CONTENT_DIR=\"" << content.string() << "\" \"" << VW_EXE_PATH << "\" --validate " << targets
      << " > \"" << out.string() << "\" 2>&1";
  ValidatorRun r;
  r.status = std::system(cmd.str().c_str());
  std::ifstream f(out);
  std::stringstream ss;
  ss << f.rdbuf();
  r.out = ss.str();
  return r;
}

// Text that is not valid JSON throws here, which fails the calling test.
json ReadJson(const fs::path& p) {
  std::ifstream f(p);
  return json::parse(f);
}
void WriteJson(const fs::path& p, const json& j) {
  std::ofstream(p) << j.dump(1);
}

// Level 0 as it ships, its bounds last among its objects: no findings until a case breaks
// something.
fs::path FreshContent(const std::string& name) {
  // The name gives a case its own folder, and leftovers of an earlier run are removed first, so an
  // edit made by one case cannot reach another.
  fs::path dir = fs::temp_directory_path() / ("vwvalidate-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(VW_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
  fs::path scene = dir / "content/scenes/Level0.json";
  json j = ReadJson(scene);
  json& objects = j["objects"];
  json bounds;
  for (auto it = objects.begin(); it != objects.end(); ++it)
    if (it->value("name", "") == "CameraBounds") {
      bounds = *it;
      // Erasing invalidates the iterator, so the loop has to end here.
      objects.erase(it);
      break;
    }
  // NoBounds relies on this order: it removes the bounds by erasing the last object.
  objects.push_back(bounds);
  WriteJson(scene, j);
  return dir / "content";
}

// Returns a reference into the given scene, so a caller's assignment changes that scene directly.
// It refers to the first component of the bounds object and throws if there is no such object.
json& Bounds(json& scene) {
  for (json& o : scene["objects"])
    if (o.value("name", "") == "CameraBounds") return o["components"][0];
  throw std::runtime_error("no bounds");
}

// One fault and the text the validator must print for it. breakIt may change the parsed scene, the
// files under content, or both.
struct Case {
  const char* name;
  std::function<void(const fs::path& content, json& scene)> breakIt;
  const char* finding;
};

class BrokenLevel : public ::testing::TestWithParam<Case> {};

// The baseline for the broken cases: as the unbroken copy passes, a finding there comes from the
// fault put in.
TEST(Validator, AcceptsTheFixtureLevel) {
  fs::path content = FreshContent("fixture");
  ValidatorRun r = Validate(content, "0");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("no findings"), std::string::npos) << r.out;
}

TEST_P(BrokenLevel, IsReportedWithFileAndPath) {
  const Case& c = GetParam();
  fs::path content = FreshContent(c.name);
  fs::path scenePath = content / "scenes/Level0.json";
  json scene = ReadJson(scenePath);
  c.breakIt(content, scene);
  // The scene is written back after breakIt has run, so a case has to change Level0.json through
  // the parsed scene; an edit to the file itself would be overwritten here.
  WriteJson(scenePath, scene);
  ValidatorRun r = Validate(content, "0");
  EXPECT_NE(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("content/scenes/Level0.json: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(c.finding), std::string::npos) << "expected \"" << c.finding << "\" in:\n" << r.out;
}

// The case name serves as test name and as folder name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevel,
    ::testing::Values(
        Case{"DanglingReference",
             [](const fs::path&, json& s) {
               // The finding has to repeat the id that the camera's follow field asks for.
               s["objects"].push_back(json::parse(R"({"id": 990002, "name": "LostCamera",
                   "components": [{"type": "VirtualCamera", "follow": 424242}]})"));
             },
             "424242"},
        Case{"UnknownSound",
             [](const fs::path&, json& s) {
               s["objects"].push_back(json::parse(R"({"id": 990003, "name": "Hum",
                   "components": [{"type": "AudioSource", "clip": "sounds/NoSuchSound.wav"}]})"));
             },
             "NoSuchSound"},
        Case{"NoBounds",
             [](const fs::path&, json& s) {
               // Called for its exception alone: it makes sure the bounds exist before the last
               // object is erased.
               Bounds(s);
               s["objects"].erase(s["objects"].size() - 1);
             },
             "no camera bounds"},
        Case{"DropWithoutLosingArea",
             [](const fs::path&, json& s) {
               // With the wall at 300 - 20 = 280, the finding's 280.5 and 299.5 lie half a unit
               // inside the two ends of the gap.
               Bounds(s)["max"] = json::array({300, 45});  // 20 past the right wall and its deadly floor
             },
             "open drop at x 280.5..299.5"},
        Case{"ColliderOutsideTheBounds",
             [](const fs::path&, json& s) {
               s["objects"].push_back(json::parse(
                   R"({"prefab": "Ground", "id": 990004, "name": "FarLedge", "position": [400, 5]})"));
             },
             "FarLedge: collider lies outside the camera bounds"},
        Case{"MissingTranslation",
             [](const fs::path& content, json&) {
               fs::path po = content / "locales/de.po";
               std::ifstream in(po);
               std::stringstream ss;
               ss << in.rdbuf();
               std::string text = ss.str();
               auto at = text.find("msgid \"story.level0\"");
               // A failed assertion leaves this lambda but not the test body, which then goes on
               // to validate an unchanged file.
               ASSERT_NE(at, std::string::npos);
               // The searched text is 20 characters long, quotes included, so exactly the old
               // msgid is replaced and the rest of the entry stays.
               text.replace(at, 20, "msgid \"story.levelX\"");
               // The reader is closed before the same file is opened for writing.
               in.close();
               std::ofstream(po) << text;
             },
             "no \"story.level0\" in de.po"},
        Case{"NoSolution",
             [](const fs::path& content, json&) { fs::remove(content / "solutions/Level0.txt"); },
             "no solution run"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
