// Wind areas, gusts, hiding places and the windmill in small built scenes: the girl on a long
// floor inside a wind area, a bush at her feet, the real input manager reading the action key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../game/GameFixture.h"
#include "../input/InputTestEvents.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "game/flow/PlayerController.h"
#include "game/mechanisms/HidePlaceController.h"
#include "game/mechanisms/WindAreaController.h"
#include "game/mechanisms/WindController.h"
#include "game/mechanisms/WindMill.h"
#include "game/player/CharacterController2D.h"
#include "game/player/PlayerModel.h"

namespace {

using vw::GameObject;

class WindTest : public gametest::GameTest {
 protected:
  // The area spans x -30..30; the bush stands at x 0 where she starts, so she is in both.
  void Stage(float minWait, float maxWait, float power, vw::Vec2 direction = {-1, 0}) {
    Build(R"({"objects": [
      {"prefab": "PersistentObjects", "id": 1},
      {"prefab": "Character", "id": 2, "position": [0, 0.05, 0]},
      {"id": 3, "name": "Floor", "layer": "Ground", "position": [0, -1, 0], "scale": [400, 2, 1],
       "components": [{"type": "BoxCollider2D"}]},
      {"prefab": "HideBush", "id": 4, "name": "Bush", "position": [0, 0, 0]},
      {"prefab": "WindArea", "id": 5, "name": "Storm", "position": [0, 0, 0],
       "overrides": [{"path": "", "type": "BoxCollider2D", "fields": {"size": [60, 16]}},
                     {"path": "", "type": "WindAreaController", "fields": {
                       "mintime_toWait": )" +
          std::to_string(minWait) + R"(, "maxtime_toWait": )" + std::to_string(maxWait) + R"(, "power": )" +
          std::to_string(power) + R"(, "direction": [)" + std::to_string(direction.x) + ", " +
          std::to_string(direction.y) + R"(], "hidePlaces": [4]}}]}]})");
    girl_ = GameObject::Find("Girl");
    model_ = girl_->GetComponent<PlayerModel>();
    body_ = girl_->GetComponent<vw::Rigidbody2D>();
    area_ = GameObject::Find("Storm")->GetComponent<WindAreaController>();
    gust_ = area_->windVis.Get();
    bush_ = GameObject::Find("Bush")->GetComponent<HidePlaceController>();
    ASSERT_TRUE(girl_ && gust_ && bush_);
  }
  // Runs whole frames up to `seconds` of game time since the stage was built.
  void Until(float seconds) {
    while (vw::Time::time < seconds - 1e-4f) Frame();
  }
  void Key(const char* key, bool down) { Frame(1, {vw::test::Key(key, down)}); }
  void MoveTo(float x) {
    girl_->transform->SetPosition({x, 0.05f, 0});
    body_->SetVelocity({0, 0});
  }
  bool Blowing() const { return gust_->gameObject->ActiveSelf(); }
  float X() const { return girl_->transform->Position().x; }

  GameObject* girl_ = nullptr;
  PlayerModel* model_ = nullptr;
  vw::Rigidbody2D* body_ = nullptr;
  WindAreaController* area_ = nullptr;
  WindController* gust_ = nullptr;
  HidePlaceController* bush_ = nullptr;
};

TEST_F(WindTest, TheFirstGustComesBetweenAHalfAndSevenSecondsAfterEntering) {
  float earliest = 100, latest = 0;
  for (uint64_t seed : {1u, 2u, 3u, 7u, 11u, 42u, 99u, 1234u}) {
    SCOPED_TRACE(seed);
    TearDown();
    SetUp();
    vw::Random::InitState(seed);
    Stage(15, 22, 1000);
    while (!Blowing() && vw::Time::time < 10) Frame();
    float at = static_cast<float>(vw::Time::time);
    EXPECT_GE(at, 0.4f);
    EXPECT_LE(at, 7.4f + 2.0f / 60);
    earliest = std::min(earliest, at);
    latest = std::max(latest, at);
    EXPECT_TRUE(area_->Playing);
    EXPECT_EQ(area_->totGenerated, 2) << "the gust's own schedule issued the next one";
    EXPECT_EQ(bush_->anim->CurrentStateName(), "Storm") << "the hiding place sways with the gust";
  }
  EXPECT_LT(earliest + 1, latest) << "the seeds spread the first gust out";
}

// With both waits 10 s, the first gust comes at 0.4 s (pushing 4.4..10.4) and the next at 10.4 s.
TEST_F(WindTest, LeavingCancelsTheNextGustButTheRunningOnePushesOnWhereverSheIs) {
  struct Case {
    const char* what;
    float leaveAt;
  };
  for (const Case& c : {Case{"leaves 1 s before the next gust", 9.4f}, Case{"leaves in the push", 6.0f}}) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Stage(10, 10, 1000);
    Until(0.5f);
    ASSERT_TRUE(Blowing());
    Until(c.leaveAt);
    MoveTo(-80);  // outside the area
    Frame(2);
    EXPECT_FALSE(area_->Playing);
    float x = X();
    Until(10.3f);
    EXPECT_LT(X(), x - 0.5f) << "still pushed to the end of the push";
    Until(13.6f);
    EXPECT_FALSE(Blowing()) << "the gust has blown out";
    Until(15);
    EXPECT_FALSE(Blowing()) << "no gust comes after she left";
  }
}

TEST_F(WindTest, ReenteringQuicklyLeavesOnlyTheNewestScheduleBlowing) {
  Stage(10, 10, 1000);
  Until(0.1f);
  MoveTo(-80);
  Frame(3);
  MoveTo(0);
  Frame(2);
  double back = vw::Time::time;
  Until(0.45f);
  EXPECT_FALSE(Blowing()) << "the first visit's gust is silenced";
  while (!Blowing() && vw::Time::time < 5) Frame();
  EXPECT_NEAR(vw::Time::time - back, 0.4, 0.05) << "the gust of the second visit";
  Until(back + 10.3);
  EXPECT_EQ(area_->totGenerated, 3) << "one schedule running, one gust issued";
}

// The push adds power x frame time as a force every frame, and each physics step turns the forces
// gathered since the last one into velocity over its 0.02 s: 0.02 x power per second in all. Each
// push holds her own motion for one second, and every frame's hold lets go one second later, after
// that frame's push; so her motion is held only through the first second of a push (the shove),
// then fights a steady headwind.
TEST_F(WindTest, AGustWarnsThenShovesAnExposedGirlByItsPowerAlongItsDirection) {
  struct Case {
    float power;
    vw::Vec2 direction;
  };
  for (const Case& c : {Case{500, {-1, 0}}, Case{1000, {-1, 0}}, Case{1000, {1, 0}}}) {
    SCOPED_TRACE(testing::Message() << "power " << c.power << " direction " << c.direction.x);
    TearDown();
    SetUp();
    Stage(10, 10, c.power, c.direction);
    Until(4.3f);  // the gust came at 0.4 s and still only warns
    EXPECT_TRUE(Blowing());
    EXPECT_FALSE(gust_->canDropBack);
    EXPECT_NEAR(X(), 0, 0.05f) << "no push while it warns";
    Until(4.4f);
    double pushFrom = vw::Time::time;
    Until(5.2f);
    EXPECT_TRUE(gust_->canDropBack);
    EXPECT_TRUE(model_->stopMoving) << "her own motion is held through the shove";
    float expected = 0.02f * c.power * static_cast<float>(vw::Time::time - pushFrom);
    EXPECT_NEAR(body_->Velocity().x * c.direction.x, expected, 0.15f * expected);
    EXPECT_NEAR(body_->Velocity().y, 0, 0.05f);
    Until(7);
    EXPECT_FALSE(model_->stopMoving);
    EXPECT_GT(body_->Velocity().x * c.direction.x, 0.0005f * c.power) << "a headwind after the shove";
    EXPECT_GT(X() * c.direction.x, 0.01f * c.power) << "the shove carried her about power / 100";
    Until(10.5f);
    EXPECT_FALSE(gust_->canDropBack) << "blowing out";
  }
}

TEST_F(WindTest, HoldingTheActionKeyInTheBushKeepsHerOutOfThePushUntilSheLetsGo) {
  Stage(14, 14, 1000);  // gusts at 0.4 and 14.4 s
  Frame(2);
  EXPECT_TRUE(model_->canHide);
  EXPECT_EQ(model_->HidePlace.Get(), bush_->gameObject);
  Key("leftCtrl", true);
  Until(9);  // deep in the push phase
  EXPECT_TRUE(model_->isHiding);
  EXPECT_TRUE(gust_->canDropBack);
  EXPECT_NEAR(X(), 0, 0.05f) << "hidden, not pushed";
  EXPECT_TRUE(bush_->anim->GetBool("Hiding"));
  EXPECT_TRUE(girl_->GetComponent<vw::Animator>()->GetBool("isHiding"));

  Key("leftCtrl", false);
  Frame(3);
  EXPECT_FALSE(model_->isHiding);
  EXPECT_LT(body_->Velocity().x, -0.5f) << "letting go exposes her at once";
  Until(10.3f);
  EXPECT_LT(X(), -3);

  // Blown out of the bush: the hiding place lets her go and lowers both hiding flags.
  EXPECT_FALSE(model_->canHide);
  EXPECT_EQ(model_->HidePlace.Get(), nullptr);
  EXPECT_FALSE(bush_->anim->GetBool("Hiding"));
  EXPECT_FALSE(girl_->GetComponent<vw::Animator>()->GetBool("isHiding"));
  Until(13.6f);
  EXPECT_EQ(bush_->anim->CurrentStateName(), "Calm") << "the bush settles when the gust ends";
}

TEST_F(WindTest, AGirlClimbingOntoALedgeIsLeftAlone) {
  Stage(10, 10, 1000);
  Until(4.5f);
  ASSERT_TRUE(gust_->canDropBack);
  Until(5.6f);  // the shove is over
  body_->SetVelocity({0, 0});
  model_->stopMoving = false;
  model_->goTo = true;  // what a ledge climb holds while it moves her
  gust_->Update();
  EXPECT_FALSE(model_->stopMoving);
  model_->goTo = false;
  gust_->Update();
  EXPECT_TRUE(model_->stopMoving) << "the same frame without the climb pushes";
}

TEST_F(WindTest, TheStormBreaksWhenSheEntersItsAreaAndNotBefore) {
  auto roots = Build(R"({"objects": [
    {"prefab": "PersistentObjects", "id": 1},
    {"prefab": "Character", "id": 2, "position": [0, 0.05, 0]},
    {"id": 3, "name": "Floor", "layer": "Ground", "position": [0, -1, 0], "scale": [400, 2, 1],
     "components": [{"type": "BoxCollider2D"}]},
    {"id": 4, "name": "Level", "components": [{"type": "GameController", "WindScene": 5}]},
    {"id": 5, "name": "StormSky", "active": false},
    {"id": 6, "name": "Breaks", "tag": "Trigger", "layer": "Trigger", "position": [10, 2, 0],
     "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 6]},
                    {"type": "WindSceneTrigger", "gameController": 4}]},
    {"id": 7, "name": "Crate", "position": [10, 3, 0], "components": [{"type": "Rigidbody2D", "gravityScale": 0},
     {"type": "BoxCollider2D", "size": [1, 1]}]}]})");
  GameObject* sky = nullptr;  // Find sees active objects only
  for (GameObject* r : roots)
    if (r->name == "StormSky") sky = r;
  ASSERT_TRUE(sky);
  Frame(10);
  EXPECT_FALSE(sky->ActiveSelf()) << "a crate in the area is not her";
  GameObject::Find("Girl")->transform->SetPosition({10, 0.05f, 0});
  Frame(3);
  EXPECT_TRUE(sky->ActiveSelf());
}

TEST_F(WindTest, TheWindmillLoopFollowsTheVolumeAndTheMute) {
  Build(
      R"({"objects": [{"prefab": "PersistentObjects", "id": 1}, {"prefab": "Windmill", "id": 2, "name": "Mill"}]})");
  auto* mill = GameObject::Find("Mill")->GetComponent<WindMill>();
  vw::AudioSource* loop = mill->audioSource.Get();
  ASSERT_TRUE(loop);
  ActualPlayerModel& record = *References::player->model;
  struct Case {
    float volume;
    bool sound;
    float expected;
  };
  for (const Case& c : {Case{50, true, 0.5f}, Case{60, true, 0.6f}, Case{50, false, 0}, Case{100, true, 1}}) {
    record.soundVolume = c.volume;
    record.isSound = c.sound;
    Frame();
    EXPECT_FLOAT_EQ(loop->GetVolume(), c.expected) << c.volume << (c.sound ? " on" : " muted");
    EXPECT_TRUE(loop->IsPlaying()) << "muted it turns on silently";
  }
}

}  // namespace
