// Sprite images decode to exactly the pixels SDL_image gives, whichever way the PNG is stored:
// plain PNGs take a direct decode, and what would read differently there takes SDL_image's.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SdlImageRead.h"
#include "engine/core/Files.h"
#include "engine/render/Sprite.h"

namespace {

namespace fs = std::filesystem;

// What SDL_image reads from the file, as straight RGBA rows.
std::vector<uint8_t> SdlPixels(const fs::path& file, int& width, int& height) {
  return vw_test::StraightRgba(IMG_Load(file.string().c_str()), width, height);
}

// SDL_image's read comes first because it supplies the width and height the sprite is then built
// with. An empty result stops the check there, or two failed reads would compare as equal.
void ExpectSameAsSdl(const fs::path& file) {
  SCOPED_TRACE(file.string());
  int w = 0, h = 0;
  std::vector<uint8_t> expected = SdlPixels(file, w, h);
  ASSERT_FALSE(expected.empty()) << IMG_GetError();
  vw::SpriteImage image(file.string(), w, h);
  const std::vector<uint8_t>& got = image.Pixels();
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

TEST(ImageDecode, EveryGeneratedSpriteReadsAsSdlImageReadsIt) {
  int count = 0;
  // Each PNG is compared on its own, so one that differs doesn't keep the rest from being checked.
  for (const auto& entry : fs::directory_iterator(fs::path(VW_GENERATED_DIR) / "sprites"))
    if (entry.path().extension() == ".png") {
      ExpectSameAsSdl(entry.path());
      ++count;
    }
  // Without this, a folder holding no PNGs would pass with nothing compared.
  EXPECT_GT(count, 0);
}

TEST(ImageDecode, EveryStorageFormReadsAsSdlImageReadsIt) {
  struct Form {
    const char* name;
    png_uint_32 format;
    int channels;
    int bytesPerChannel;
  };
  const Form forms[] = {
      {"rgba8", PNG_FORMAT_RGBA, 4, 1},
      {"rgb8", PNG_FORMAT_RGB, 3, 1},
      {"gray8", PNG_FORMAT_GRAY, 1, 1},
      {"grayalpha8", PNG_FORMAT_GA, 2, 1},
      {"rgba16", PNG_FORMAT_LINEAR_RGB_ALPHA, 4, 2},  // sixteen bits, written with a linear gamma
      {"gray16", PNG_FORMAT_LINEAR_Y, 1, 2},
  };
  // The process id keeps test runs going on at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("vwdecode-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  constexpr int kW = 7, kH = 5;
  for (const Form& f : forms) {
    std::vector<uint8_t> raw(static_cast<size_t>(kW) * kH * f.channels * f.bytesPerChannel);
    // The step of 37 is odd, so the bytes go through all 256 values before repeating, and alpha
    // varies too: the first rgba8 pixel is 11, 48, 85, 122.
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 37 + 11);
    png_image image;
    // libpng's simplified API needs the fields not set below, its opaque pointer among them, to
    // start at zero.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kW;
    image.height = kH;
    image.format = f.format;
    const fs::path file = dir / (std::string(f.name) + ".png");
    // The first 0 keeps sixteen-bit forms at sixteen bits, the second says the rows are tightly
    // packed, and no colour map is needed as no form is a palette one.
    ASSERT_TRUE(png_image_write_to_file(&image, file.string().c_str(), 0, raw.data(), 0, nullptr)) << f.name;
    ExpectSameAsSdl(file);
  }
  fs::remove_all(dir);
}

TEST(ImageDecode, ABrokenFileGivesNoPixels) {
  const fs::path dir = fs::temp_directory_path() / ("vwdecode-bad-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "cut.png";
  std::string bytes;
  ASSERT_TRUE(vw::Files::ReadText((fs::path(VW_GENERATED_DIR) / "sprites" / "girl.png").string(), bytes));
  // The first half keeps the PNG's start, so the file opens as a PNG and then runs out of data.
  ASSERT_TRUE(vw::Files::WriteTextAtomic(file.string(), bytes.substr(0, bytes.size() / 2)));
  vw::SpriteImage image(file.string(), 782, 648);
  EXPECT_TRUE(image.Pixels().empty());
  fs::remove_all(dir);
}

}  // namespace
