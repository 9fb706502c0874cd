// The staged walk: an area with a character set takes her over, and from then on she walks left at
// full speed, facing the way she came, whatever is pressed.
#include <string>

#include "CourseFixture.h"

namespace {

struct WalkCase {
  const char* name;
  const char* after;  // input script lines once the area has fired
};

class ScriptedWalk : public playertest::Course, public ::testing::WithParamInterface<WalkCase> {
 protected:
  // Flat ground, the girl at 0 facing right, the area a few steps ahead of her.
  void LoadField() {
    const char* field = R"({"objects": [
      {"prefab": "PlayGround", "id": 1, "children": [
        {"prefab": "Character", "id": 100, "position": [0, 0.05, 0],
         "overrides": [{"path": "", "type": "CharacterController2D", "fields": {"gameController": 1}}]}],
       "overrides": [{"path": "", "type": "GameController", "fields": {"chatacterController": 100, "playerMovement": 100}}]},
      {"name": "Field", "layer": "Ground", "position": [0, -1, 0],
       "components": [{"type": "BoxCollider2D", "size": [200, 2]}]},
      {"name": "Sight", "tag": "Trigger", "layer": "Trigger", "position": [6, 3, 0],
       "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 8]},
                      {"type": "TriggerController", "characterController": 100}]}]})";
    std::string file = (dir_ / "Field.json").string();
    ASSERT_TRUE(vw::Files::WriteTextAtomic(file, field));
    ASSERT_TRUE(vw::SceneManager::LoadSceneFileNow(file, "Field", 30));
    girl_ = vw::GameObject::Find("Girl");
    ASSERT_NE(girl_, nullptr);
    model_ = girl_->GetComponent<PlayerModel>();
    body_ = girl_->GetComponent<vw::Rigidbody2D>();
    Frame(20);
  }
};

TEST_P(ScriptedWalk, SheBacksAwayLeftAtFullSpeedWhateverIsPressed) {
  LoadField();
  int firedAt = 0;
  PlayText("1 key hold rightArrow 60\n", 60, [&](int f) {
    if (!firedAt && model_->GoLeft) firedAt = f;
  });
  ASSERT_GT(firedAt, 0) << "walking right reaches the area";
  EXPECT_LT(X(), 6);
  float turnedAt = X();
  PlayText(GetParam().after, 120);
  EXPECT_TRUE(model_->GoLeft);
  EXPECT_TRUE(model_->m_FacingRight) << "she never turns to where she goes";
  EXPECT_LT(X(), turnedAt - 10);
  EXPECT_NEAR(body_->Velocity().x, -10, 0.2f) << "full walking speed, left";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ScriptedWalk,
    ::testing::Values(WalkCase{"Nothing", "# no input\n"}, WalkCase{"Right", "1 key hold rightArrow 120\n"},
                      WalkCase{"Left", "1 key hold leftArrow 120\n"},
                      WalkCase{"JumpingRight", "1 key hold rightArrow 120\n30 key tap space\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
