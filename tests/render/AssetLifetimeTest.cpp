// What images and fonts stay in memory: decoded pixels go once a texture holds them, a scene
// change lets go of the images only the old scene used (and keeps what the new one shares), and
// font faces close at a scene change and open again, the same, for the next text that needs them.
#include <SDL_image.h>

#include <memory>
#include <string>

#include "../core/CoreFixture.h"
#include "engine/core/Assets.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/FontInternal.h"
#include "engine/text/Text.h"

namespace vwtest {
// Notes the pixels waiting decoded when its scene's objects wake, before the load is over.
class PendingProbe : public vw::Behaviour {
  VW_COMPONENT(PendingProbe, vw::Behaviour)
 public:
  static inline size_t pendingAtAwake = 0;
  void Awake() override { pendingAtAwake = vw::ImageDecodePool::Get().PendingBytes(); }
};
VW_REGISTER(PendingProbe) {}
}  // namespace vwtest

namespace {

using vw::Sprite;
using vw::SpriteImage;

class AssetLifetime : public vwtest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    vw::AssetCache::ClearAll();
    // Three plain images, and a sheet of two frames: red, green, blue, and yellow | magenta.
    WritePng("red", 8, 4, [](int, int) { return 0xff0000ffu; });
    WritePng("green", 8, 4, [](int, int) { return 0x00ff00ffu; });
    WritePng("blue", 8, 4, [](int, int) { return 0x0000ffffu; });
    WritePng("sheet", 8, 4, [](int x, int) { return x < 4 ? 0xffff00ffu : 0xff00ffffu; });
    ASSERT_TRUE(vw::Files::WriteTextAtomic(Path("sheet.json"), R"({"image": "sheet.png", "ppu": 4,
      "frames": [{"name": "a", "x": 0, "y": 0, "w": 4, "h": 4}, {"name": "b", "x": 4, "y": 0, "w": 4, "h": 4}]})"));
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  template <typename Colour>
  void WritePng(const std::string& name, int w, int h, Colour colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4) = colour(x, y);
    ASSERT_EQ(IMG_SavePNG(s, Path(name + ".png").c_str()), 0);
    SDL_FreeSurface(s);
  }
  // A scene with the main camera and one sprite per path, side by side.
  void WriteSpriteScene(const std::string& name, std::initializer_list<std::string> sprites) {
    std::string json = R"({"objects": [{"id": 1, "name": "Main Camera", "tag": "MainCamera",
      "position": [0, 0, -10], "components": [{"type": "Camera", "fieldOfView": 60},
      {"type": "PendingProbe"}]})";
    int id = 2;
    for (const std::string& s : sprites) {
      json += ",\n{\"id\": " + std::to_string(id) + ", \"name\": \"S" + std::to_string(id) +
              "\", \"position\": [" + std::to_string(id * 3 - 9) + ", 0, 0], \"components\": [" +
              "{\"type\": \"SpriteRenderer\", \"sprite\": \"" + Path(s) + "\"}]}";
      ++id;
    }
    WriteScene(name, json + "]}");
  }
  // Loads a scene the way the game does, as a request the frame carries out, and runs that frame.
  void Open(const std::string& scene) {
    vw::SceneManager::LoadScene(scene);
    Frame();
  }
  std::shared_ptr<SpriteImage> ImageOf(const std::string& object) {
    auto* r = vw::GameObject::Find(object)->GetComponent<vw::SpriteRenderer>();
    return r->sprite ? r->sprite->image : nullptr;
  }
  std::vector<uint8_t> Pixels() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(vw::RenderDevice::Get()->ReadPixels(rgba, w, h));
    return rgba;
  }
};

TEST_F(AssetLifetime, DecodedPixelsGoOnceATextureHoldsThemAndComeBackWhenAsked) {
  std::string error;
  auto sprite = Sprite::Load(Path("red"), error);
  ASSERT_TRUE(sprite) << error;
  EXPECT_EQ(sprite->image->DecodedBytes(), 0u);  // not decoded before it is needed
  ASSERT_TRUE(sprite->image->GetTexture());
  EXPECT_EQ(sprite->image->DecodedBytes(), 0u);
  EXPECT_EQ(sprite->image->PixelAt(3, 2), vw::Color(1, 0, 0, 1));
  EXPECT_EQ(sprite->image->DecodedBytes(), 8u * 4u * 4u);
}

TEST_F(AssetLifetime, ASceneChangeLetsGoOfWhatOnlyTheOldSceneShowedAndKeepsWhatItShares) {
  WriteSpriteScene("First", {"red", "green", "sheet#a"});
  WriteSpriteScene("Second", {"blue", "green"});
  Open("First");
  Frame();
  const std::vector<uint8_t> firstPicture = Pixels();
  std::weak_ptr<SpriteImage> red = ImageOf("S2");
  std::shared_ptr<SpriteImage> green = ImageOf("S3");
  const vw::Texture* greenTexture = green->GetTexture();
  // An animation swaps to the sheet's other frame by path and back again: only the cache holds it.
  std::string error;
  std::weak_ptr<Sprite> frameB = vw::AssetCache::Load<Sprite>(Path("sheet#b"), error);
  ASSERT_FALSE(frameB.expired()) << error;
  green.reset();

  // While the first scene is still on, a scene change sweep keeps the other frame of its sheet.
  Open("First");
  EXPECT_FALSE(frameB.expired());
  EXPECT_EQ(vw::AssetCache::Load<Sprite>(Path("sheet#b"), error), frameB.lock());

  Open("Second");
  Frame();
  EXPECT_TRUE(red.expired());
  EXPECT_TRUE(frameB.expired());
  std::shared_ptr<SpriteImage> greenNow = ImageOf("S3");
  EXPECT_EQ(greenNow->GetTexture(), greenTexture);  // shared, so neither read nor uploaded again
  greenNow.reset();

  // Back to the first scene: what was let go is read again and shows the same picture.
  Open("First");
  Frame();
  EXPECT_EQ(ImageOf("S2")->Width(), 8);
  EXPECT_TRUE(Pixels() == firstPicture);
}

// Pixels decoded ahead and never drawn (a menu's pages nobody opened) go when the next scene's load
// begins; what the new scene holds and has not drawn is decoded ahead again, and what it draws
// shows as ever.
TEST_F(AssetLifetime, PixelsDecodedAheadAndNeverDrawnGoAtASceneChangeAndComeBackForTheNextScene) {
  // A scene of the camera and one object per image, its renderer on (drawn) or off (only held).
  auto scene = [this](const std::string& name, std::initializer_list<std::pair<const char*, bool>> images) {
    std::string json = R"({"objects": [{"id": 1, "name": "Main Camera", "tag": "MainCamera",
      "position": [0, 0, -10], "components": [{"type": "Camera", "fieldOfView": 60},
      {"type": "PendingProbe"}]})";
    int id = 2;
    for (const auto& [image, drawn] : images)
      json += R"(, {"id": )" + std::to_string(id++) + R"(, "name": ")" + image +
              R"(", "components": [{"type": "SpriteRenderer", )" + R"("enabled": )" +
              (drawn ? "true" : "false") + R"(, "sprite": ")" + Path(image) + R"("}]})";
    WriteScene(name, json + "]}");
  };
  scene("Pages", {{"red", true}, {"green", false}, {"blue", false}});
  scene("Next", {{"green", false}, {"blue", true}});
  const size_t imageBytes = 8 * 4 * 4;
  vw::ImageDecodePool& pool = vw::ImageDecodePool::Get();
  Open("Next");
  Frame();
  const std::vector<uint8_t> serialPicture = Pixels();
  vw::AssetCache::ClearAll();

  pool.SetEnabled(true);
  Open("Pages");
  Frame();
  pool.Drain();
  EXPECT_TRUE(ImageOf("red")->HasTexture());
  EXPECT_EQ(pool.PendingBytes(), 2 * imageBytes) << "green and blue wait decoded";
  std::shared_ptr<SpriteImage> blue = ImageOf("blue");

  Open("Next");
  EXPECT_EQ(vwtest::PendingProbe::pendingAtAwake, 0u) << "gone before the new scene was built";
  Frame();
  pool.Drain();
  EXPECT_EQ(ImageOf("blue"), blue);
  EXPECT_TRUE(blue->HasTexture()) << "the same image, drawn";
  EXPECT_EQ(pool.PendingBytes(), imageBytes) << "green, dropped and queued again";
  EXPECT_TRUE(Pixels() == serialPicture);
  EXPECT_EQ(ImageOf("green")->Pixels().size(), imageBytes);
  EXPECT_EQ(pool.PendingBytes(), 0u);

  // Only pixels waiting are dropped: a texture, or pixels taken, stay.
  EXPECT_EQ(Sprite::DropUndrawnDecodedAhead(), 0u);
  EXPECT_TRUE(blue->HasTexture());
  EXPECT_EQ(ImageOf("green")->DecodedBytes(), imageBytes);
  pool.Shutdown();
  pool.SetEnabled(false);
}

// Lays a text out in a family and renders it; its pixels and the font files mapped meanwhile.
struct Drawn {
  vw::RasterImage image;
  bool amiriMapped = false;
  bool chineseMapped = false;
};
Drawn Draw(const std::string& text, const char* family, float size = 24) {
  vw::TextStyle style;
  style.family = family;
  style.sizePx = size;
  Drawn d;
  d.image = vw::RenderText(vw::LayoutText(text, style), vw::Color::White());
  std::lock_guard lock(vw::TextMutex());
  auto& cache = vw::FontCache::Instance();
  d.amiriMapped = cache.FileMapped(cache.Match(vw::kArabicFontFamily, false, false).path);
  d.chineseMapped = cache.FileMapped(cache.Match(vw::kChineseFontFamily, false, false).path);
  return d;
}
bool HasInk(const vw::RasterImage& image) {
  for (size_t i = 3; i < image.pixels.size(); i += 4)
    if (image.pixels[i] != 0) return true;
  return false;
}

TEST(FontFaces, FallbacksOpenOnlyForTheirGlyphsAndFacesOpenAgainAfterASceneChange) {
  const std::string arabic = "\u0645\u0631\u062d\u0628\u0627";  // "hello"
  const std::string chinese = "\u4f60\u597d";
  vw::ReleaseFontFaces();
  const Drawn english = Draw("Back to the clearing", "DejaVu Sans");
  EXPECT_FALSE(english.amiriMapped);
  EXPECT_FALSE(english.chineseMapped);

  // The locale goes to Arabic, then to Chinese, then back, a scene change between each.
  const Drawn arabicFirst = Draw(arabic, vw::kArabicFontFamily.data());
  EXPECT_TRUE(arabicFirst.amiriMapped);
  EXPECT_TRUE(HasInk(arabicFirst.image));
  vw::ReleaseFontFaces();
  {
    std::lock_guard lock(vw::TextMutex());
    EXPECT_EQ(vw::FontCache::Instance().OpenFaceCount(), 0u);
  }
  const Drawn chineseFirst = Draw(chinese, "DejaVu Sans");  // the fallback finds the characters
  EXPECT_FALSE(chineseFirst.amiriMapped);
  EXPECT_TRUE(chineseFirst.chineseMapped);
  EXPECT_TRUE(HasInk(chineseFirst.image));
  vw::ReleaseFontFaces();
  for (auto [again, before] : {std::pair{Draw(arabic, vw::kArabicFontFamily.data()), arabicFirst},
                               std::pair{Draw(chinese, "DejaVu Sans"), chineseFirst},
                               std::pair{Draw("Back to the clearing", "DejaVu Sans"), english}}) {
    EXPECT_EQ(again.image.width, before.image.width);
    EXPECT_TRUE(again.image.pixels == before.image.pixels);
  }

  // A layout made before the faces closed still draws glyphs it never drew before.
  vw::TextStyle style;
  style.family = std::string(vw::kArabicFontFamily);
  style.sizePx = 31;
  const vw::TextLayout layout = vw::LayoutText(arabic, style);
  vw::ReleaseFontFaces();
  EXPECT_TRUE(HasInk(vw::RenderText(layout, vw::Color::White())));
}

}  // namespace
