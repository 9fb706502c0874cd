// Images decoded ahead on worker threads, and the first scene read ahead while the window opens:
// the same pixels, the same objects and the same errors as when the main thread does it all.
#include <png.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/SceneReadAhead.h"
#include "engine/render/Sprite.h"

namespace {

namespace fs = std::filesystem;

std::string Generated(const std::string& name) {
  return (fs::path(VW_GENERATED_DIR) / "sprites" / name).string();
}

std::string Describe(const vw::TexelFacts& f) {
  auto box = [](const vw::PixelBox& b) {
    return std::to_string(b.x0) + "," + std::to_string(b.y0) + "," + std::to_string(b.x1) + "," +
           std::to_string(b.y1);
  };
  std::string parts;
  for (const vw::PixelBox& p : f.parts) parts += " " + box(p);
  return std::string(f.opaque ? "opaque " : "") + "visible " + box(f.visible) + " solid " + box(f.solid) +
         " parts" + parts;
}

size_t Bytes(const std::string& file) {
  int w = 0, h = 0;
  EXPECT_TRUE(vw::PngFileSize(file, w, h)) << file;
  return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

class DecodeAheadTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Pool().SetEnabled(true);
  }
  void TearDown() override {
    Pool().Shutdown();
    Pool().SetEnabled(false);
    vw::SceneManager::ReadAhead({}, {});
    GameTest::TearDown();
  }
  static vw::ImageDecodePool& Pool() { return vw::ImageDecodePool::Get(); }

  // What the image gives, and what it logs, with the pool on or off.
  struct Outcome {
    std::vector<uint8_t> pixels;
    std::vector<std::string> errors;
  };
  Outcome Decode(const std::string& file, int width, int height, bool ahead) {
    Pool().SetEnabled(ahead);
    const size_t before = log_.size();
    Outcome out;
    {
      vw::SpriteImage image(file, width, height);
      image.DecodeAhead();
      out.pixels = image.Pixels();
    }
    for (size_t i = before; i < log_.size(); ++i)
      if (log_[i].level == vw::LogLevel::Error) out.errors.push_back(log_[i].text);
    Pool().SetEnabled(true);
    return out;
  }

  // A scene file in the test's folder, found by name like the game's own.
  void WriteScene(const std::string& name, const std::string& json) {
    WriteData(name + ".json", json);
    vw::SceneManager::AddSceneFolder(dir_.string());
  }
};

TEST_F(DecodeAheadTest, EveryGeneratedSpriteDecodedAheadHasTheMainThreadsPixels) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(VW_GENERATED_DIR) / "sprites")) {
    if (entry.path().extension() != ".png") continue;
    const std::string file = entry.path().string();
    SCOPED_TRACE(file);
    int w = 0, h = 0;
    ASSERT_TRUE(vw::PngFileSize(file, w, h));
    Outcome serial = Decode(file, w, h, false);
    Outcome ahead = Decode(file, w, h, true);
    ASSERT_FALSE(serial.pixels.empty());
    EXPECT_TRUE(ahead.pixels == serial.pixels);
    EXPECT_TRUE(ahead.errors.empty());
    // What the device would read from the pixels is what a worker reads beside them.
    vw::ImageDecodeJob job(file, 0, std::make_shared<std::atomic<size_t>>(0));
    std::vector<uint8_t> rgba;
    vw::TexelFacts facts;
    ASSERT_TRUE(job.Take(w, h, rgba, facts));
    EXPECT_EQ(Describe(facts), Describe(vw::ReadTexelFacts(serial.pixels.data(), w, h, w * 4, true)));
    ++count;
  }
  EXPECT_GT(count, 0);
  Pool().Drain();
  EXPECT_EQ(Pool().PendingBytes(), 0u) << "every taken image gave its bytes back";
}

// Files the workers cannot decode the plain way are decoded on the main thread as before: the
// same pixels, or the same error at the same moment (when the pixels are first asked for).
TEST_F(DecodeAheadTest, FilesTheWorkersLeaveGiveTheSamePixelsOrErrors) {
  std::string girl;
  ASSERT_TRUE(vw::Files::ReadText(Generated("girl.png"), girl));
  WriteData("cut.png", girl.substr(0, girl.size() / 2));
  WriteData("garbage.png", "not an image at all");
  // Sixteen-bit samples with a linear gamma: the careful path reads these.
  std::vector<uint16_t> raw(7 * 5 * 4);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint16_t>(i * 2311 + 7);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 7;
  image.height = 5;
  image.format = PNG_FORMAT_LINEAR_RGB_ALPHA;
  ASSERT_TRUE(png_image_write_to_file(&image, DataFile("linear.png").c_str(), 0, raw.data(), 0, nullptr));

  struct Case {
    const char* file;
    int width, height;
    bool decodes;
  };
  const Case cases[] = {
      {"missing.png", 4, 4, false}, {"cut.png", 782, 648, false}, {"garbage.png", 4, 4, false},
      {"linear.png", 7, 5, true},   {"linear.png", 8, 5, false},  // changed its size since its header was
                                                                  // read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.width));
    Outcome serial = Decode(DataFile(c.file), c.width, c.height, false);
    Outcome ahead = Decode(DataFile(c.file), c.width, c.height, true);
    EXPECT_EQ(!serial.pixels.empty(), c.decodes);
    EXPECT_TRUE(ahead.pixels == serial.pixels);
    EXPECT_EQ(ahead.errors, serial.errors);
    EXPECT_EQ(serial.errors.size(), c.decodes ? 0u : 1u);
  }
}

TEST_F(DecodeAheadTest, AFileIsDecodedOnceHoweverItIsAskedForAndWithinTheBudget) {
  const std::string file = Generated("girl.png");
  Pool().Prefetch(file);
  Pool().Prefetch(file);
  auto job = Pool().Start(file, 782, 648);
  ASSERT_TRUE(job);
  EXPECT_EQ(Pool().Start(file, 782, 648), job) << "the same job while it lives";
  EXPECT_EQ(Pool().PendingBytes(), Bytes(file));

  // Pixels past the budget wait for their first draw instead.
  EXPECT_FALSE(Pool().Start(Generated("box.png"), 1 << 15, 1 << 15));
  EXPECT_EQ(Pool().PendingBytes(), Bytes(file));

  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  vw::TexelFacts facts;
  ASSERT_TRUE(job->Take(w, h, rgba, facts));
  EXPECT_EQ(rgba.size(), Bytes(file));
  EXPECT_FALSE(job->Take(w, h, rgba, facts)) << "the pixels are handed over once";
  // Asked for again while the spent job still lives (a worker may hold it a moment): a new one.
  auto again = Pool().Start(file, 782, 648);
  ASSERT_TRUE(again);
  EXPECT_NE(again, job);
  EXPECT_TRUE(again->Take(w, h, rgba, facts));
  EXPECT_EQ(Pool().PendingBytes(), 0u);

  // Kept for a load that never asks: dropped with their bytes.
  Pool().Prefetch(Generated("box.png"));
  EXPECT_EQ(Pool().PendingBytes(), Bytes(Generated("box.png")));
  Pool().ForgetPrefetched();
  Pool().Drain();
  EXPECT_EQ(Pool().PendingBytes(), 0u);
}

TEST_F(DecodeAheadTest, AnOffPoolRunsNothingElsewhere) {
  Pool().SetEnabled(false);
  bool ran = false;
  Pool().Post([&ran] { ran = true; });
  Pool().Prefetch(Generated("box.png"));
  EXPECT_FALSE(Pool().Start(Generated("box.png"), 128, 128));
  Pool().Drain();
  EXPECT_FALSE(ran);
  EXPECT_EQ(Pool().PendingBytes(), 0u);
}

// The scene, its prefab and the images both name: read ahead, the load builds the same objects,
// and every image is queued, sheets and plain images alike, each once; a string that only looks
// like a sprite path is passed over.
TEST_F(DecodeAheadTest, ASceneReadAheadBuildsTheSameObjectsWithItsImagesQueued) {
  fs::create_directories(dir_ / "prefabs");
  WriteData("prefabs/AheadCrate.json", R"({"id": 1, "name": "Crate",
    "components": [{"type": "SpriteRenderer", "sprite": "sprites/box"}]})");
  WriteScene("AheadScene", R"({"objects": [
    {"id": 1, "name": "Girl", "components": [{"type": "SpriteRenderer", "sprite": "sprites/girl#walk_2"}]},
    {"id": 2, "name": "Girl too", "components": [{"type": "SpriteRenderer", "sprite": "sprites/girl"}]},
    {"id": 3, "prefab": "AheadCrate", "name": "Crate"},
    {"id": 4, "name": "sprites/no_such_sprite"}]})");
  Pool().SetEnabled(false);
  ASSERT_TRUE(vw::SceneManager::LoadSceneNow("AheadScene"));
  const std::string direct = vw::DumpSceneText();
  Pool().SetEnabled(true);

  vw::ReadSceneAhead("AheadScene");
  Pool().Drain();
  EXPECT_EQ(Pool().PendingBytes(), Bytes(Generated("girl.png")) + Bytes(Generated("box.png")));
  ASSERT_TRUE(vw::SceneManager::LoadSceneNow("AheadScene"));
  EXPECT_EQ(vw::DumpSceneText(), direct);
  EXPECT_TRUE(log_.empty());
}

TEST_F(DecodeAheadTest, ABrokenSceneReadAheadIsReportedByItsLoadAsEver) {
  WriteScene("BrokenAhead", R"({"objects": [{"id": 1, "name": "A",)");
  EXPECT_FALSE(vw::SceneManager::LoadSceneNow("BrokenAhead"));
  ASSERT_EQ(log_.size(), 1u);
  vw::ReadSceneAhead("BrokenAhead");
  EXPECT_FALSE(vw::SceneManager::LoadSceneNow("BrokenAhead"));
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[1].text, log_[0].text);
}

// A reader stopped before it ran, or one that gave nothing: the load reads the file itself. A read
// ahead for another file, or one forgotten, is not taken.
TEST_F(DecodeAheadTest, ALoadReadsTheFileItselfWhenTheReadAheadGaveNothing) {
  WriteScene("Plain", R"({"objects": [{"id": 1, "name": "Only"}]})");
  const std::string path = vw::SceneManager::ScenePath("Plain");
  auto wrong = std::make_shared<vw::Json>(vw::Json::parse(R"({"objects": [{"id": 1, "name": "Wrong"}]})"));
  enum class Reader { Dropped, GaveNothing, OtherFile, Forgotten };
  for (Reader r : {Reader::Dropped, Reader::GaveNothing, Reader::OtherFile, Reader::Forgotten}) {
    SCOPED_TRACE(static_cast<int>(r));
    std::promise<std::shared_ptr<vw::Json>> reader;
    if (r == Reader::GaveNothing) reader.set_value(nullptr);
    if (r == Reader::OtherFile || r == Reader::Forgotten) reader.set_value(wrong);
    vw::SceneManager::ReadAhead(r == Reader::OtherFile ? path + ".other" : path, reader.get_future());
    if (r == Reader::Forgotten) vw::SceneManager::ReadAhead({}, {});
    if (r == Reader::Dropped) reader = {};
    ASSERT_TRUE(vw::SceneManager::LoadSceneNow("Plain"));
    EXPECT_TRUE(vw::GameObject::Find("Only"));
    EXPECT_FALSE(vw::GameObject::Find("Wrong"));
  }
}

}  // namespace
