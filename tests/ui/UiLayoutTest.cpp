// Canvas scaling, rectangles through the parent chain, scroll views and localized texts.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Time.h"
#include "engine/localization/Localization.h"
#include "engine/text/Text.h"

namespace vw::uitest {
namespace {

using T = PlatformEventType;

// The tolerance of 0.01 absorbs float rounding, since scales such as 2/3 have no exact binary
// form.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, w, 0.01f);
  EXPECT_NEAR(r.height, h, 0.01f);
}

// With matchWidthOrHeight 0 the scale comes from the width alone. The panel's anchors and pivot
// are all at the bottom left, so its anchoredPosition is its lower-left corner: it covers 480 to
// 1440 across and 270 to 810 up in canvas units. Corner and Band hang on the panel's edges, so
// their expected rectangles follow from those numbers.
const char* kPanel = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 0}], "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [480, 270], "sizeDelta": [960, 540]}],
     "children": [
      {"name": "Corner", "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 50]}]},
      {"name": "Band", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 10], "sizeDelta": [-20, 30]}]}]}]}]})";

// Checks the same tree in both spaces: ScreenRect in surface pixels and CanvasRect in reference
// units.
TEST_F(UiFixture, AReferenceRectMapsOntoTheSurfaceThroughTheCanvasScale) {
  MakeEngine(1280, 720);
  Load(kPanel);
  auto* canvas = Get<Canvas>("Canvas");
  // The scene names no reference size, so the 1920 x 1080 default applies and 1280 / 1920 gives
  // 2/3.
  EXPECT_NEAR(canvas->ScaleFactor(), 2.0f / 3.0f, 1e-5f);
  // The middle quarter of 1920 x 1080 is the middle quarter of 1280 x 720.
  ExpectRect(Get<RectTransform>("Canvas/Panel")->ScreenRect(), 320, 180, 640, 360);
  // Children anchor inside the panel: top-right corner, and a band stretched along the bottom.
  ExpectRect(Get<RectTransform>("Canvas/Panel/Corner")->CanvasRect(), 1340, 760, 100, 50);
  // Stretched anchors make sizeDelta relative to the parent: 960 - 20 = 940 wide. Centred on the
  // panel's middle at 960, the band starts at 960 - 470 = 490, and its bottom is 270 + 10 = 280.
  ExpectRect(Get<RectTransform>("Canvas/Panel/Band")->CanvasRect(), 490, 280, 940, 30);
  // Scaling the panel scales its children about its pivot.
  Obj("Canvas/Panel")->transform->SetLocalScale({0.5f, 0.5f, 1});
  // Distances from the pivot (480, 270) halve: 480 + (1340 - 480) / 2 = 910 and 270 + (760 - 270)
  // / 2 = 515. No frame runs after the scale change, so the rectangle has to follow the transform
  // at once.
  ExpectRect(Get<RectTransform>("Canvas/Panel/Corner")->CanvasRect(), 910, 515, 50, 25);
}

// A match of 0 takes the width ratio and 1 the height ratio. In between they blend geometrically:
// ratios 2 and 1 at 0.5 give the square root of 2, about 1.414, where a plain average would give
// 1.5.
TEST(UiCanvas, ScaleFollowsWidthHeightOrAMixOfBoth) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  } cases[] = {{{1920, 1080}, 0.5f, 1},
               {{1280, 720}, 0.5f, 2.0f / 3},
               {{3840, 1080}, 0, 2},
               {{3840, 1080}, 1, 1},
               {{3840, 1080}, 0.5f, 1.41421f},
               {{1280, 1024}, 0, 2.0f / 3},
               {{1280, 1024}, 1, 1024.0f / 1080}};
  for (const Case& c : cases)
    EXPECT_NEAR(Canvas::ScaleFactorFor({1920, 1080}, c.match, c.screen), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

// The width fixes the scale at 2/3, so the canvas stays 1920 wide and its height becomes 1024 /
// (2/3) = 1536.
TEST_F(UiFixture, ATallerScreenKeepsTheWidthAndShowsMoreHeight) {
  MakeEngine(1280, 1024);
  Load(kPanel);
  Vec2 size = Get<Canvas>("Canvas")->CanvasSize();
  EXPECT_NEAR(size.x, 1920, 0.01f);
  EXPECT_NEAR(size.y, 1536, 0.01f);
  // A point and back.
  Vec2 p = Get<Canvas>("Canvas")->CanvasToScreen({960, 0});
  // Canvas y grows upwards and screen y downwards, so the middle of the canvas's bottom edge lands
  // on the last row, 1024, not on 0.
  EXPECT_NEAR(p.x, 640, 0.01f);
  EXPECT_NEAR(p.y, 1024, 0.01f);
}

// A 400 x 300 viewport (canvas units) onto content 400 x 1200, pinned at its top.
const char* kScroll = R"({"objects": [
  {"id": 1, "name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": 2, "name": "View", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 300]},
      {"type": "Image"}, {"type": "RectMask2D"},
      {"type": "ScrollRect", "content": 3, "horizontal": false, "verticalScrollbar": 5}],
     "children": [
      {"id": 3, "name": "Content", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 1200]}],
       "children": [
        {"name": "Item", "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 100]},
          {"type": "Image"}, {"type": "Button", "onClick": [{"target": 1, "method": "Hit"}]}]}]}]},
    {"id": 5, "name": "Bar", "components": [
      {"type": "RectTransform", "anchoredPosition": [220, 0], "sizeDelta": [20, 300]},
      {"type": "Image"},
      {"type": "Scrollbar", "direction": "BottomToTop", "value": 1, "handleRect": 6}],
     "children": [{"name": "Slide", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"id": 6, "name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}, {"type": "Image"}]}]}]}]}]})";

// Shares the scene of kScroll, whose content can travel 1200 - 300 = 900 units. Tests using it
// make a 1920 x 1080 surface, so mouse pixels and canvas units are equal.
class UiScroll : public UiFixture {
 protected:
  ScrollRect* Scroll() { return Get<ScrollRect>("Canvas/View"); }
  // Zero with the content's top at the viewport's top, 900 at its lower end, and negative when it
  // is pulled down past the top.
  float ContentY() { return Get<RectTransform>("Canvas/View/Content")->anchoredPosition.y; }
  // Drags by `pixels` upwards on screen over `steps` frames.
  void DragUp(float pixels, int steps, bool release = true) {
    // The start point is taken once, and each move is measured from it rather than from the
    // previous move.
    Vec2 p = Centre("Canvas/View");
    Frame({Mouse(T::MouseDown, p)});
    // Screen y grows downwards, so an upward drag subtracts: 200 pixels in 4 steps visits 50, 100,
    // 150 and 200.
    for (int i = 1; i <= steps; ++i) Frame({Mouse(T::MouseMove, p - Vec2{0, pixels * i / steps})});
    // The release repeats the last move's position and so adds no distance.
    if (release) Frame({Mouse(T::MouseUp, p - Vec2{0, pixels})});
  }
};

TEST_F(UiScroll, DraggingMovesTheContentAndAButtonUnderTheDragIsNotClicked) {
  MakeEngine(1920, 1080);  // one pixel per canvas unit
  Load(kScroll);
  auto* scroll = Scroll();
  // Without inertia the content stays where the drag left it, so the exact positions below hold
  // after further frames.
  scroll->inertia = false;
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f);
  DragUp(200, 4);
  EXPECT_NEAR(ContentY(), 200, 0.01f);
  EXPECT_EQ(Get<UiProbe>("Probe")->hits, 0) << "the drag took the press from the button";
  Frame();
  // The normalized position is 1 at the top and 0 at the bottom; 200 of the 900 units scrolled
  // leaves about 0.778.
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 200.0f / 900, 1e-4f);
  EXPECT_NEAR(Get<Scrollbar>("Canvas/Bar")->value, 1 - 200.0f / 900, 1e-4f);
  // The handle's share is viewport over content, 300 / 1200.
  EXPECT_NEAR(Get<Scrollbar>("Canvas/Bar")->size, 0.25f, 1e-4f);
  // A short press without a drag still clicks the item.
  Scroll()->SetVerticalNormalizedPosition(1);
  // The centre is looked up after the scroll is reset. At offset 200 the item, 100 high, would lie
  // wholly above the viewport.
  Click(Centre("Canvas/View/Content/Item"));
  EXPECT_EQ(Get<UiProbe>("Probe")->hits, 1);
}

TEST_F(UiScroll, PastTheEdgeTheContentStretchesAndComesBackAfterRelease) {
  MakeEngine(1920, 1080);
  Load(kScroll);
  // 300 units down from the top edge: elastic, so it shows less than the drag.
  Vec2 p = Centre("Canvas/View");
  Frame({Mouse(T::MouseDown, p)});
  // Two moves arrive in one frame, 300 pixels in total.
  Frame({Mouse(T::MouseMove, p + Vec2{0, 150}), Mouse(T::MouseMove, p + Vec2{0, 300})});
  float stretched = ContentY();
  EXPECT_LT(stretched, 0);
  EXPECT_GT(stretched, -300);
  Frame({Mouse(T::MouseUp, p + Vec2{0, 300})});
  // One second of simulated time for the content to spring back.
  Frames(60);
  EXPECT_NEAR(ContentY(), 0, 0.5f);
  EXPECT_NEAR(Scroll()->Overshoot().y, 0, 0.5f);

  // Clamped: the content never leaves its bounds.
  Scroll()->movementType = MovementType::Clamped;
  Frame({Mouse(T::MouseDown, p)});
  Frame({Mouse(T::MouseMove, p + Vec2{0, 150}), Mouse(T::MouseMove, p + Vec2{0, 300})});
  // Read while the button is still held, so it shows that the drag itself is limited, not that the
  // content came back.
  EXPECT_NEAR(ContentY(), 0, 0.01f);
  Frame({Mouse(T::MouseUp, p + Vec2{0, 300})});
}

TEST_F(UiScroll, AFlickKeepsMovingAndSlowsDownAndTheScrollbarMovesTheContent) {
  MakeEngine(1920, 1080);
  Load(kScroll);
  // Inertia stays at its default here. The pointer covers 40 units in each frame of 1/60 second, a
  // speed of 2400 units a second at release.
  DragUp(120, 3);
  float released = ContentY();
  Frames(5);
  float later = ContentY();
  EXPECT_GT(later, released);
  Frames(300);
  // Five more seconds must bring the glide to rest, and no further than the end of the 900 unit
  // range.
  EXPECT_EQ(Scroll()->velocity, (Vec2{0, 0}));
  EXPECT_LE(ContentY(), 900.01f);

  // Code (or the player) moving the scroll bar moves the content.
  Get<Scrollbar>("Canvas/Bar")->SetValue(0);
  // The bar runs BottomToTop, so value 0 is the content's lower end; a frame passes before the
  // content is read.
  Frame();
  EXPECT_NEAR(ContentY(), 900, 0.01f);
}

TEST_F(UiFixture, LocalizedTextFollowsTheSelectedLocale) {
  // Localization is one shared instance, so state left by another test in the process is cleared
  // first.
  Localization::Reset();
  Localization& loc = Localization::Instance();
  loc.SetDirectory(VW_CONTENT_DIR "/locales");
  // A fixed English preference keeps the result independent of the machine's language.
  loc.SetPreferredProvider([] { return std::vector<PreferredLocale>{{"en", ""}}; });
  Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "?"},
                                     {"type": "LocalizedText", "key": "Play"}]}]}]})");
  auto* text = Get<Text>("Canvas/Title");
  EXPECT_EQ(text->text, "Play") << "before the tables are read the key shows";
  loc.Initialize();
  // Initialize alone does not finish the loading. The ticks are given by hand because no frame is
  // run here.
  for (int i = 0; i < Localization::kInitTicks; ++i) loc.Tick();
  ASSERT_TRUE(loc.IsInitialized());
  EXPECT_EQ(text->text, "Play");
  ASSERT_TRUE(loc.SelectLocaleByCode("de"));
  // The English text equals its key, so this is the first check that tells a table lookup from the
  // key itself. No frame runs in between: the text changes with the selection.
  EXPECT_EQ(text->text, "Spielen");
  // Disabled, it keeps its text; enabled again, it catches up.
  Get<LocalizedText>("Canvas/Title")->SetEnabled(false);
  ASSERT_TRUE(loc.SelectLocaleByCode("fr"));
  EXPECT_EQ(text->text, "Spielen");
  Get<LocalizedText>("Canvas/Title")->SetEnabled(true);
  // Comparing with the table keeps the French word out of the test; the next check rules out the
  // bare key.
  EXPECT_EQ(text->text, loc.GetString("Play"));
  EXPECT_NE(text->text, "Play");
  // The fixture would drop the engine only after the test body, so it goes here, before the
  // Localization its scene follows is reset.
  engine_.reset();
  Localization::Reset();
}

TEST_F(UiFixture, ArabicTextIsLaidOutRightToLeft) {
  Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Ar", "components": [{"type": "RectTransform", "sizeDelta": [600, 100]},
      {"type": "Text", "text": "مرحبا بالعالم", "font": "Amiri", "fontSize": 40}]},
    {"name": "En", "components": [{"type": "RectTransform", "sizeDelta": [600, 100]},
      {"type": "Text", "text": "Hello", "fontSize": 40}]}]}]})");
  TextLayout ar = Get<Text>("Canvas/Ar")->Layout(1);
  ASSERT_FALSE(ar.lines.empty());
  // The scene sets no direction, so it has to come from the text; the English label is the
  // counterexample.
  EXPECT_TRUE(ar.rightToLeft);
  EXPECT_FALSE(Get<Text>("Canvas/En")->Layout(1).rightToLeft);
  EXPECT_GT(Get<Text>("Canvas/Ar")->PreferredSize().x, 0);
}

}  // namespace
}  // namespace vw::uitest
