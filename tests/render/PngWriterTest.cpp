// Screenshots are written in strips deflated side by side and joined into one stream: whatever
// the size, libpng must read the file back to exactly the pixels given, alpha dropped.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/PngWriter.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder named after the process, so that parallel runs do not share
// files. Removal takes an error code, so a folder that cannot be deleted does not throw out of
// TearDown.
class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vw-pngwriter-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Noise with long runs here and there, so that some strips compress and some barely do.
std::vector<uint8_t> Pixels(size_t pitch, int height, uint32_t seed) {
  std::vector<uint8_t> px(pitch * static_cast<size_t>(height));
  for (size_t i = 0; i < px.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    // Bytes go in blocks of 4096. Blocks 0, 3, 6 and so on hold runs of 97 equal bytes (i / 97,
    // wrapping at 256); the other blocks take the generator's top byte, as its low bits repeat
    // after short periods.
    px[i] = (i / 4096) % 3 == 0 ? static_cast<uint8_t>(i / 97) : static_cast<uint8_t>(seed >> 24);
  }
  return px;
}

// The file as libpng reads it: RGB rows, or empty (with the reason in `why`) when it refuses it.
std::vector<uint8_t> ReadRgb(const std::string& path, int& width, int& height, std::string& why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    why = image.message;
    return {};
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  // libpng would convert to whatever format is asked for, so the stored format is checked before
  // the pixels are read; otherwise a file with alpha could pass.
  if (image.format != PNG_FORMAT_RGB) {
    why = "not stored as plain RGB";
    // A read given up after a successful begin has to be freed by hand; png_image_finish_read
    // frees the image itself.
    png_image_free(&image);
    return {};
  }
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, 3 bytes a pixel, which is how the tests index the
  // result.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    why = image.message;
    return {};
  }
  return rgb;
}

struct SizeCase {
  int width, height;
  const char* title;
};

TEST_F(PngWriterTest, ReadsBackToThePixelsWrittenAtAnySize) {
  const SizeCase kSizes[] = {
      {1, 1, "a single pixel"},
      {1280, 720, "the game's screen"},
      {1000, 1, "one row"},
      {1, 1000, "one column: many thin rows"},
      {333, 211, "rows that do not split evenly into strips"},
      {97, 49, "just past one strip"},
      {2050, 3001, "a level map"},
  };
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.title);
    const size_t pitch = static_cast<size_t>(c.width) * 4;
    // The seed depends on the size, so each case gets its own noise: 1 x 1 uses 32.
    std::vector<uint8_t> rgba = Pixels(pitch, c.height, static_cast<uint32_t>(c.width * 31 + c.height));
    std::string file = File("size.png"), error;
    ASSERT_TRUE(vw::WriteOpaquePng(file, rgba.data(), c.width, c.height, error)) << error;
    int w = 0, h = 0;
    std::string why;
    std::vector<uint8_t> rgb = ReadRgb(file, w, h, why);
    ASSERT_FALSE(rgb.empty()) << why;
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, c.height);
    // Differing channels are counted and checked once, so a bad file gives one failure and not
    // millions.
    size_t mismatch = 0;
    for (size_t p = 0; p < static_cast<size_t>(w) * h; ++p)
      for (size_t k = 0; k < 3; ++k) mismatch += rgb[p * 3 + k] != rgba[p * 4 + k];
    EXPECT_EQ(mismatch, 0u);
  }
}

// The off-screen surface is written straight from its own memory: blue first, rows padded.
TEST_F(PngWriterTest, TakesChannelsFromTheGivenLayoutAndPitch) {
  const int width = 301, height = 150;
  // A row is 301 * 4 + 12 = 1216 bytes. The 12 spare bytes hold noise too, so a writer that took
  // rows as 1204 bytes apart would shift every row after the first.
  const size_t pitch = width * 4 + 12;
  std::vector<uint8_t> bgra = Pixels(pitch, height, 7);
  std::string file = File("layout.png"), error;
  ASSERT_TRUE(vw::WriteOpaquePng(file, bgra.data(), width, height, pitch, vw::PixelLayout{2, 1, 0}, error))
      << error;
  int w = 0, h = 0;
  std::string why;
  std::vector<uint8_t> rgb = ReadRgb(file, w, h, why);
  ASSERT_FALSE(rgb.empty()) << why;
  size_t mismatch = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* in = bgra.data() + y * pitch + x * 4;
      const uint8_t* out = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
      // The layout {2, 1, 0} gives the byte places of red, green and blue within a pixel, so red
      // comes from in[2]. Byte 3 is not compared, since alpha is not stored.
      mismatch += out[0] != in[2] || out[1] != in[1] || out[2] != in[0];
    }
  EXPECT_EQ(mismatch, 0u);
}

TEST_F(PngWriterTest, RefusesWhatItCannotWriteAndSaysWhy) {
  std::vector<uint8_t> rgba(16 * 16 * 4, 200);
  struct Refusal {
    const char* title;
    std::string path;
    int width, height;
  };
  // The buffer holds 16 x 16 pixels, 1024 bytes, while the huge case would need 4000004. Its
  // refusal must therefore come from the size alone, before any pixel is read.
  const Refusal kRefusals[] = {
      {"no pixels", File("empty.png"), 0, 16},
      {"a side past what readers take", File("huge.png"), 1000001, 1},
      {"a folder that is not there", File("missing/shot.png"), 16, 16},
      {"a full disk", "/dev/full", 16, 16},
  };
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.title);
    // /dev/full opens normally but fails on writing, which tests errors that come after the open.
    // Systems without it skip the case.
    if (r.path == "/dev/full" && !fs::exists(r.path)) continue;
    std::string error;
    EXPECT_FALSE(vw::WriteOpaquePng(r.path, rgba.data(), r.width, r.height, error));
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  // A row of 16 pixels needs 64 bytes, so 60 is too short.
  EXPECT_FALSE(vw::WriteOpaquePng(File("pitch.png"), rgba.data(), 16, 16, 60, vw::PixelLayout{}, error))
      << "a pitch shorter than a row";
}

}  // namespace
