/*
 * Checks how scenes are loaded, replaced, refused and dumped. The fixture writes two small valid
 * scenes before each test, and the tests load them by name, either at once with LoadSceneNow or at
 * the end of a frame with LoadScene. Recorder components add their life cycle calls to the shared
 * list behind Calls(), which has to be cleared before a test can read an order from it. Load
 * errors are read from the fixture's log_ in the same way.
 */
#include "CoreFixture.h"

using namespace vw;
using vwtest::Calls;
using vwtest::Recorder;
using vwtest::Scripted;

namespace {

// Both files use id 1 for different objects: ids are local to a file, so a persistent object from
// one scene does not clash with the next.
class Scenes : public vwtest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    WriteScene(
        "First",
        R"({"objects": [{"id": 1, "name": "Keeper", "components": [{"type": "Recorder", "label": "keep"}]},
                                        {"id": 2, "name": "Local", "components": [{"type": "Recorder", "label": "local"}]}]})");
    WriteScene(
        "Second",
        R"({"objects": [{"id": 1, "name": "New", "components": [{"type": "Recorder", "label": "new"}]}]})");
  }
};

TEST_F(Scenes, LoadHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
  // Has to come before the load is requested and carried out, since the load destroys what is not
  // marked.
  DontDestroyOnLoad(GameObject::Find("Keeper"));
  Frame();
  auto* s = engine_->CreateGameObject("Loader")->AddComponent<Scripted>();
  bool sawLocal = false;
  s->onUpdate = [&](Scripted&) {
    // Once "Second" is active the callback must not ask for another load.
    if (SceneManager::GetActiveScene().name != "First") return;
    SceneManager::LoadScene("Second");
    sawLocal = GameObject::Find("Local") != nullptr;  // still there until the frame ends
  };
  // Drops the calls made while "First" was loading, so that the positions below belong to the
  // frame of the change.
  Calls().clear();
  Frame();
  EXPECT_TRUE(sawLocal);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
  EXPECT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_EQ(GameObject::Find("Local"), nullptr);
  EXPECT_NE(GameObject::Find("New"), nullptr);
  // The old scene's objects go before the new scene's come to life.
  auto pos = [&](const std::string& c) {
    // A call that is not in the list gets the list's size as its position, so a missing
    // local.OnDestroy fails the comparison below.
    return std::find(Calls().begin(), Calls().end(), c) - Calls().begin();
  };
  EXPECT_LT(pos("local.OnDestroy"), pos("new.Awake"));
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "keep.OnDestroy"), 0);
  // Reloading the active scene by name builds it afresh.
  SceneManager::LoadScene(SceneManager::GetActiveScene().name);
  Frame();
  // The two are the persistent Keeper and one fresh New. A New left over from before the reload
  // would make three.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 2u);
}

// The expected text is searched for inside the logged line, so a case can give just the part that
// matters to it.
struct BadCase {
  const char* title;
  const char* json;
  const char* expected;  // a part of the one error line
};

TEST_F(Scenes, BadFilesAreRejectedWithOneClearMessageAndTheRunningSceneStays) {
  // Most messages run file, object path, field, reason. The path joins parents and children with a
  // slash, so a fault in child B of A is reported at A/B.
  const BadCase cases[] = {
      {"not JSON", "{\"objects\": [ {\"name\": \"A\" ", "not valid JSON at line 1"},
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "Bad.json: A: type: unknown component type \"Nope\""},
      {"unknown field",
       R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Recorder", "colour": 1}]}]}]})",
       "Bad.json: A/B: Recorder.colour: unknown field of Recorder"},
      {"wrong kind",
       R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "number": "seven"}]}]})",
       "Bad.json: A: Recorder.number: expected a whole number, got a string \"seven\""},
      {"missing object", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": 9}]}]})",
       "Bad.json: A: Recorder.other: expected the id of an object in this file, but no object has id 9"},
      {"bad position", R"({"objects": [{"name": "A", "position": [1]}]})",
       "Bad.json: A: position: expected a vector"},
      {"unknown layer", R"({"objects": [{"name": "A", "layer": "Clouds"}]})",
       "Bad.json: A: layer: expected a layer name"},
      {"no objects", R"({"things": []})", "Bad.json: (top): objects: expected"},
      {"missing prefab", R"({"objects": [{"prefab": "NoSuchPrefab"}]})",
       "NoSuchPrefab: prefab: no prefab named"},
  };
  ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
  Frame();
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Every case overwrites the same file. Clearing the log as well makes the count of one line
    // belong to this case alone.
    WriteScene("Bad", c.json);
    log_.clear();
    SceneManager::LoadScene("Bad");
    Frame();
    ASSERT_EQ(log_.size(), 1u) << LogText();
    EXPECT_NE(log_[0].find(c.expected), std::string::npos) << log_[0];
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_NE(GameObject::Find("Local"), nullptr);
  }
  // One error counted for each refused load, none for the good load of "First".
  EXPECT_EQ(SceneManager::sceneErrors, static_cast<int>(std::size(cases)));
  // Nothing half-built was left behind.
  int count = 0;
  engine_->ForEachObject([&](GameObject*) { ++count; });
  // Keeper and Local from "First". A refused scene must take back objects it had already made,
  // such as A in the cases where a component fails.
  EXPECT_EQ(count, 2);
}

TEST_F(Scenes, DumpListsObjectsWithTheirDeclaredFields) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
  GameObject::Find("Local")->GetComponent<Recorder>()->other = GameObject::Find("Keeper");
  Json dump = DumpScene();
  ASSERT_EQ(dump["objects"].size(), 2u);
  // Local is second in the scene file and second in the dump.
  const Json& local = dump["objects"][1];
  EXPECT_EQ(local["path"], "Local");
  EXPECT_EQ(local["components"][0]["type"], "Recorder");
  EXPECT_EQ(local["components"][0]["label"], "local");
  // A reference to another object is dumped as that object's name, not as its numeric id.
  EXPECT_EQ(local["components"][0]["other"], "Keeper");
}

}  // namespace
