// Controller and clip files: what loads, what is rejected and how, and animators in scene files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"

namespace vw {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder for asset files and collects what the engine logs above Info
// level.
class AnimationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps test processes running side by side out of each other's
    // files.
    dir_ = fs::temp_directory_path() / ("vw_anim_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // The listener captures this, so TearDown has to remove it before the fixture is destroyed.
    // The message is a view and is copied into a string to outlast the call.
    logId_ = Log::AddListener([this](LogLevel level, std::string_view m) {
      if (level != LogLevel::Info) logged_.emplace_back(m);
    });
  }
  void TearDown() override {
    Log::RemoveListener(logId_);
    // Both caches are emptied so that assets loaded from this folder don't carry over into the
    // next test.
    AssetCache::Clear<AnimatorController>();
    AssetCache::Clear<AnimationClip>();
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }

  fs::path dir_;
  std::vector<std::string> logged_;
  int logId_ = 0;
};

// One rejected controller: what labels a failed check, json is the input, and message is a part of
// the error text that must appear.
struct BadCase {
  const char* what;
  const char* json;
  const char* message;
};

// Parses each faulty controller from memory and checks three things: no controller comes back, the
// error starts with the given file name, and it holds the expected text.
TEST_F(AnimationFiles, BadControllersAreRejectedWithOneMessageNamingFileAndFault) {
  // Every entry is well-formed JSON, so the rejection has to come from the controller's own
  // checks. The misspelt "exittime" also leaves its transition without an exit time, yet the
  // expected message names the key, which is the real cause.
  const BadCase cases[] = {
      {"unknown parameter", R"({"states": [{"name": "A", "transitions": [{"to": "A",
         "conditions": [{"parameter": "jump"}]}]}]})",
       "states[0].transitions[0].conditions[0].parameter: unknown parameter \"jump\""},
      {"unknown state", R"({"states": [{"name": "A", "transitions": [{"to": "Run", "exitTime": 1}]}]})",
       "states[0].transitions[0].to: unknown state \"Run\""},
      {"unknown default", R"({"defaultState": "B", "states": [{"name": "A"}]})", "unknown state \"B\""},
      {"unknown behaviour", R"({"states": [{"name": "A", "behaviours": [{"type": "PlayNoise"}]}]})",
       "unknown state behaviour \"PlayNoise\""},
      {"unknown component", R"({"states": [{"name": "A", "clip": {"tracks": [
         {"component": "Nonesuch", "field": "x", "keys": [[0, 1]]}]}}]})",
       "states[0].clip.tracks[0].component: unknown component type \"Nonesuch\""},
      {"unknown field", R"({"states": [{"name": "A", "clip": {"tracks": [
         {"component": "Animator", "field": "shine", "keys": [[0, 1]]}]}}]})",
       "Animator has no field \"shine\""},
      {"wrong field value", R"({"states": [{"name": "A", "clip": {"tracks": [
         {"component": "Animator", "field": "speed", "keys": [[0, 1], [1, "fast"]]}]}}]})",
       "keys[1]: Animator.speed: expected a number"},
      {"wrong property value", R"({"states": [{"name": "A", "clip": {"tracks": [
         {"property": "localPosition", "keys": [[0, "up"]]}]}}]})",
       "expected [x, y] or [x, y, z]"},
      {"wrong condition mode", R"({"parameters": [{"name": "on", "type": "bool"}], "states": [{"name": "A",
         "transitions": [{"to": "A", "conditions": [{"parameter": "on", "mode": "greater", "value": 1}]}]}]})",
       "\"greater\" does not apply to the bool parameter \"on\""},
      {"wrong parameter default", R"({"parameters": [{"name": "n", "type": "int", "default": 1.5}],
         "states": [{"name": "A"}]})",
       "parameters[0].default: expected a whole number"},
      {"transition that always fires", R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
       "needs a condition or an exit time"},
      {"misspelt key", R"({"states": [{"name": "A", "transitions": [{"to": "A", "exittime": 1}]}]})",
       "unknown key \"exittime\""},
      {"no states", R"({"parameters": []})", "states: expected a list of at least one state"},
  };
  for (const BadCase& c : cases) {
    std::string error;
    auto controller = AnimatorController::Parse(Json::parse(c.json), "bad.controller.json", error);
    EXPECT_FALSE(controller) << c.what;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind("bad.controller.json: ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  // Parse hands its errors back through the string; logging is left to the caller.
  EXPECT_TRUE(logged_.empty());
}

// Loads one good controller, then three that fail for different reasons: a faulty clip, a clip
// that doesn't exist, and text that isn't JSON. The error string is reused, so each failing load
// has to replace its content for the next check to pass.
TEST_F(AnimationFiles, ClipFilesLoadBesideTheirControllerAndTheirErrorsNameBothFiles) {
  Write("Blink.clip.json",
        R"({"frameRate": 10, "tracks": [{"property": "active", "frames": [true, false]}]})");
  // The clip is given by bare name; "Blink" stands for Blink.clip.json in the controller's folder.
  std::string good = Write("Good.controller.json", R"({"states": [{"name": "A", "clip": "Blink"}]})");
  std::string error;
  auto c = AnimatorController::LoadFile(good, error);
  ASSERT_TRUE(c) << error;
  // The JSON holds no name, so it comes from the file name without its .controller.json ending.
  EXPECT_EQ(c->name, "Good");
  ASSERT_TRUE(c->states[0].clip);
  EXPECT_FLOAT_EQ(c->states[0].length, 0.2f) << "two frames at 10 per second";

  // Key times run 1, then 0, so the second key, index 1, is the one reported.
  Write("Broken.clip.json", R"({"tracks": [{"property": "localRotation", "keys": [[1, 0], [0, 5]]}]})");
  std::string bad = Write("Bad.controller.json", R"({"states": [{"name": "A", "clip": "Broken"}]})");
  EXPECT_FALSE(AnimatorController::LoadFile(bad, error));
  // The message is nested: the controller file and the place that uses the clip, then the clip
  // file and the place of the fault in it.
  EXPECT_NE(error.find("Bad.controller.json: states[0].clip: "), std::string::npos) << error;
  EXPECT_NE(error.find("Broken.clip.json: tracks[0].keys[1]: keys must be in increasing time"),
            std::string::npos)
      << error;

  std::string missing = Write("Missing.controller.json", R"({"states": [{"name": "A", "clip": "Nope"}]})");
  EXPECT_FALSE(AnimatorController::LoadFile(missing, error));
  EXPECT_NE(error.find("no animation clip \"Nope\""), std::string::npos) << error;

  // The double comma breaks the JSON syntax. LoadFile has to return an error for it too, instead
  // of letting a parse exception out.
  std::string notJson = Write("NotJson.controller.json", "{\"states\": [\n  {\"name\": \"A\",,}]}");
  EXPECT_FALSE(AnimatorController::LoadFile(notJson, error));
  EXPECT_NE(error.find("NotJson.controller.json"), std::string::npos) << error;
}

// Runs a working and a rejected controller side by side in one scene, then checks the working
// animator's state in a scene dump and in a copy.
TEST_F(AnimationFiles, AnimatorsInScenesRunTheirControllerOrDoNothing) {
  std::string good = Write("Door.controller.json", R"({"parameters": [{"name": "open", "type": "bool"}],
    "states": [{"name": "Shut", "transitions": [{"to": "Open", "conditions": [{"parameter": "open", "mode": "true"}]}]},
               {"name": "Open", "clip": {"length": 1, "tracks": [{"property": "localPosition.y", "keys": [[0, 0], [1, 4]]}]}}]})");
  // A clip must be a name or an object, so the number 5 makes this controller unusable.
  std::string bad = Write("Gate.controller.json", R"({"states": [{"name": "A", "clip": 5}]})");
  Engine engine;
  SceneBuilder builder("test scene");
  Json scene = {{"objects",
                 {{{"name", "Door"}, {"components", {{{"type", "Animator"}, {"controller", good}}}}},
                  {{"name", "Gate"}, {"components", {{{"type", "Animator"}, {"controller", bad}}}}}}}};
  auto roots = builder.BuildScene(scene);
  ASSERT_EQ(roots.size(), 2u) << "a bad controller does not stop the scene";
  // The built objects are committed to the engine before any frame runs, and the single log
  // message is checked after that.
  for (GameObject* r : roots) engine.CommitStaged(r, nullptr);
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_NE(logged_[0].find("Gate.controller.json: states[0].clip: expected a clip name or a clip object"),
            std::string::npos)
      << logged_[0];

  auto* door = roots[0]->GetComponent<Animator>();
  auto* gate = roots[1]->GetComponent<Animator>();
  door->SetBool("open", true);
  // Calls on an animator whose controller was rejected must have no effect and log nothing, which
  // the empty state name and the unchanged log count confirm below.
  gate->SetBool("open", true);
  gate->Play("A");
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.25);
  EXPECT_EQ(gate->CurrentStateName(), "");
  EXPECT_EQ(logged_.size(), 1u) << "the rejected controller was reported once; its animator stays quiet";
  // Two of the three 0.25 s frames count towards Open, as the first one takes the transition. That
  // is 0.5 of a 1 s clip running from 0 to 4, so y is 2.
  EXPECT_NEAR(roots[0]->transform->LocalPosition().y, 2.0f, 1e-5f);

  Json dump = DumpScene();
  // Relies on Door being the first object in the dump and Animator its first component.
  const Json& fields = dump["objects"][0]["components"][0];
  EXPECT_EQ(fields["state"], "Open");
  EXPECT_FLOAT_EQ(fields["normalizedTime"].get<float>(), 0.5f);
  EXPECT_EQ(fields["parameters"]["open"], true);

  // A copy plays on from the same point.
  GameObject* copy = Instantiate(roots[0]);
  // Checked without running another frame, so state, time and parameter must come from the copying
  // itself.
  auto* copied = copy->GetComponent<Animator>();
  EXPECT_EQ(copied->CurrentStateName(), "Open");
  EXPECT_FLOAT_EQ(copied->NormalizedTime(), 0.5f);
  EXPECT_TRUE(copied->GetBool("open"));
}

// Loads the real content folder, without the fixture's temporary files. It looks at the top level
// only, as directory_iterator doesn't enter subfolders.
TEST(ShippedAnimations, EveryControllerAndClipLoads) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(ContentDir() + "/animations")) {
    std::string path = entry.path().string();
    std::string error;
    bool ok = true;
    if (path.ends_with(".controller.json")) {
      ok = static_cast<bool>(AnimatorController::LoadFile(path, error));
    } else if (path.ends_with(".clip.json")) {
      ok = static_cast<bool>(AnimationClip::LoadFile(path, error));
    } else {
      // A file with any other ending fails the test, so a mistyped extension can't leave an asset
      // unchecked. ok stays true here, which avoids a second failure for the same file.
      ADD_FAILURE() << "unexpected file " << path;
    }
    EXPECT_TRUE(ok) << error;
    ++files;
  }
  // Without this, an empty folder would pass with nothing loaded.
  EXPECT_GT(files, 0);
  AssetCache::Clear<AnimationClip>();
}

}  // namespace
}  // namespace vw
