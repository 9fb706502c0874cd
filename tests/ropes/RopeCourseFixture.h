#pragma once
// The rope course loaded in-process: the girl is put at a spot, then an input script (given inline)
// plays frame by frame while the test looks at her and the ropes.
#include <gtest/gtest.h>

#include <string>

#include "../player/CourseFixture.h"
#include "app/InputScript.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderModule.h"
#include "game/flow/References.h"
#include "game/mechanisms/PlayerController2.h"
#include "game/ropes/CreateRope.h"
#include "game/ropes/LastRope.h"
#include "game/ropes/RopeLinks.h"

namespace ropetest {

class RopeCourse : public playertest::Course {
 protected:
  void LoadRopes() {
    ASSERT_TRUE(vw::SceneManager::LoadSceneFileNow(vw::ResolveContentPath("scenes/RopeCourse.json"),
                                                   "RopeCourse", 30));
    girl_ = vw::GameObject::Find("Girl");
    ASSERT_NE(girl_, nullptr);
    model_ = girl_->GetComponent<PlayerModel>();
    move_ = girl_->GetComponent<PlayerMovement>();
    cc_ = girl_->GetComponent<CharacterController2D>();
    body_ = girl_->GetComponent<vw::Rigidbody2D>();
    hands_ = girl_->GetComponent<PlayerController2>();
    // Nobody looks at these frames.
    if (vw::RenderModule* render = vw::RenderModule::Get()) render->SetDrawing(false);
    // The story screen holds the level until the first jump.
    Run("1 key tap space", 3);
    ASSERT_FALSE(References::paused);
  }
  // Plays an inline script from the current frame on (its frame numbers count from 1).
  void Run(const std::string& text, int frames, const std::function<void(int)>& each = {}) {
    vw::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, error)) << error;
    for (int f = 1; f <= frames; ++f) {
      engine_->RunFrame(1.0 / 60.0, script.EventsAt(f));
      if (each) each(f);
    }
  }
  LastRope* LastOf(const std::string& rope) {
    auto* o = vw::GameObject::Find(rope);
    return o ? o->GetComponentInChildren<LastRope>() : nullptr;
  }
  vw::Transform* LinksOf(const std::string& rope) {
    auto* o = vw::GameObject::Find(rope);
    return o && o->transform->ChildCount() > 1 ? o->transform->GetChild(1) : nullptr;
  }
  // Runs from the spot 3 units left of a rope and jumps into it.
  void GrabFrom(const std::string& spot, int runFrames = 22) {
    PlaceAt(spot);
    Run("1 key hold rightArrow " + std::to_string(runFrames + 20) + "\n" + std::to_string(runFrames) +
            " key tap space",
        runFrames + 40);
  }

  PlayerController2* hands_ = nullptr;
};

}  // namespace ropetest
