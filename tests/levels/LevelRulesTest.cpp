// Rules every built level keeps: brute force (the exit's direction held, jump every half second,
// with or without the action key) never wins it, and a girl who leaves the playable space dies and
// the level starts again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "../game/GameFixture.h"
#include "app/InputScript.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderModule.h"
#include "game/menus/LevelSelectorView.h"
#include "game/player/PlayerModel.h"

namespace {

namespace fs = std::filesystem;

struct BruteCase {
  int level;
  bool action;
};

class BruteForce : public ::testing::TestWithParam<BruteCase> {};

TEST_P(BruteForce, HoldingTheWayAndJumpingNeverWins) {
  const BruteCase c = GetParam();
  const int frames = 3600;
  fs::path dir = fs::temp_directory_path() /
                 ("vwbrute" + std::to_string(c.level) + (c.action ? "a" : "") + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "run.txt");
    script << "5 key tap space\n20 key hold rightArrow " << frames << "\n";
    if (c.action) script << "20 key hold leftCtrl " << frames << "\n";
    for (int f = 35; f < frames; f += 30) script << f << " key tap space\n";
  }
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level " << c.level << " --input \""
      << (dir / "run.txt").string() << "\" --frames " << frames << " --data-dir \"" << (dir / "data").string()
      << "\" --dump " << frames << ":\"" << (dir / "end.json").string() << "\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  std::ifstream in(dir / "end.json");
  nlohmann::json end = nlohmann::json::parse(in);
  EXPECT_EQ(end["buildIndex"], c.level + 2) << "still in the level";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, BruteForce,
                         ::testing::Values(BruteCase{0, false}, BruteCase{0, true}, BruteCase{1, false},
                                           BruteCase{1, true}),
                         [](const ::testing::TestParamInfo<BruteCase>& info) {
                           return "Level" + std::to_string(info.param.level) +
                                  (info.param.action ? "Action" : "");
                         });

class LevelBounds : public gametest::GameTest {};

TEST_F(LevelBounds, AFallOutOfThePlayableSpaceRestartsTheLevel) {
  struct Case {
    int level;
    vw::Vec3 outside;  // beyond the level's walls, where nothing holds her
  };
  for (const Case& c :
       {Case{0, {-120, 20, 0}}, Case{0, {330, 20, 0}}, Case{1, {-120, 60, 0}}, Case{1, {330, 0, 0}}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ResetGameStatics();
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
    girl = vw::GameObject::Find("Girl");
    ASSERT_NE(girl, nullptr);
    EXPECT_FALSE(PlayerModel::isDead);
    EXPECT_EQ(vw::SceneManager::GetActiveScene().name, name);
    EXPECT_NEAR(girl->transform->Position().x, start.x, 0.5f) << "the level started again";
  }
}

}  // namespace
