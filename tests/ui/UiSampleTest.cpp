// The sample menu works with keys, pad, mouse, touch and the runner's click.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/text/Text.h"
#include "engine/ui/UiDemo.h"

namespace vw::uitest {
namespace {

using T = PlatformEventType;

TEST_F(UiFixture, SampleMenuAnswersEveryKindOfInput) {
  MakeEngine(1280, 720);
  ASSERT_TRUE(SceneManager::LoadSceneNow("UiSample"));
  Frame();
  auto* demo = Get<UiDemo>("Demo");
  auto last = [&] { return demo->last; };
  EXPECT_EQ(Events().Selected(), Obj("Canvas/Menu/Play")) << "the first control is selected on start";

  Frame({Key(T::KeyDown, "downArrow"), Key(T::KeyUp, "downArrow")});
  Frame({Key(T::KeyDown, "enter")});
  EXPECT_EQ(last(), "Settings");

  Frame({Pad(T::PadButtonDown, "dpad/up"), Pad(T::PadButtonUp, "dpad/up")});
  Frame({Pad(T::PadButtonDown, "buttonSouth")});
  EXPECT_EQ(last(), "Play");

  Vec2 arrow = Centre("Canvas/LeftArrow");
  Frame({Touch(T::TouchDown, 3, arrow)});
  EXPECT_EQ(last(), "Left pressed");
  Frame({Touch(T::TouchUp, 3, arrow)});
  EXPECT_EQ(last(), "Left released");

  PlatformEvent click;
  click.type = T::Command;
  click.control = "click";
  click.text = "Canvas/Levels/Content/Item2";
  Frame({click});
  EXPECT_EQ(last(), "Level 3");

  // The slider: dragged to its left end with the mouse, then a key step to the right.
  Vec2 handle = Centre("Canvas/Options/Volume/Handle Area/Handle");
  Rect track = Get<RectTransform>("Canvas/Options/Volume")->ScreenRect();
  Frame({Mouse(T::MouseDown, handle)});
  Frame({Mouse(T::MouseMove, {track.x - 50, handle.y})});
  Frame({Mouse(T::MouseUp, {track.x - 50, handle.y})});
  EXPECT_EQ(last(), "Volume 0");
  Frame({Key(T::KeyDown, "rightArrow"), Key(T::KeyUp, "rightArrow")});
  EXPECT_EQ(last(), "Volume 10");

  // The level list scrolls under a drag without pressing the item under the finger.
  auto* content = Get<RectTransform>("Canvas/Levels/Content");
  Vec2 list = Centre("Canvas/Levels");
  int reports = demo->reports;
  Frame({Touch(T::TouchDown, 0, list)});
  for (int i = 1; i <= 5; ++i) Frame({Touch(T::TouchMove, 0, list - Vec2{0, 40.0f * i})});
  EXPECT_NEAR(content->anchoredPosition.y, 300, 1) << "200 pixels are 300 reference units";
  Frame({Touch(T::TouchUp, 0, list - Vec2{0, 200})});
  EXPECT_GT(content->anchoredPosition.y, 300) << "and it glides on after the release";
  EXPECT_EQ(demo->reports, reports);

  // The Arabic line is set right to left.
  EXPECT_TRUE(Get<Text>("Canvas/Arabic")->Layout(1).rightToLeft);
}

}  // namespace
}  // namespace vw::uitest
