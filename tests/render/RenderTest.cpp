/*
 * Checks sprites from file to screen. The drawing tests place sprites before the fixture's camera,
 * run a frame and look at pixels whose places are worked out from the pinhole projection, or at
 * the count of draws. The file tests write small sheets to a scratch folder and load them directly
 * or through a scene. The last tests cover the hooks around a frame: screenshots, overlays, the
 * debug view and the runner as a separate process.
 */
#include <SDL_image.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "RenderFixture.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/SortingLayers.h"

namespace vw::test {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

using RenderFrame = RenderFixture;

TEST_F(RenderFrame, HeadlessFrameShowsTheSpriteWhereItStandsAndTheBackgroundElsewhere) {
  AddSprite("Box", kRed, {2, 1, 0});
  Frame();
  Pixels p = Read();
  ASSERT_EQ(p.w, kW);
  ASSERT_EQ(p.h, kH);
  // Pinhole: 60 degrees vertically over 180 pixels, 10 m away.
  float perMetre = 90.0f / std::tan(30.0f * Mathf::Deg2Rad) / 10.0f;
  // perMetre is 90 / 0.577 / 10 = 15.59 pixels, so the box centre at (2, 1) falls on pixel (191,
  // 74). Screen y runs downwards, hence the minus.
  int sx = static_cast<int>(kW / 2 + 2 * perMetre), sy = static_cast<int>(kH / 2 - 1 * perMetre);
  EXPECT_TRUE(p.Is(sx, sy, kRed));
  // The box reaches 1 m from its centre, so 0.9 m to the right is still red and 1.2 m is already
  // background.
  EXPECT_TRUE(p.Is(sx + static_cast<int>(0.9f * perMetre), sy, kRed));
  EXPECT_TRUE(p.Is(sx + static_cast<int>(1.2f * perMetre), sy, kBackground));
  EXPECT_TRUE(p.Is(kW / 2, kH / 2, kBackground));
  EXPECT_TRUE(p.Is(2, 2, kBackground));
  EXPECT_EQ(RenderModule::Get()->LastDrawCount(), 1);
}

TEST_F(RenderFrame, TiledSpritesRepeatTheFrameAtItsOwnSizeAndCutTheLastTile) {
  // A 1 m frame, red on its left half and green on its right, tiled over 2.5 m.
  std::vector<uint8_t> rgba(100 * 100 * 4);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      uint8_t* px = &rgba[static_cast<size_t>(y * 100 + x) * 4];
      px[0] = x < 50 ? 255 : 0;
      px[1] = x < 50 ? 0 : 255;
      px[3] = 255;
    }
  GameObject* go = engine_.CreateGameObject("Ground");
  auto* r = go->AddComponent<SpriteRenderer>();
  // 100 pixels at 100 per metre make a 1 m frame, and the pivot on the left edge makes the tiling
  // start at the middle of the screen.
  r->SetSprite(Sprite::FromPixels("halves", rgba.data(), 100, 100, 100, {0, 0.5f}));
  r->drawMode = SpriteDrawMode::Tiled;
  r->size = {2.5f, 1};
  Frame();
  Pixels p = Read();
  float perMetre = 90.0f / std::tan(30.0f * Mathf::Deg2Rad) / 10.0f;
  auto at = [&](float metres) { return static_cast<int>(kW / 2 + metres * perMetre); };
  EXPECT_TRUE(p.Is(at(0.25f), kH / 2, kRed));
  EXPECT_TRUE(p.Is(at(0.75f), kH / 2, kGreen));
  EXPECT_TRUE(p.Is(at(1.25f), kH / 2, kRed));  // the second tile starts again
  EXPECT_TRUE(p.Is(at(1.75f), kH / 2, kGreen));
  EXPECT_TRUE(p.Is(at(2.25f), kH / 2, kRed));  // the cut third tile keeps its left half
  EXPECT_TRUE(p.Is(at(2.7f), kH / 2, kBackground));
  // The bounds follow the tiled size, not the 1 m of the frame.
  EXPECT_NEAR(r->GetBounds().Size().x, 2.5f, 1e-4f);
}

// Each sprite is hidden for a different reason: disabled, inactive object, zero alpha, behind the
// camera at z = -10, and 100 m aside where the view reaches only about 10 m. The draw count of 0
// shows that they are skipped, not merely drawn unseen.
TEST_F(RenderFrame, HiddenSpritesDrawNothing) {
  SpriteRenderer* off = AddSprite("Disabled", kRed, {0, 0, 0});
  off->SetEnabled(false);
  AddSprite("Inactive", kRed, {0, 0, 0})->gameObject->SetActive(false);
  AddSprite("Clear", kRed, {0, 0, 0})->color.a = 0;
  AddSprite("Behind", kRed, {0, 0, -20});
  AddSprite("OffScreen", kRed, {100, 0, 0});
  Frame();
  EXPECT_EQ(RenderModule::Get()->LastDrawCount(), 0);
  EXPECT_TRUE(Read().Is(kW / 2, kH / 2, kBackground));
}

TEST_F(RenderFrame, TintAndAlphaMultiplyTheSprite) {
  SpriteRenderer* r = AddSprite("Box", Color::White(), {0, 0, 0});
  r->color = {1, 0, 0, 0.5f};
  Frame();
  Color c = Read().At(kW / 2, kH / 2);
  // Half of the red tint over half of the blue background gives (0.5, 0, 0.5).
  EXPECT_NEAR(c.r, 0.5f, 0.02f);
  EXPECT_NEAR(c.g, 0.0f, 0.02f);
  EXPECT_NEAR(c.b, 0.5f, 0.02f);
}

// Which of two overlapping sprites shows: sorting layer, then order, then depth, then creation.
TEST_F(RenderFrame, DrawOrderIsLayerThenOrderThenDepthThenCreation) {
  ProjectSettings s = ProjectSettings::Get();
  // The settings are shared by the whole process, so they are put back at the end for the tests
  // that follow.
  ProjectSettings saved = s;
  s.raw["sortingLayers"] = {"Background", "Default", "Foreground"};
  ProjectSettings::Set(s);
  // The layers are read again only after the new settings are in place, and the same order holds
  // for the restore below.
  SortingLayers::Reload();
  struct Case {
    const char* what;
    const char* redLayer;
    int redOrder;
    float redZ;
    const char* greenLayer;
    int greenOrder;
    float greenZ;
    Color shown;
  };
  // The camera is at z = -10, so the smaller z is the nearer. In the third case red lies farther,
  // at 5, but its order of 1 beats green's 0; in the fourth its order of 9 loses because its layer
  // comes earlier in the list.
  const Case cases[] = {
      {"nearer covers farther", "Default", 0, 0, "Default", 0, 5, kRed},
      {"nearer covers farther, either way", "Default", 0, 5, "Default", 0, 0, kGreen},
      {"order beats depth", "Default", 1, 5, "Default", 0, 0, kRed},
      {"layer beats order", "Background", 9, 0, "Default", 0, 5, kGreen},
      {"later layer in the list", "Foreground", 0, 5, "Default", 3, 0, kRed},
      {"same everything: later created on top", "Default", 0, 0, "Default", 0, 0, kGreen},
  };
  for (const Case& c : cases) {
    // At 3 m wide, even a sprite at z = 5 spans about 31 pixels, so both cover the centre pixel
    // that decides the case.
    SpriteRenderer* red = AddSprite("Red", kRed, {0, 0, c.redZ}, 3);
    SpriteRenderer* green = AddSprite("Green", kGreen, {0, 0, c.greenZ}, 3);
    red->sortingLayer = c.redLayer;
    red->orderInLayer = c.redOrder;
    green->sortingLayer = c.greenLayer;
    green->orderInLayer = c.greenOrder;
    Frame();
    EXPECT_TRUE(Read().Is(kW / 2, kH / 2, c.shown)) << c.what;
    Destroy(red->gameObject);
    Destroy(green->gameObject);
    // This frame lets the destroyed pair go before the next case draws at the same spot.
    Frame();
  }
  ProjectSettings::Set(saved);
  SortingLayers::Reload();
}

TEST_F(RenderFrame, FarSpritesLookSmallerAndMoveLessWhenTheCameraMoves) {
  // The two stand at different heights, so neither hides part of the other and the mean columns
  // stay true.
  AddSprite("Near", kRed, {0, 2, 0}, 1);
  AddSprite("Far", kGreen, {0, -2, 10}, 1);
  Frame();
  Pixels before = Read();
  cameraObject_->transform->SetPosition({1, 0, -10});
  Frame();
  Pixels after = Read();
  float nearShift = before.CentreX(kRed) - after.CentreX(kRed);
  float farShift = before.CentreX(kGreen) - after.CentreX(kGreen);
  float perMetre = 90.0f / std::tan(30.0f * Mathf::Deg2Rad);
  // A camera step of 1 m moves the near sprite, 10 m away, by 155.9 / 10 = 15.6 pixels and the far
  // one, 20 m away, by 7.8. The tolerance of one pixel covers edges that fall between columns.
  EXPECT_NEAR(nearShift, perMetre / 10, 1.0f);
  EXPECT_NEAR(farShift, perMetre / 20, 1.0f);
  EXPECT_GT(nearShift, farShift * 1.5f);
}

TEST_F(RenderFrame, MirroringByNegativeScaleOrFlipTurnsTheImageAboutThePivot) {
  // Left half red, right half green; pivot at the left edge.
  std::vector<uint8_t> px(200 * 100 * 4, 255);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * 200 + x) * 4];
      p[0] = x < 100 ? 255 : 0;
      p[1] = x < 100 ? 0 : 255;
      p[2] = 0;
    }
  auto sprite = Sprite::FromPixels("halves", px.data(), 200, 100, 50, {0, 0.5f});
  GameObject* go = engine_.CreateGameObject("Halves");
  auto* r = go->AddComponent<SpriteRenderer>();
  r->SetSprite(sprite);
  float perMetre = 90.0f / std::tan(30.0f * Mathf::Deg2Rad) / 10.0f;
  // The image is 200 / 50 = 4 m wide, so 1 m (pixel 175) lies in the red half and 3 m (pixel 206)
  // in the green one.
  int x1 = static_cast<int>(kW / 2 + 1 * perMetre), x3 = static_cast<int>(kW / 2 + 3 * perMetre);
  Frame();
  Pixels p = Read();
  EXPECT_TRUE(p.Is(x1, kH / 2, kRed));
  EXPECT_TRUE(p.Is(x3, kH / 2, kGreen));
  for (int mode = 0; mode < 2; ++mode) {
    // Both settings are written in each pass, so that flip and negative scale are tried one at a
    // time and do not cancel out.
    r->flipX = mode == 0;
    go->transform->SetLocalScale(mode == 0 ? Vec3{1, 1, 1} : Vec3{-1, 1, 1});
    Frame();
    Pixels m = Read();
    int y = kH / 2;
    EXPECT_TRUE(m.Is(kW - x1, y, kRed)) << mode;
    EXPECT_TRUE(m.Is(kW - x3, y, kGreen)) << mode;
    // The right side is empty now: the image turned about its left edge. Turned about its own
    // middle, it would still cover this pixel.
    EXPECT_TRUE(m.Is(x1, y, kBackground)) << mode;
  }
}

// No frame is run, so the bounds must follow the transform as soon as it is set. In the last case
// a quarter turn takes the middle, 0.25 m above the pivot, to 0.25 m left of it: (1, 2) gives
// (0.75, 2), and the extents change places. Negative scales move the centre but leave the extents
// positive.
TEST(SpriteBounds, FollowPivotScaleAndRotation) {
  Engine engine;
  struct Case {
    Vec3 scale;
    float angle;
    Vec3 centre;
    Vec3 extents;
  };
  // 1 x 0.5 m, pivot at the middle of the bottom edge, standing at (1, 2).
  const Case cases[] = {
      {{1, 1, 1}, 0, {1, 2.25f, 0}, {0.5f, 0.25f, 0}},
      {{-2, 1, 1}, 0, {1, 2.25f, 0}, {1, 0.25f, 0}},
      {{1, -1, 1}, 0, {1, 1.75f, 0}, {0.5f, 0.25f, 0}},
      {{1, 1, 1}, 90, {0.75f, 2, 0}, {0.25f, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    GameObject* go = engine.CreateGameObject("S");
    go->transform->SetPosition({1, 2, 0});
    go->transform->SetLocalScale(c.scale);
    go->transform->SetLocalEulerAngles({0, 0, c.angle});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Solid(Color::White(), 100, 50, 100, {0.5f, 0}));
    Bounds b = r->Bounds();
    EXPECT_NEAR(b.center.x, c.centre.x, 1e-4f);
    EXPECT_NEAR(b.center.y, c.centre.y, 1e-4f);
    EXPECT_NEAR(b.extents.x, c.extents.x, 1e-4f);
    EXPECT_NEAR(b.extents.y, c.extents.y, 1e-4f);
  }
  // A renderer without a sprite has bounds of zero size.
  auto* empty = engine.CreateGameObject("Empty")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(empty->Bounds().Size(), Vec3::Zero());
}

// Writes the same 4 x 2 image twice, once with a JSON sheet beside it and once alone, plus a sheet
// that cannot be used. Each test gets fresh files, so it may rewrite or delete them.
class SpriteFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vw_sprites_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // A 4 x 2 sheet: a red frame on the left, a green one on the right.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        // Rows are stepped by the surface's pitch, which may be larger than 4 pixels of 4 bytes.
        uint8_t* p = px + y * s->pitch + x * 4;
        p[0] = x < 2 ? 255 : 0;
        p[1] = x < 2 ? 0 : 255;
        p[2] = 0;
        p[3] = 255;
      }
    ASSERT_EQ(IMG_SavePNG(s, (dir_ / "sheet.png").c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(s, (dir_ / "plain.png").c_str()), 0);
    SDL_FreeSurface(s);
    // The unnamed stream closes at the end of the statement, so the sheet is complete on disk
    // before a test loads it.
    std::ofstream(dir_ / "sheet.json") << R"({"image": "sheet.png", "ppu": 2, "pivot": [0.5, 0],
      "frames": [{"name": "a", "x": 0, "y": 0, "w": 2, "h": 2}, {"name": "b", "x": 2, "y": 0, "w": 2, "h": 2}]})";
    // The frame runs from x = 3 to 5, past the image's width of 4.
    std::ofstream(dir_ / "broken.json")
        << R"({"image": "sheet.png", "frames": [{"name": "a", "x": 3, "y": 0, "w": 2, "h": 2}]})";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(SpriteFiles, SheetsGiveFramesByNameAndTheFirstByDefault) {
  std::string error;
  // A path has no extension; a name after # picks a frame, and without one the first frame is
  // taken.
  auto first = Sprite::Load(Path("sheet"), error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(first->name, "a");
  EXPECT_EQ(first->pixelsPerUnit, 2);
  EXPECT_EQ(first->pivot, Vec2(0.5f, 0));
  // 2 pixels at 2 per metre make 1 m.
  EXPECT_EQ(first->Size(), Vec2(1, 1));
  auto b = Sprite::Load(Path("sheet#b"), error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(b->rect.x, 2);
  // PixelAt counts from the corner of the whole image, so the frame's own x is passed in.
  EXPECT_EQ(b->image->PixelAt(static_cast<int>(b->rect.x), 0), Color(0, 1, 0, 1));
  EXPECT_EQ(b->image, first->image);  // one image for every frame
  EXPECT_EQ(Sprite::FrameNames(Path("sheet"), error), (std::vector<std::string>{"a", "b"}));

  auto plain = Sprite::Load(Path("plain"), error);
  ASSERT_TRUE(plain) << error;
  // With no sheet beside it, the image is one frame of its full width, at 100 pixels per metre.
  EXPECT_EQ(plain->rect.width, 4);
  EXPECT_EQ(plain->pixelsPerUnit, 100);
}

TEST_F(SpriteFiles, BadPathsAndFramesAreRefusedWithAReason) {
  // In turn: a frame the sheet lacks, a file that does not exist, a frame asked of an image
  // without a sheet, and a frame reaching outside its image.
  for (const char* bad : {"sheet#nope", "missing", "plain#a", "broken"}) {
    std::string error;
    EXPECT_FALSE(Sprite::Load(Path(bad), error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

// A sheet is read once for all its frames, yet a sheet that is mended, changed or removed is read
// again for the next frame asked, and a broken one refuses every frame with the same reason.
TEST_F(SpriteFiles, EveryFrameSeesTheSheetAsItIsNow) {
  std::string error, again;
  EXPECT_FALSE(Sprite::Load(Path("broken#a"), error));
  EXPECT_FALSE(Sprite::Load(Path("broken"), again));
  EXPECT_EQ(again, error);
  // The frame now ends at 2 + 2 = 4, just inside the image. The extra space makes the file one
  // byte longer, so it differs from the old one in size as well, even if both are written within
  // one clock tick.
  std::ofstream(dir_ / "broken.json")
      << R"({"image": "sheet.png", "frames": [{"name": "a", "x": 2, "y": 0, "w": 2, "h": 2}] })";
  auto mended = Sprite::Load(Path("broken#a"), error);
  ASSERT_TRUE(mended) << error;
  EXPECT_EQ(mended->rect.x, 2);

  // The sheet is loaded in its first form before it is replaced, so that the next load has
  // something outdated to get past.
  ASSERT_TRUE(Sprite::Load(Path("sheet#a"), error)) << error;
  std::ofstream(dir_ / "sheet.json") << R"({"image": "sheet.png", "ppu": 4,
      "frames": [{"name": "a", "x": 0, "y": 0, "w": 2, "h": 2}, {"name": "c", "x": 2, "y": 1, "w": 2, "h": 1}]})";
  auto c = Sprite::Load(Path("sheet#c"), error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->pixelsPerUnit, 4);
  EXPECT_EQ(c->rect.height, 1);
  // Frame b was in the old sheet only, so finding it would mean that old contents were still in
  // use.
  EXPECT_FALSE(Sprite::Load(Path("sheet#b"), error));

  std::filesystem::remove(dir_ / "sheet.json");
  auto plain = Sprite::Load(Path("sheet"), error);
  ASSERT_TRUE(plain) << error;  // now the image alone
  EXPECT_EQ(plain->rect.width, 4);
}

TEST_F(SpriteFiles, SceneFilesNameSpritesByPath) {
  Engine engine;
  SceneBuilder b("test");
  Json scene = Json::parse(R"({"objects": [{"name": "S", "components": [
      {"type": "SpriteRenderer", "sprite": ")" +
                           Path("sheet#b") + R"(", "orderInLayer": 3, "flipX": true}]}]})");
  auto roots = b.BuildScene(scene);
  // The builder only stages its objects; committing hands them to the engine.
  for (auto* r : roots) engine.CommitStaged(r, nullptr);
  auto* r = roots[0]->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(r->sprite);
  EXPECT_EQ(r->sprite->name, "b");
  EXPECT_EQ(r->orderInLayer, 3);
  EXPECT_TRUE(r->flipX);

  SceneBuilder bad("test");
  Json wrong = Json::parse(R"({"objects": [{"name": "S", "components": [
      {"type": "SpriteRenderer", "sprite": ")" +
                           Path("nothing") + R"("}]}]})");
  // A sprite that cannot be loaded fails the whole scene instead of leaving a renderer without
  // one.
  EXPECT_THROW(bad.BuildScene(wrong), SceneFileError);
}

TEST_F(RenderFrame, ScreenshotHookWritesThePngOfTheLastFrame) {
  AddSprite("Box", kRed, {0, 0, 0});
  Frame();
  std::string file = (std::filesystem::temp_directory_path() / "vw_render_shot.png").string();
  // The hook is a callable that may be unset, so it is tested before it is called with the path.
  ASSERT_TRUE(AppHooks::Screenshot());
  ASSERT_TRUE(AppHooks::Screenshot()(file));
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_TRUE(s);
  // Converting to RGBA32 fixes the byte order, so that index 0 is red and 2 is blue whatever
  // format the loader chose.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  const uint8_t* centre = static_cast<const uint8_t*>(rgba->pixels) + (kH / 2) * rgba->pitch + (kW / 2) * 4;
  EXPECT_EQ(rgba->w, kW);
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[2], 0);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  std::remove(file.c_str());
}

TEST_F(RenderFrame, OverlaysDrawAfterTheWorldInPriorityOrder) {
  AddSprite("Box", kRed, {0, 0, 0});
  RenderDevice* d = RenderDevice::Get();
  std::vector<int> calls;
  // The later overlay is added first, so the order 10, 20 can come only from the priorities. White
  // fills the screen, then green covers its left half; the other way round, white would hide the
  // green.
  int late = d->AddOverlay(20, [&] {
    calls.push_back(20);
    d->FillRect({0, 0, kW / 2.0f, kH * 1.0f}, kGreen);
  });
  int early = d->AddOverlay(10, [&] {
    calls.push_back(10);
    d->FillRect({0, 0, kW * 1.0f, kH * 1.0f}, Color{1, 1, 1, 1});
  });
  Frame();
  Pixels p = Read();
  EXPECT_EQ(calls, (std::vector<int>{10, 20}));
  EXPECT_TRUE(p.Is(10, 10, kGreen));
  EXPECT_TRUE(p.Is(kW - 10, 10, Color::White()));
  // The callbacks refer to locals of this test, and the engine outlives them, so both are removed
  // before the end.
  d->RemoveOverlay(late);
  d->RemoveOverlay(early);
  calls.clear();
  Frame();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(Read().Is(kW / 2, kH / 2, kRed));
}

TEST_F(RenderFrame, DebugOverlayTogglesWithF1AndDrawsItsSources) {
  int runs = 0;
  int id = DebugDraw::AddSource([&](DebugDraw& draw) {
    ++runs;
    draw.Box({0, 0, 0}, {4, 4}, 0, DebugDraw::kCollider);
  });
  PlatformEvent f1;
  f1.type = PlatformEventType::KeyDown;
  f1.key = "f1";
  Frame();
  EXPECT_EQ(runs, 0);
  // The key press takes effect within its own frame: the source runs once here, and not at all in
  // the frame of the second press.
  engine_.RunFrame(1.0 / 60, {f1});
  EXPECT_EQ(runs, 1);
  float perMetre = 90.0f / std::tan(30.0f * Mathf::Deg2Rad) / 10.0f;
  Pixels p = Read();
  // The box is 4 m wide, so its right side is 2 m from the middle, at 160 + 31.2, rounded to 191.
  // The outline may fall one pixel to either side.
  int edge = static_cast<int>(std::lround(kW / 2 + 2 * perMetre));
  bool found = false;
  for (int dx = -1; dx <= 1; ++dx) found = found || p.Is(edge + dx, kH / 2, DebugDraw::kCollider);
  EXPECT_TRUE(found);
  engine_.RunFrame(1.0 / 60, {f1});
  EXPECT_EQ(runs, 1);
  DebugDraw::RemoveSource(id);
}

// The runner draws the sample scene off-screen and writes the frame it was asked for.
TEST(RenderSample, RunnerScreenshotOfTheSampleSceneIsNotBlank) {
  std::string file = (std::filesystem::temp_directory_path() / "vw_render_sample.png").string();
  // A picture left by an earlier run must not pass for this one.
  std::remove(file.c_str());
  std::string cmd = std::string(VW_EXE_PATH) + " --headless --scene RenderSample --frames 20 --size 320x180" +
                    " --screenshot 20:" + file + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_TRUE(s);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  std::set<uint32_t> colours;
  // Every fourth pixel both ways gives 80 * 45 = 3600 samples, enough to tell a drawn scene from a
  // plain one.
  for (int y = 0; y < rgba->h; y += 4)
    for (int x = 0; x < rgba->w; x += 4) {
      uint32_t v;
      std::memcpy(&v, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4, 4);
      colours.insert(v);
    }
  EXPECT_EQ(rgba->w, 320);
  EXPECT_GT(colours.size(), 50u);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  std::remove(file.c_str());
}

}  // namespace
}  // namespace vw::test
