// A closed level: a girl who leaves the playable space dies and the level starts again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../game/GameFixture.h"
#include "app/InputScript.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderModule.h"
#include "game/menus/LevelSelectorView.h"
#include "game/player/PlayerModel.h"

namespace {

// Loads real level scenes into an in-process engine, puts the girl below the ground with no
// velocity and steps frames until her death flag rises, then checks that the same scene is playing
// with her near her starting x. Statics and engine are renewed for each case, so a death in one
// cannot leak into the next.
class LevelBounds : public gametest::GameTest {};

TEST_F(LevelBounds, AFallOutOfThePlayableSpaceRestartsTheLevel) {
  struct Case {
    int level;
    vw::Vec3 outside;  // under the ground's colliders, where nothing holds her
  };
  for (const Case& c :
       {Case{0, {40, -17, 0}}, Case{0, {250, -17, 0}}, Case{1, {10, -45, 0}}, Case{1, {200, -45, 0}}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ResetGameStatics();
    // The old engine goes first; assigning the new one directly would build it while the old one
    // still lived.
    engine_.reset();
    engine_ = std::make_unique<vw::Engine>();
    if (vw::RenderModule* render = vw::RenderModule::Get()) render->SetDrawing(false);  // nobody looks
    LevelSelectorView::thePlayingLevel = c.level;
    std::string name = "Level" + std::to_string(c.level);
    ASSERT_TRUE(vw::SceneManager::LoadSceneFileNow(vw::ResolveContentPath("scenes/" + name + ".json"), name,
                                                   c.level + 2));
    vw::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("5 key tap space\n", error)) << error;
    // Frames count from 1, so the tap on frame 5 falls inside these twenty and the start is
    // measured after it.
    for (int f = 1; f <= 20; ++f) engine_->RunFrame(1.0 / 60.0, script.EventsAt(f));
    vw::GameObject* girl = vw::GameObject::Find("Girl");
    ASSERT_NE(girl, nullptr);
    vw::Vec3 start = girl->transform->Position();
    girl->transform->SetPosition(c.outside);
    girl->GetComponent<vw::Rigidbody2D>()->SetVelocity({0, 0});
    bool died = false;
    for (int f = 0; f < 240 && !died; ++f) {
      Frame();
      died = PlayerModel::isDead;
    }
    EXPECT_TRUE(died) << "nothing falls for ever";
    Frame(420);
    // Looked up again because the restart may have replaced the object found before the fall.
    girl = vw::GameObject::Find("Girl");
    ASSERT_NE(girl, nullptr);
    EXPECT_FALSE(PlayerModel::isDead);
    EXPECT_EQ(vw::SceneManager::GetActiveScene().name, name);
    EXPECT_NEAR(girl->transform->Position().x, start.x, 0.5f) << "the level started again";
  }
}

}  // namespace
