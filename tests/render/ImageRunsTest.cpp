// The run form the art generator writes beside each PNG: it decodes to the PNG's own pixels, and
// one that does not belong to its PNG, or is damaged, is passed over without a word for the PNG.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SdlImageRead.h"
#include "engine/core/Files.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/ImageRuns.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSprites = fs::path(VW_GENERATED_DIR) / "sprites";

std::string Read(const fs::path& file) {
  std::string bytes;
  EXPECT_TRUE(vw::Files::ReadText(file.string(), bytes, vw::FileLimits::kMediaBytes)) << file;
  return bytes;
}

// What SDL_image reads from a PNG's bytes, as straight RGBA rows.
std::vector<uint8_t> SdlPixels(const std::string& png) {
  int w = 0, h = 0;
  return vw_test::StraightRgba(IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1),
                               w, h);
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint32_t Crc(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A run file of `ops` for a `w` x `h` image beside `png`, with every size and CRC right.
std::string Runs(uint32_t w, uint32_t h, const std::string& png, const std::string& ops) {
  std::string out = "VWRUNS1\n";
  for (uint32_t v :
       {w, h, static_cast<uint32_t>(png.size()), Crc(png), static_cast<uint32_t>(ops.size()), Crc(ops)})
    PutU32(out, v);
  return out + ops;
}

TEST(ImageRuns, EveryGeneratedSpritesRunFormGivesItsPngsPixels) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(kSprites)) {
    if (entry.path().extension() != ".png") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string png = Read(entry.path());
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(vw::DecodeRuns(Read(vw::RunsFileOf(entry.path().string())), png, w, h, rgba));
    EXPECT_TRUE(rgba == SdlPixels(png));
    ++count;
  }
  EXPECT_GT(count, 0);
}

TEST(ImageRuns, RunsThatDoNotBelongOrAreDamagedArePassedOverForThePng) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("vw_runs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string box = Read(kSprites / "box.png"), girl = Read(kSprites / "girl.png");
  const std::string boxRuns = Read(kSprites / "box.runs");
  std::string flipped = boxRuns;
  flipped[flipped.size() / 2] ^= 0x40;
  int bw = 0, bh = 0;
  ASSERT_TRUE(vw::PngFileSize((kSprites / "box.png").string(), bw, bh));
  const uint32_t w = static_cast<uint32_t>(bw), h = static_cast<uint32_t>(bh);
  const std::string clear(4, '\0');
  auto run = [](size_t n) {  // a clear run of n pixels, its count as LEB128
    std::string op(1, '\0');
    for (; n >= 0x80; n >>= 7) op.push_back(static_cast<char>((n & 0x7f) | 0x80));
    return op + static_cast<char>(n) + std::string(4, '\0');
  };
  struct Case {
    const char* what;
    std::string png, runs;
  };
  const Case cases[] = {
      {"another PNG now stands beside it", girl, boxRuns},
      {"cut short", box, boxRuns.substr(0, boxRuns.size() - 9)},
      {"a byte changed", box, flipped},
      {"not a run file", box, "VWRUNS2\n" + boxRuns.substr(8)},
      {"runs past the image", box, Runs(w, h, box, run(size_t(w) * h + 1))},
      {"runs short of the image", box, Runs(w, h, box, run(size_t(w) * h - 1))},
      {"an unknown kind", box, Runs(w, h, box, "\x02\x01" + clear)},
      {"single pixels past the end", box, Runs(w, h, box, "\x01\x05" + clear)},
      {"a count that never ends", box, Runs(w, h, box, std::string("\x00\xff\xff\xff\xff\xff\xff", 7))},
      {"a count of none", box, Runs(w, h, box, std::string("\x00\x00", 2) + clear + run(size_t(w) * h))},
      {"a side too long", box, Runs(1u << 16, 1, box, run(1u << 16))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int rw = 0, rh = 0;
    std::vector<uint8_t> untouched{1, 2, 3};
    EXPECT_FALSE(vw::DecodeRuns(c.runs, c.png, rw, rh, untouched));
    EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2, 3}));
    // Beside the PNG, the file decodes as that PNG alone.
    ASSERT_TRUE(vw::Files::WriteTextAtomic((dir / "art.png").string(), c.png));
    ASSERT_TRUE(vw::Files::WriteTextAtomic((dir / "art.runs").string(), c.runs));
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(vw::DecodeImageFile((dir / "art.png").string(), rw, rh, rgba, error)) << error;
    EXPECT_TRUE(rgba == SdlPixels(c.png));
  }
  // A folder where the run file would be is no file at all.
  fs::remove(dir / "art.runs");
  fs::create_directories(dir / "art.runs");
  int rw = 0, rh = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  ASSERT_TRUE(vw::DecodeImageFile((dir / "art.png").string(), rw, rh, rgba, error)) << error;
  EXPECT_TRUE(rgba == SdlPixels(box));
  fs::remove_all(dir);
}

}  // namespace
