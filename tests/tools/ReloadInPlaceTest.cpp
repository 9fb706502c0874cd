// F5 in a window: the scene is built again from its files, the view stays, and a broken file
// leaves the running scene with its message on screen.
#include <fstream>

#include "../game/GameFixture.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderModule.h"
#include "engine/window/ReloadInPlace.h"

namespace {

// Keeps a draft scene folder on disk that a test rewrites while the scene built from it is
// running. A test sets draft_ and creates its folders before the first Write.
class ReloadInPlaceTest : public gametest::GameTest {
 protected:
  // Replaces the whole file and closes it within the statement, so a reload that follows reads the
  // finished text.
  void Write(const std::string& name, const std::string& text) { std::ofstream(draft_ / name) << text; }
  // Reads the width from a scene dump, so it reports what the running scene holds and not what the
  // file says. A size of [4, 2] gives 4; without a Post or its collider the result is -1.
  float PostWidth() {
    const vw::Json dump = vw::DumpScene();
    for (const vw::Json& o : dump["objects"])
      if (o["path"] == "Post")
        for (const vw::Json& c : o["components"])
          if (c["type"] == "BoxCollider2D") return c["size"][0].get<float>();
    return -1;
  }
  // The key arrives in the first frame, and a second frame without events passes before the caller
  // looks at the scene.
  void PressF5() {
    vw::PlatformEvent e;
    e.type = vw::PlatformEventType::KeyDown;
    e.key = "f5";
    Frame(1, {e});
    Frame();
  }
  std::filesystem::path draft_;
};

TEST_F(ReloadInPlaceTest, AChangedPrefabIsReadAgainAndABrokenOneLeavesTheScene) {
  draft_ = dir_ / "draft";
  std::filesystem::create_directories(draft_ / "prefabs");
  vw::SceneManager::AddSceneFolder(draft_.string());
  Write("prefabs/DraftPost.json", R"({"name": "Post", "components": [{"type": "BoxCollider2D", "size": [1, 2]}]})");
  Write("DraftScene.json", R"({"objects": [
    {"prefab": "DraftPost", "id": 1, "name": "Post", "position": [3, 0]},
    {"id": 2, "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera"}]}]})");
  ASSERT_TRUE(vw::SceneManager::LoadSceneNow("DraftScene"));
  Frame();
  ASSERT_EQ(PostWidth(), 1);
  ASSERT_NE(vw::Camera::Main(), nullptr);
  // Moved away from the file's position of 0, 0, so that a view carried over the reload can be
  // told from one read from the file.
  vw::Camera::Main()->transform->SetPosition({7, 1, -10});

  Write("prefabs/DraftPost.json", R"({"name": "Post", "components": [{"type": "BoxCollider2D", "size": [4, 2]}]})");
  PressF5();
  EXPECT_TRUE(vw::ReloadInPlace::LastSucceeded());
  EXPECT_EQ(PostWidth(), 4) << "the changed prefab is read again";
  // The camera is asked for again because the reload built the scene anew.
  vw::Vec3 view = vw::Camera::Main()->transform->Position();
  EXPECT_FLOAT_EQ(view.x, 7);
  EXPECT_FLOAT_EQ(view.y, 1);

  // The text stops before the components array and the outer object are closed, so it does not
  // parse.
  Write("prefabs/DraftPost.json", R"({"name": "Post", "components": [{"type": "BoxCollider2D", "size": [4, 2]})");
  PressF5();
  EXPECT_FALSE(vw::ReloadInPlace::LastSucceeded());
  EXPECT_EQ(PostWidth(), 4) << "the running scene stays";
  EXPECT_NE(vw::ReloadInPlace::LastError().find("DraftPost.json"), std::string::npos)
      << vw::ReloadInPlace::LastError();
  ASSERT_NE(vw::RenderModule::Get(), nullptr);
  EXPECT_EQ(vw::RenderModule::Get()->NoticeText(), vw::ReloadInPlace::LastError());
  EXPECT_TRUE(vw::RenderModule::Get()->NoticeShowing());
  EXPECT_EQ(vw::SceneManager::sceneErrors, 0) << "a designer's broken draft is not a failed run";
}

}  // namespace
