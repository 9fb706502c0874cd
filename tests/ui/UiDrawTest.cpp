// What the canvases put on the off-screen surface.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/RenderDevice.h"

namespace vw::uitest {
namespace {

class UiDraw : public UiFixture {
 protected:
  void Read() {
    ASSERT_NE(RenderDevice::Get(), nullptr);
    ASSERT_TRUE(RenderDevice::Get()->ReadPixels(pixels_, width_, height_));
  }
  Color At(Vec2 p) const {
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const uint8_t* q = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f, q[3] / 255.0f};
  }
  // Pixels in a screen rectangle that are not the black background.
  int Lit(const Rect& r) const {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
        const uint8_t* q = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        if (q[0] + q[1] + q[2] > 60) ++n;
      }
    return n;
  }
  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(UiDraw, CanvasesDrawInOrderMasksClipAndTextsShow) {
  MakeEngine(640, 360);
  Load(R"({"objects": [
    {"name": "Back", "components": [{"type": "Canvas", "sortOrder": 0}], "children": [
      {"name": "Red", "components": [{"type": "RectTransform", "sizeDelta": [600, 300]},
                                     {"type": "Image", "color": [1, 0, 0, 1]}]}]},
    {"name": "Front", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
      {"name": "View", "components": [{"type": "RectTransform", "anchoredPosition": [-600, 0], "sizeDelta": [400, 400]},
                                      {"type": "RectMask2D"}],
       "children": [{"name": "Wide", "components": [{"type": "RectTransform", "sizeDelta": [1200, 100]},
                                                      {"type": "Image", "color": [0, 0, 1, 1]}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [1920, 1080]},
                                                           {"type": "Image", "color": [0, 1, 0, 1]}]},
      {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [600, 300], "sizeDelta": [500, 120]},
                                       {"type": "Text", "text": "Veilwood مرحبا", "fontSize": 60, "alignment": "MiddleCenter"}]}]}]})");
  Read();
  // The red panel (pixels 220 to 420) is whole: the blue band, which would reach the middle, is cut by its
  // viewport, which spans pixels 53 to 187.
  EXPECT_EQ(At({320, 180}), (Color{1, 0, 0, 1}));
  EXPECT_EQ(At({180, 180}), (Color{0, 0, 1, 1})) << "the front canvas draws over the back one";
  EXPECT_EQ(At({100, 180}), (Color{0, 0, 1, 1}));
  EXPECT_EQ(At({200, 180}), (Color{0, 0, 0, 1}));
  EXPECT_EQ(At({30, 180}), (Color{0, 0, 0, 1}));
  EXPECT_EQ(At({320, 20}), (Color{0, 0, 0, 1})) << "an inactive object draws nothing";
  // The label shows letters within its rectangle.
  EXPECT_GT(Lit(Get<RectTransform>("Front/Label")->ScreenRect()), 100);

  // A fully transparent graphic draws nothing but still takes touches.
  Get<Image>("Back/Red")->color = {1, 0, 0, 0};
  Frame();
  Read();
  EXPECT_EQ(At({320, 140}), (Color{0, 0, 0, 1}));
  EXPECT_EQ(Events().Raycast({320, 140})->gameObject, Obj("Back/Red"));
}

// Menu pages wait beside the screen until they slide in: what lies wholly off the surface makes
// no texture yet, what reaches onto it (even only when turned) does, and both show once in view.
// The canvas is laid out at 1920 x 1080 and drawn at a third of that.
TEST_F(UiDraw, PicturesBesideTheScreenMakeTheirTexturesWhenTheyComeIn) {
  MakeEngine(640, 360);
  Load(R"({"objects": [{"name": "Page", "components": [{"type": "Canvas"}], "children": [
    {"name": "Beside", "components": [{"type": "RectTransform", "anchoredPosition": [1100, 0], "sizeDelta": [150, 150]},
                                      {"type": "Image"}]},
    {"name": "Edge", "components": [{"type": "RectTransform", "anchoredPosition": [-1010, 0], "sizeDelta": [150, 150]},
                                    {"type": "Image"}]},
    {"name": "Turned", "components": [{"type": "RectTransform", "anchoredPosition": [0, 620], "sizeDelta": [150, 150]},
                                      {"type": "Image"}]},
    {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [1400, 200], "sizeDelta": [300, 80]},
                                     {"type": "Text", "text": "Levels", "fontSize": 50, "alignment": "MiddleCenter"}]}]}]})");
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const char* names[] = {"Page/Beside", "Page/Edge", "Page/Turned"};
  for (int i = 0; i < 3; ++i) Get<Image>(names[i])->sprite.asset = Sprite::Solid(colours[i], 4, 4);
  Obj("Page/Turned")->transform->SetLocalEulerAngles({0, 0, 45});  // its corner reaches down into view
  Frame();
  EXPECT_FALSE(Get<Image>("Page/Beside")->sprite->image->HasTexture());
  EXPECT_TRUE(Get<Image>("Page/Edge")->sprite->image->HasTexture());
  EXPECT_TRUE(Get<Image>("Page/Turned")->sprite->image->HasTexture());
  Read();
  EXPECT_EQ(At({4, 180}), colours[1]);
  EXPECT_EQ(At({320, 3}), colours[2]);

  // The page slides in.
  Get<RectTransform>("Page/Beside")->anchoredPosition = {0, 0};
  Get<RectTransform>("Page/Label")->anchoredPosition = {0, -100};
  Frame();
  Read();
  EXPECT_EQ(At({320, 180}), colours[0]);
  EXPECT_GT(Lit(Get<RectTransform>("Page/Label")->ScreenRect()), 100);
}

}  // namespace
}  // namespace vw::uitest
