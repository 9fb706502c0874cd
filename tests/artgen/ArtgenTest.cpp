/*
 * Checks the art generator from two sides. The ArtgenOutput tests read sprites already present in
 * the generated folder and measure their pixels and metadata, so that folder must be filled before
 * they run. The ArtgenRun tests start the generator program itself in a temporary folder, to
 * compare a new run with the existing sprites and to see bad descriptions rejected. Images go
 * through LoadPng, which turns them into RGBA bytes, so the pixel checks share one layout.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kSprites = fs::path(VW_GENERATED_DIR) / "sprites";

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGBA
  // Widens to size_t before multiplying, so the offset is not computed in int. With w = 128, pixel
  // (3, 2) starts at byte (2 x 128 + 3) x 4 = 1036. There is no range check: callers keep x and y
  // inside the image.
  const unsigned char* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
  int Alpha(int x, int y) const { return At(x, y)[3]; }
  double Luma(int x, int y) const {
    const unsigned char* p = At(x, y);
    // The weights add up to 1, so the result stays within 0 to 255: white gives 255 and pure red
    // about 76. Alpha plays no part.
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  }
};

Image LoadPng(const fs::path& path) {
  png_image png;
  // libpng's simplified API needs the struct zeroed and its version set before the first call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  Image img;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    ADD_FAILURE() << "cannot read " << path << ": " << png.message;
    // Still 0 by 0 here. Callers assert on the size before touching pixels, so an unreadable file
    // ends the test there.
    return img;
  }
  // Asks libpng to convert whatever the file holds to four bytes per pixel. It must come before
  // PNG_IMAGE_SIZE, which works out the buffer size from this format.
  png.format = PNG_FORMAT_RGBA;
  img.w = static_cast<int>(png.width);
  img.h = static_cast<int>(png.height);
  img.px.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, img.px.data(), 0, nullptr)) {
    ADD_FAILURE() << "cannot decode " << path << ": " << png.message;
    png_image_free(&png);
    // Returns a new empty image because img already has its width and height, which would pass the
    // callers' size checks.
    return {};
  }
  return img;
}

json LoadJson(const fs::path& path) {
  std::ifstream f(path);
  EXPECT_TRUE(f.good()) << path;
  // The final false turns parse exceptions off; malformed text gives a discarded value, which
  // callers can test with is_discarded.
  return json::parse(f, nullptr, false);
}

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps the bytes exact for comparing images. A file that cannot be opened reads as
  // an empty string.
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(ArtgenOutput, EveryListedSpriteHasValidMetadataAndImage) {
  json index = LoadJson(kSprites / "index.json");
  ASSERT_FALSE(index.is_discarded());
  std::set<std::string> names;
  // Names go into a set, so one listed twice is checked once.
  for (const auto& n : index.at("sprites")) names.insert(n.get<std::string>());
  for (const char* required :
       {"ground", "wall", "box", "ladder", "lever", "platform", "sky_forest_dusk", "sky_city_night",
        "sky_storm", "sky_country_day", "parallax_hills", "parallax_trees"})
    EXPECT_TRUE(names.contains(required)) << required;

  for (const auto& name : names) {
    SCOPED_TRACE(name);
    json meta = LoadJson(kSprites / (name + ".json"));
    ASSERT_FALSE(meta.is_discarded());
    ASSERT_EQ(meta.at("image"), name + ".png");
    EXPECT_GT(meta.at("ppu").get<double>(), 0.0);
    ASSERT_EQ(meta.at("pivot").size(), 2u);
    // The pivot is a fraction of the sprite, not a pixel position, so both parts lie between 0 and
    // 1.
    for (const auto& v : meta["pivot"]) {
      EXPECT_GE(v.get<double>(), 0.0);
      EXPECT_LE(v.get<double>(), 1.0);
    }
    Image img = LoadPng(kSprites / meta["image"].get<std::string>());
    ASSERT_GT(img.w, 0);
    ASSERT_FALSE(meta.at("frames").empty());
    std::set<std::string> frameNames;
    for (const auto& f : meta["frames"]) {
      // insert reports false for a name already in the set, which catches duplicate frame names
      // within a sprite.
      EXPECT_TRUE(frameNames.insert(f.at("name").get<std::string>()).second) << f.dump();
      int x = f.at("x"), y = f.at("y"), w = f.at("w"), h = f.at("h");
      // The rectangle must be non-empty and wholly inside the image. In a sheet 128 wide, x = 96
      // with w = 32 just fits and x = 97 does not.
      EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= img.w && y + h <= img.h) << f.dump();
    }
  }
}

TEST(ArtgenOutput, BoxIsSolidAndLitFromAbove) {
  Image img = LoadPng(kSprites / "box.png");
  ASSERT_EQ(img.w, 128);
  int opaque = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) opaque += img.Alpha(x, y) == 255;
  // More than 80 percent of the pixels must be fully opaque, which leaves room for rounded corners
  // and a margin.
  EXPECT_GT(opaque, img.w * img.h * 8 / 10);
  // Opaque pixels with empty space above them (the lit side) against those with space below.
  double top = 0, bottom = 0;
  int nTop = 0, nBottom = 0;
  for (int y = 1; y + 1 < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      // Partly transparent edge pixels are left out so that they do not shift the averages.
      if (img.Alpha(x, y) < 255) continue;
      // Looks three rows up, held at row 0, so a solid pixel counts as top edge even with a soft
      // rim between it and the empty space. The next line mirrors this downwards, held at the last
      // row.
      if (img.Alpha(x, y - 3 < 0 ? 0 : y - 3) == 0) top += img.Luma(x, y), ++nTop;
      if (img.Alpha(x, y + 3 >= img.h ? img.h - 1 : y + 3) == 0) bottom += img.Luma(x, y), ++nBottom;
    }
  // Both counts are divisors below, so an image without such edges has to stop here.
  ASSERT_GT(nTop, 0);
  ASSERT_GT(nBottom, 0);
  EXPECT_GT(top / nTop, bottom / nBottom + 20.0);
}

TEST(ArtgenOutput, GroundSurfaceIsLitAndBodyIsFilled) {
  Image img = LoadPng(kSprites / "ground.png");
  ASSERT_GT(img.h, 40);
  double surface = 0, inside = 0;
  for (int x = 0; x < img.w; ++x) {
    int y = 0;
    while (y < img.h && img.Alpha(x, y) < 255) ++y;
    // If a column has no opaque pixel, y ends at img.h. This stops the test before the next line
    // would read past the image.
    ASSERT_LT(y, img.h / 4) << "column " << x << " has no surface near the top";
    surface += img.Luma(x, y);
    // Samples 30 rows below the surface, held at the last row, to compare the lit top with the
    // body in the same column.
    inside += img.Luma(x, std::min(img.h - 1, y + 30));
    EXPECT_EQ(img.Alpha(x, img.h - 1), 255);
  }
  EXPECT_GT(surface / img.w, inside / img.w + 15.0);
}

TEST(ArtgenOutput, SkiesAreOpaqueGradients) {
  for (const char* name : {"sky_forest_dusk", "sky_city_night", "sky_storm", "sky_country_day"}) {
    SCOPED_TRACE(name);
    Image img = LoadPng(kSprites / (std::string(name) + ".png"));
    ASSERT_GT(img.h, 16);
    // Averages a whole row per colour channel, so stars, clouds or other small details weigh
    // little in the comparison of top and bottom.
    auto rowColour = [&](int y) {
      std::vector<double> c(3, 0.0);
      for (int x = 0; x < img.w; ++x)
        for (int k = 0; k < 3; ++k) c[k] += img.At(x, y)[k];
      for (auto& v : c) v /= img.w;
      return c;
    };
    auto top = rowColour(0), bottom = rowColour(img.h - 1);
    double diff =
        std::fabs(top[0] - bottom[0]) + std::fabs(top[1] - bottom[1]) + std::fabs(top[2] - bottom[2]);
    // The sum over three channels must pass 40, for example a change of 14 in each, which gives
    // 42.
    EXPECT_GT(diff, 40.0);
    // Checks every seventh pixel both ways, about one in 49.
    for (int y = 0; y < img.h; y += 7)
      for (int x = 0; x < img.w; x += 7) ASSERT_EQ(img.Alpha(x, y), 255) << x << "," << y;
  }
}

// Seams: the step across a tiled edge must look like any other step between neighbouring lines.
double LineStep(const Image& img, bool columns, int a, int b) {
  double sum = 0;
  int n = columns ? img.h : img.w;
  // Walks along the two lines together: down the rows when comparing columns, across the columns
  // when comparing rows.
  for (int k = 0; k < n; ++k) {
    const unsigned char* p = columns ? img.At(a, k) : img.At(k, a);
    const unsigned char* q = columns ? img.At(b, k) : img.At(k, b);
    // Alpha counts as well as colour, so a jump in transparency is also a step. A pixel pair
    // differing by 2 in red and 1 in alpha adds 3.
    for (int c = 0; c < 4; ++c) sum += std::abs(int(p[c]) - int(q[c]));
  }
  // Dividing by the line length makes results comparable between images of different sizes.
  return sum / n;
}

TEST(ArtgenOutput, TilesWrapWithoutSeams) {
  struct Case {
    const char* name;
    bool x, y;
  };
  for (const Case& c : {Case{"ground", true, false}, Case{"wall", true, true}, Case{"ladder", false, true},
                        Case{"parallax_hills", true, false}, Case{"parallax_trees", true, false},
                        Case{"sky_storm", true, false}, Case{"sky_country_day", true, false},
                        Case{"sky_forest_dusk", true, false}, Case{"sky_city_night", true, false}}) {
    SCOPED_TRACE(c.name);
    Image img = LoadPng(kSprites / (std::string(c.name) + ".png"));
    ASSERT_GT(img.w, 8);
    json meta = LoadJson(kSprites / (std::string(c.name) + ".json"));
    std::string tile = meta.at("tile");
    // "tile" names the axes the sprite repeats along, and it must agree with the table in both
    // directions: an axis the table rules out must be absent too.
    EXPECT_EQ(tile.find('x') != std::string::npos, c.x);
    EXPECT_EQ(tile.find('y') != std::string::npos, c.y);
    for (bool columns : {true, false}) {
      // An axis that does not tile may have a real edge, so its seam is not measured.
      if (columns ? !c.x : !c.y) continue;
      int size = columns ? img.w : img.h;
      double typical = 0;
      // Averages the steps between neighbouring lines inside the image; there are size - 1 of
      // them. This sets the scale for the seam, so busy textures are allowed larger steps than
      // smooth ones.
      for (int k = 0; k + 1 < size; ++k) typical += LineStep(img, columns, k, k + 1);
      typical /= size - 1;
      EXPECT_LE(LineStep(img, columns, size - 1, 0), typical * 3.0 + 2.0) << (columns ? "columns" : "rows");
    }
  }
}

TEST(ArtgenOutput, ParallaxLayersHaveClearTopsAndSolidBottoms) {
  for (const char* name : {"parallax_hills", "parallax_trees"}) {
    SCOPED_TRACE(name);
    Image img = LoadPng(kSprites / (std::string(name) + ".png"));
    ASSERT_GE(img.w, 2 * img.h);
    for (int x = 0; x < img.w; ++x) {
      // Every column must start fully clear and end fully solid, so the layer shows what is behind
      // its top and leaves no gap along its bottom edge.
      ASSERT_EQ(img.Alpha(x, 0), 0) << x;
      ASSERT_EQ(img.Alpha(x, img.h - 1), 255) << x;
    }
  }
}

TEST(ArtgenOutput, LeverFramesShowDifferentPoses) {
  json meta = LoadJson(kSprites / "lever.json");
  Image img = LoadPng(kSprites / "lever.png");
  ASSERT_EQ(meta.at("frames").size(), 3u);
  std::vector<std::string> pixels;
  for (const auto& f : meta["frames"]) {
    // Copies the frame's pixels row by row into a string used as a byte buffer. Appending with an
    // explicit length keeps zero bytes, and two strings compare equal only if all the pixels
    // match.
    std::string region;
    for (int y = f["y"]; y < int(f["y"]) + int(f["h"]); ++y)
      region.append(reinterpret_cast<const char*>(img.At(f["x"], y)), static_cast<size_t>(int(f["w"])) * 4);
    pixels.push_back(region);
  }
  EXPECT_EQ(meta["frames"][0]["name"], "up");
  EXPECT_EQ(meta["frames"][2]["name"], "down");
  EXPECT_NE(pixels[0], pixels[1]);
  EXPECT_NE(pixels[1], pixels[2]);
  EXPECT_NE(pixels[0], pixels[2]);
}

TEST(ArtgenOutput, GirlSheetHasDistinctWalkCycle) {
  json meta = LoadJson(kSprites / "girl.json");
  Image img = LoadPng(kSprites / "girl.png");
  std::vector<std::string> walk;
  std::set<std::string> names;
  for (const auto& f : meta.at("frames")) {
    names.insert(f.at("name").get<std::string>());
    // The name is recorded first, so idle, jump and fall still reach the check below; only walk
    // frames go on to the pixel work.
    if (!f["name"].get<std::string>().starts_with("walk_")) continue;
    std::string region;
    int opaque = 0;
    for (int y = f["y"]; y < int(f["y"]) + int(f["h"]); ++y) {
      region.append(reinterpret_cast<const char*>(img.At(f["x"], y)), static_cast<size_t>(int(f["w"])) * 4);
      for (int x = f["x"]; x < int(f["x"]) + int(f["w"]); ++x) opaque += img.Alpha(x, y) == 255;
    }
    // Guards against blank frames, which could still differ from their neighbours.
    EXPECT_GT(opaque, 500) << f.dump();
    walk.push_back(region);
  }
  for (const char* n : {"idle", "jump", "fall"}) EXPECT_TRUE(names.contains(n)) << n;
  ASSERT_EQ(walk.size(), 8u);
  // The modulo wraps the last frame round to the first, so k = 7 is compared with frame 0. Only
  // neighbours are compared; frames further apart in the cycle may match.
  for (size_t k = 0; k < walk.size(); ++k) EXPECT_NE(walk[k], walk[(k + 1) % walk.size()]) << k;
}

// Runs the generator on the given files into a fresh folder; returns its exit status.
int RunArtgen(const fs::path& out, const std::vector<fs::path>& inputs, const fs::path& log) {
  // Single quotes keep a path with spaces together as one shell argument.
  std::string cmd = std::string("'") + VW_ARTGEN_EXE + "' --out '" + out.string() + "'";
  for (const auto& in : inputs) cmd += " '" + in.string() + "'";
  // Error output goes to the log file, replacing what an earlier run left, so the log describes
  // this run alone.
  cmd += " 2>'" + log.string() + "'";
  // What std::system returns is encoded by the platform, so callers compare it only with 0,
  // meaning success.
  return std::system(cmd.c_str());
}

class ArtgenRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the test's name, so tests in this fixture do not share files.
    dir_ = fs::path(::testing::TempDir()) /
           ("artgen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since TearDown would not have run
    // then.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Write(const std::string& name, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the generator opens it.
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }
  fs::path dir_;
};

TEST_F(ArtgenRun, OutputIsTheSameEveryRun) {
  std::vector<fs::path> inputs;
  // directory_iterator promises no order, so the descriptions may be passed in a different order
  // from the one used for the existing sprites, and the bytes must still agree.
  for (const auto& e : fs::directory_iterator(fs::path(VW_CONTENT_DIR) / "art"))
    if (e.path().extension() == ".json") inputs.push_back(e.path());
  // The log lies beside folder "a", not in it, so the loop below does not take it for generator
  // output.
  ASSERT_EQ(RunArtgen(dir_ / "a", inputs, dir_ / "log"), 0) << ReadFile(dir_ / "log");
  for (const auto& e : fs::directory_iterator(dir_ / "a")) {
    SCOPED_TRACE(e.path().filename());
    EXPECT_EQ(ReadFile(e.path()), ReadFile(kSprites / e.path().filename()));
  }
}

TEST_F(ArtgenRun, BadDescriptionsFailNamingTheProblem) {
  struct Case {
    const char* text;
    // A piece of text the error output must contain, so that a failure for some other reason does
    // not pass.
    const char* expected;
  };
  const Case cases[] = {
      {"{ not json", "bad.json"},
      {R"({"name": "x", "size": [8, 8], "layers": [{"fill": "#fff", "shapes": [{"type": "star"}]}]})",
       "unknown shape type"},
      {R"({"name": "x", "size": [8, 8], "layers": [{"fill": "#ff", "shapes": []}]})", "#ff"},
      {R"({"name": "x", "size": [8, 8], "layers": [{"fill": "#fff", "shapes": [
          {"type": "circle", "center": [4, "4 + nope"], "radius": 2}]}]})",
       "unknown name nope"},
      {R"({"name": "x", "size": [8, 8], "params": {"a": "b", "b": "a"},
          "layers": [{"fill": "#fff", "shapes": [{"type": "circle", "center": ["a", 4], "radius": 2}]}]})",
       "depends on itself"},
      {R"({"name": "x", "size": [8, 8], "frames": [{"name": "f", "params": {"q": 1}}], "layers": []})",
       "unknown parameter q"},
      {R"({"sprites": [{"name": "x", "size": [8, 8], "layers": []}, {"name": "x", "size": [8, 8], "layers": []}]})",
       "described twice"},
      {R"({"name": "../x", "size": [8, 8], "layers": []})", "must be lower-case"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::path in = Write("bad.json", c.text);
    // The output folder is shared by all the cases, so an index.json written by one of them would
    // show up in the check below.
    EXPECT_NE(RunArtgen(dir_ / "out", {in}, dir_ / "log"), 0);
    std::string log = ReadFile(dir_ / "log");
    EXPECT_NE(log.find(c.expected), std::string::npos) << log;
    // A failed run must not leave an index behind, since readers find the sprites through it.
    EXPECT_FALSE(fs::exists(dir_ / "out" / "index.json"));
  }
}

}  // namespace
