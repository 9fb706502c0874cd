// The runner's level map, on a tiny scene: the bounds set the picture's size at the wanted scale,
// each thing lands where its world place says, and the main view still draws afterwards.
#include "app/LevelMap.h"

#include <SDL_image.h>

#include <filesystem>

#include "RenderFixture.h"
#include "engine/camera/CameraConfiner.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/DebugDraw.h"

namespace vw::test {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

class LevelMapTest : public RenderFixture {
 protected:
  LevelMapTest() {
    file_ =
        (std::filesystem::temp_directory_path() / ("vwmap-" + std::to_string(::getpid()) + ".png")).string();
    auto* bounds = engine_.CreateGameObject("CameraBounds")->AddComponent<CameraConfiner>();
    bounds->min = {0, 0};
    bounds->max = {20, 10};
    AddSprite("Red", kRed, {5, 5, 0});
    AddSprite("Green", kGreen, {15, 2, 0});
    GameObject* wall = engine_.CreateGameObject("Wall");
    wall->transform->SetPosition({10, 8, 0});
    wall->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    GameObject* area = engine_.CreateGameObject("Area");
    area->transform->SetPosition({3, 8, 0});
    auto* trigger = area->AddComponent<BoxCollider2D>();
    trigger->SetSize({2, 2});
    trigger->SetIsTrigger(true);
    Frame();
  }
  ~LevelMapTest() override { std::filesystem::remove(file_); }
  Pixels Load() {
    Pixels p;
    SDL_Surface* loaded = IMG_Load(file_.c_str());
    EXPECT_NE(loaded, nullptr);
    if (!loaded) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    p.w = s->w;
    p.h = s->h;
    for (int y = 0; y < s->h; ++y) {
      auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
      p.rgba.insert(p.rgba.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
    return p;
  }
  std::string file_;
};

TEST_F(LevelMapTest, TheBoundsAtTheScaleWithThingsInTheirPlaces) {
  MapOptions o;
  o.file = file_;
  o.pixelsPerUnit = 10;
  o.colliders = true;
  o.triggers = true;
  o.path = true;
  LevelMap map;
  ASSERT_TRUE(map.Capture(o));
  map.AddPathPoint({1, 1});
  map.AddPathPoint({3, 1});
  map.AddPathPoint({18, 1});  // a jump (a restart): not a line
  map.AddPathPoint({19, 1});
  ASSERT_TRUE(map.Write(o));
  Pixels p = Load();
  ASSERT_EQ(p.w, 200);
  ASSERT_EQ(p.h, 100);
  // World (x, y) is pixel (10 x, 10 (10 - y)).
  EXPECT_TRUE(p.Is(50, 50, kRed));
  EXPECT_TRUE(p.Is(150, 80, kGreen));
  EXPECT_TRUE(p.Is(2, 2, kBackground));
  EXPECT_TRUE(p.Is(90, 25, DebugDraw::kCollider));  // the wall's left side, x = 9
  EXPECT_TRUE(p.Is(20, 25, DebugDraw::kTrigger));   // the area's left side, x = 2
  EXPECT_TRUE(p.Is(20, 90, Color{235 / 255.0f, 50 / 255.0f, 40 / 255.0f, 1}));
  EXPECT_TRUE(p.Is(100, 90, kBackground));    // nothing drawn across the jump
  EXPECT_TRUE(p.Is(10, 90, Color::White()));  // a stretch's ends are marked

  // The frame's own device is back: the main view draws as before.
  Frame();
  Pixels after = Read();
  EXPECT_EQ(after.w, kW);
  EXPECT_TRUE(after.Is(kW / 2, kH / 2, kBackground));
}

TEST_F(LevelMapTest, AMapTooLargeIsRefused) {
  MapOptions o;
  o.file = file_;
  o.pixelsPerUnit = 5000;
  LevelMap map;
  EXPECT_FALSE(map.Capture(o));
  EXPECT_FALSE(map.Write(o));
  EXPECT_FALSE(std::filesystem::exists(file_));
}

}  // namespace
}  // namespace vw::test
