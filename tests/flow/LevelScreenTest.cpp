// The in-level screen: first frame, music, on-screen controls, story screen, pause on focus
// changes, restart; and the arrows' shared press list and the jump pulse.
#include <algorithm>
#include <vector>

#include "FlowFixture.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "game/input/InputButton.h"

namespace flowtest {
namespace {

using vw::test::Key;
using LevelScreen = FlowTest;

// Names come in the order of the manager's sound list, not in the order they were started.
std::vector<std::string> Playing(AudioManager& audio) {
  std::vector<std::string> out;
  for (auto& s : audio.sounds)
    if (audio.played(s.name)) out.push_back(s.name);
  return out;
}

TEST_F(LevelScreen, MusicByLevel) {
  struct Row {
    int level;
    std::vector<std::string> music;
  };
  for (const Row& row : {Row{1, {"Falling"}}, Row{12, {"Forrest"}}, Row{20, {"Flapping", "Storm"}}}) {
    SCOPED_TRACE(row.level);
    BuildLevel(row.level);
    std::vector<std::string> playing = Playing(*audio);
    // Sorted because the list order is of no interest here; the expected rows are therefore
    // written alphabetically. Comparing whole lists also catches a sound that should not be
    // playing.
    std::sort(playing.begin(), playing.end());
    EXPECT_EQ(playing, row.music);
  }
}

// The delay is picked within 4 to 11 seconds and must then stay the same for the whole level, so
// both the first call and the gap to the second are measured against it.
TEST_F(LevelScreen, TheBirdCallsAtOneFixedPeriod) {
  BuildLevel(21);
  int r = view->birdDelay;
  ASSERT_GE(r, 4);
  ASSERT_LE(r, 11);
  int starts = 0;
  bool was = false;
  std::vector<int> at;
  // Two periods and half a second, in frames of 0.1 s. With a delay of 4 that is 85 frames: calls
  // fall near 40 and 80, and a third near 120 is out of reach.
  for (int tenth = 1; tenth <= r * 20 + 5; ++tenth) {
    engine_->RunFrame(0.1, {});
    bool now = audio->played("BirdRoutine");
    // Counts the change from silent to playing, so a call that sounds over many frames is noted
    // once, at its start.
    if (now && !was) at.push_back(tenth);
    was = now;
  }
  starts = static_cast<int>(at.size());
  ASSERT_EQ(starts, 2);
  // One frame of slack, as sums of 0.1 s do not land exactly on whole seconds.
  EXPECT_NEAR(at[0], r * 10, 1);
  EXPECT_NEAR(at[1] - at[0], r * 10, 1);
}

// The setting switches the touch areas; the pictures show only where touch is in play: on a
// touch screen, or from the first touch (or press on the controls) of the run.
TEST_F(LevelScreen, TheControlsSettingHidesPicturesAndStopsTouches) {
  // In the table the pictures show at the start when both the setting and the touch screen are on;
  // after a touch the setting alone decides.
  struct Case {
    bool setting;
    bool touchScreen;
    bool shownAtStart;
    bool shownAfterTouch;
  };
  for (Case c : {Case{true, false, false, true}, Case{true, true, true, true},
                 Case{false, true, false, false}, Case{false, false, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "setting " << c.setting << ", touch screen " << c.touchScreen);
    SettingsView::showMobileInput = c.setting;
    BuildLevel(2);
    vw::InputSystem::Instance().SetTouchScreenPresent(c.touchScreen);
    vw::SceneManager::LoadSceneNow("FlowLevel");  // the screen applies both on its first frame
    Frame();
    // The reload destroyed the objects behind the old handles, so they must be looked up again
    // before use.
    Find();
    // Tells the two kinds of children apart by name: those with a '1', such as Right1, take the
    // touches, and the others, such as Jump, are the pictures. A hidden picture stays in place
    // with alpha 0, while a switched-off area just stops being a raycast target.
    auto pictures = [&](bool shown) {
      int areas = 0, pictures = 0;
      for (vw::Transform* t : view->mobileInput->transform->Children()) {
        auto* image = t->gameObject->GetComponent<vw::Image>();
        // A failed ASSERT here returns from the lambda, not from the test, which is also why the
        // lambda has to return nothing.
        ASSERT_TRUE(image);
        if (t->gameObject->name.find('1') != std::string::npos) {
          ++areas;
          EXPECT_EQ(image->raycastTarget, c.setting) << t->gameObject->name;
        } else {
          ++pictures;
          EXPECT_EQ(image->color, vw::Color(1, 1, 1, shown ? 1.0f : 0.0f)) << t->gameObject->name;
        }
      }
      EXPECT_EQ(areas, 6);
      EXPECT_EQ(pictures, 6);
    };
    pictures(c.shownAtStart);
    // A touch on the right arrow moves only while the setting is on, and shows the controls.
    Frame(1, {Key("space", true)});  // past the story screen, which takes touches itself
    vw::GameObject* area = Child(view->mobileInput, "Right1");
    // The position comes from the laid-out rectangle, so the touch hits the area whatever the
    // screen size.
    vw::Vec2 at = area->GetComponent<vw::RectTransform>()->ScreenCenter();
    Frame(1, {vw::test::Touch(3, true, at.x, at.y)});
    EXPECT_EQ(view->moveRight, c.setting);
    pictures(c.shownAfterTouch);
    Frame(1, {vw::test::Touch(3, false, at.x, at.y)});
    EXPECT_FALSE(view->moveRight);
    // The input system is shared by the whole process. Without this the touch screen flag and the
    // key still held would carry over into the next case.
    vw::InputSystem::Instance().SetTouchScreenPresent(false);
    vw::InputSystem::Instance().Reset();
  }
}

// A mouse press on the hidden controls works them and shows them for the rest of the run; a
// touch anywhere does too; the stored setting is never touched.
TEST_F(LevelScreen, APressOnTheHiddenControlsShowsThem) {
  SettingsView::showMobileInput = true;
  BuildLevel(2);
  vw::GameObject* jumpPicture = Child(view->mobileInput, "Jump");
  ASSERT_TRUE(jumpPicture);
  // Captures the pointer by reference, so it follows jumpPicture when that is set again after a
  // reload. Between a reload and that assignment it must not be called, which is why the check
  // after the restart looks the picture up itself.
  auto shown = [&] { return jumpPicture->GetComponent<vw::Image>()->color.a == 1.0f; };
  EXPECT_FALSE(shown());
  // Gets past the story screen first, so that the mouse press below reaches the controls.
  Frame(1, {Key("space", true)});
  Frame(1, {Key("space", false)});
  vw::Vec2 at = Child(view->mobileInput, "Right1")->GetComponent<vw::RectTransform>()->ScreenCenter();
  vw::PlatformEvent down;
  down.type = vw::PlatformEventType::MouseDown;
  down.button = 1;
  down.x = at.x;
  down.y = at.y;
  Frame(1, {down});
  // The mouse press works the hidden arrow in the same frame in which it reveals it: alpha 0 does
  // not keep an area from being hit.
  EXPECT_TRUE(view->moveRight);
  EXPECT_TRUE(shown());
  vw::SceneManager::LoadSceneNow("FlowLevel");  // a restart keeps them shown
  Frame();
  Find();
  EXPECT_TRUE(Child(view->mobileInput, "Jump")->GetComponent<vw::Image>()->color.a == 1.0f);
  EXPECT_TRUE(SettingsView::showMobileInput);

  // A fresh run: a touch anywhere on the screen shows them.
  GameView::controlsPressed = false;
  // controlsPressed is static and outlives scene loads, so a fresh run needs it cleared by hand
  // along with the input state, before the scene is loaded.
  vw::InputSystem::Instance().Reset();
  vw::SceneManager::LoadSceneNow("FlowLevel");
  Frame();
  Find();
  jumpPicture = Child(view->mobileInput, "Jump");
  EXPECT_FALSE(shown());
  Frame(1, {vw::test::Touch(1, true, 5, 5)});
  EXPECT_TRUE(shown());
}

TEST_F(LevelScreen, TheFirstJumpClosesTheStoryScreen) {
  BuildLevel(0);
  InputManger& in = *InputManger::_instance;
  ASSERT_TRUE(References::paused);
  // There are two story screens, WritingScrene and WritingScreneAr. The test takes whichever is
  // active, so it does not depend on the language in use.
  vw::GameObject* story =
      view->WritingScrene->ActiveSelf() ? view->WritingScrene.Get() : view->WritingScreneAr.Get();
  ASSERT_TRUE(story->ActiveSelf());
  Frame(5);
  EXPECT_TRUE(story->ActiveSelf()) << "waits for the player";
  Frame(1, {Key("space", true)});
  // The press that closes the story is not swallowed: it still reads as a jump in this frame.
  EXPECT_TRUE(in.GetButton("jump"));
  EXPECT_FALSE(References::paused);
  EXPECT_FALSE(view->WritingScrene->ActiveSelf());
  // Both story screens must be closed, whichever was showing, and lifting the pause must not bring
  // up the pause menu.
  EXPECT_FALSE(view->WritingScreneAr->ActiveSelf());
  EXPECT_FALSE(view->PauseMenu->ActiveSelf());
}

TEST_F(LevelScreen, FocusChangesOpenThePauseMenuAndJumpDoesNotResume) {
  BuildLevel(0);
  Frame(1, {Key("space", true)});
  Frame(1, {Key("space", false)});
  ASSERT_FALSE(References::paused);
  // The second event arrives with the menu already open. It must leave it open, so the handler may
  // not act as a toggle.
  for (auto type : {vw::PlatformEventType::FocusLost, vw::PlatformEventType::FocusGained}) {
    vw::PlatformEvent e;
    e.type = type;
    Frame(1, {e});
    EXPECT_TRUE(view->PauseMenu->ActiveInHierarchy());
    EXPECT_TRUE(References::paused);
    // The selection is what lets Enter resume the game further down without a pointer.
    EXPECT_EQ(vw::EventSystem::Current()->Selected(), pause->resumeButton->gameObject);
  }
  // The "Player" map is off: space is neither a jump nor a press of the focused resume button.
  InputManger& in = *InputManger::_instance;
  // Pressed while the resume button has the focus, so this would resume the game if space counted
  // as a submit key.
  Frame(1, {Key("space", true)});
  EXPECT_FALSE(in.GetButton("jump"));
  EXPECT_TRUE(References::paused);
  EXPECT_TRUE(view->PauseMenu->ActiveSelf());
  Frame(1, {Key("space", false)});
  Frame(1, {Key("escape", true)});
  EXPECT_TRUE(in.GetButton("cancel")) << "escape still reaches the cancel handlers";
  Frame(1, {Key("escape", false)});
  // Enter presses the focused resume button.
  Frame(1, {Key("enter", true)});
  // Press and release are sent in separate frames and the result is read after both, so the test
  // does not say which of the two resumes.
  Frame(1, {Key("enter", false)});
  EXPECT_FALSE(References::paused);
  EXPECT_FALSE(view->PauseMenu->ActiveSelf());
}

// Goes through the real buttons: the pause button opens the menu, and Restart in its panel asks
// for the reload.
TEST_F(LevelScreen, RestartKeepsTheCheckpointAndWaitsBehindTheStory) {
  BuildLevel(5);
  Frame(1, {Key("space", true)});
  References::reachedCheckPoint = true;
  References::x[5] = -40;
  References::y[5] = 7;
  // Kept to compare addresses; after the restart it must not be used as an object any more.
  vw::GameObject* old = vw::GameObject::Find("•PlayGround");
  ASSERT_TRUE(vw::EventSystem::Current()->Click(Child(view->gameObject, "PauseButton")));
  ASSERT_TRUE(References::paused);
  ASSERT_TRUE(vw::EventSystem::Current()->Click(Child(view->PauseMenu, "Panel/Restart")));
  // The load is carried out at the end of a frame, so the new level exists only after this one,
  // and Find has to follow it.
  Frame();
  Find();
  EXPECT_NE(controller->gameObject, old);
  EXPECT_TRUE(References::paused);
  EXPECT_TRUE(References::reachedCheckPoint);
  EXPECT_EQ(References::x[5], -40);
  EXPECT_EQ(References::y[5], 7);
  EXPECT_TRUE(view->WritingScrene->ActiveSelf() || view->WritingScreneAr->ActiveSelf());
  // A direction held at the restart must not go on moving the player, so the new view starts with
  // no presses.
  EXPECT_TRUE(view->inputList.empty());
}

TEST_F(LevelScreen, ExitLeavesForTheMenu) {
  BuildLevel(5);
  audio->Play("Walking");
  view->OnExitPressed();
  // The loading screen is up as soon as the call returns, while the scene itself changes at the
  // end of the next frame.
  EXPECT_TRUE(view->LoadingScrene->ActiveSelf());
  EXPECT_FALSE(audio->played("City"));
  Frame();
  EXPECT_EQ(vw::SceneManager::GetActiveScene().name, "Menus");
}

TEST_F(LevelScreen, ThePressListOfTheArrows) {
  BuildLevel(2);
  // One press or release of an arrow, then the state expected right after it. The right flag picks
  // the arrow; listSize counts the arrows still held.
  struct Step {
    bool press;
    bool right;
    bool moveRight, moveLeft;
    size_t listSize;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // The latest arrow still held decides the direction. With right then left held the list has 2
  // entries and the player moves left. Releasing left gives the direction back to right, while
  // releasing right leaves left in charge. A release with no press before it changes nothing.
  const std::vector<Case> cases = {
      {"right, left, release left, release right",
       {{true, true, true, false, 1},
        {true, false, false, true, 2},
        {false, false, true, false, 1},
        {false, true, false, false, 0}}},
      {"right, left, release right first",
       {{true, true, true, false, 1},
        {true, false, false, true, 2},
        {false, true, false, true, 1},
        {false, false, false, false, 0}}},
      {"a release before any press", {{false, true, false, false, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one view, so the list and both flags are put back before each; the list
    // alone would leave a stale direction.
    view->inputList.clear();
    view->moveRight = view->moveLeft = false;
    int i = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(i++);
      if (s.press)
        view->RegisterButton(s.right);
      else
        view->UnregisterButton(s.right);
      EXPECT_EQ(view->moveRight, s.moveRight);
      EXPECT_EQ(view->moveLeft, s.moveLeft);
      EXPECT_EQ(view->inputList.size(), s.listSize);
    }
  }
  // The pictures follow the flags.
  view->inputList.clear();
  view->RegisterButton(true);
  view->RegisterButton(false);
  // Right is still held here but left came later, so just the left picture is the active one.
  EXPECT_EQ(view->LeftImage->sprite.path, view->LeftImageActive.path);
  EXPECT_EQ(view->RightImage->sprite.path, view->RightImageUnActive.path);
}

TEST_F(LevelScreen, AnOnScreenJumpLastsToTheEndOfItsFrame) {
  SettingsView::showMobileInput = true;
  BuildLevel(2);
  Frame(1, {Key("space", true)});  // past the story screen
  vw::GameObject* area = Child(view->mobileInput, "Jump1");
  vw::Vec2 at = area->GetComponent<vw::RectTransform>()->ScreenCenter();
  // Set beforehand so that the check below proves the press frame clears it, rather than finding
  // it false from the start.
  view->wasJumping = true;
  Frame(1, {vw::test::Touch(1, true, at.x, at.y)});
  // The finger is still down here: holding the area does not keep the jump going past its frame.
  EXPECT_FALSE(view->Jump) << "over at the end of the press frame";
  EXPECT_FALSE(view->wasJumping);
  EXPECT_EQ(view->JumpImage->sprite.path, view->JumpImageUnActive.path);
  // Readers in the press frame see it: the press arrives in step 1, before any Update.
  view->OnJumpPressed();
  // Called directly, between frames, so the raised flag can be seen before the end of a frame
  // takes it down again.
  EXPECT_TRUE(view->Jump);
  EXPECT_EQ(view->JumpImage->sprite.path, view->JumpImageActive.path);
  Frame(3);
  EXPECT_FALSE(view->Jump);
  // Lifting the finger must not count as a second jump.
  Frame(1, {vw::test::Touch(1, false, at.x, at.y)});
  EXPECT_FALSE(view->Jump);
}

}  // namespace
}  // namespace flowtest
