// Checks the WAV files the sound generator writes at build time: every sound the game plays by name
// exists, is a well-formed 16-bit PCM file, and has the shape its use needs (short and audible
// effects, long music that loops without a click).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The kind picks the limits. An Effect lasts at most 3 seconds and ends near zero, a LoopEffect
// lasts at most 8, and Music runs 20 to 40 with a similar level at both ends. Both looping kinds
// also get the wrap check, and the manifest must flag exactly these two as loops.
enum class Kind { Effect, LoopEffect, Music };

struct Expected {
  const char* name;
  Kind kind;
};

// Each name serves as the file stem, the manifest key and the suffix of the test name. It must
// therefore be unique and hold only characters that GoogleTest allows there: letters, digits and
// underscores.
const Expected kSounds[] = {
    {"theme", Kind::Music},
    {"MainMenu", Kind::Music},
    {"Forrest", Kind::Music},
    {"Falling", Kind::Music},
    {"City", Kind::Music},
    {"Funeral", Kind::Music},
    {"Eye", Kind::Music},
    {"Country", Kind::Music},
    {"FullBird", Kind::Music},
    {"Maze", Kind::Music},
    {"Storm", Kind::Music},
    {"LastLevel", Kind::Music},
    {"LastLevel2", Kind::Music},
    {"DeathFollow", Kind::Music},
    {"Intro", Kind::Music},
    {"Ending", Kind::Music},
    {"Walking", Kind::LoopEffect},
    {"Sliding", Kind::LoopEffect},
    {"WindLoop", Kind::LoopEffect},
    {"Flapping", Kind::LoopEffect},
    {"Wegan", Kind::LoopEffect},
    {"BoxSlide", Kind::LoopEffect},
    {"PlatformMove", Kind::LoopEffect},
    {"WindMill", Kind::LoopEffect},
    {"MenuButton", Kind::Effect},
    {"Jump", Kind::Effect},
    {"Landing", Kind::Effect},
    {"Die", Kind::Effect},
    {"DeathSlash", Kind::Effect},
    {"checkPoint", Kind::Effect},
    {"MetalGate", Kind::Effect},
    {"Rockgate", Kind::Effect},
    {"RopeSwing", Kind::Effect},
    {"ChainSwing", Kind::Effect},
    {"BirdRoutine", Kind::Effect},
    {"EyeAttack", Kind::Effect},
    {"EyeEnd", Kind::Effect},
    {"FallingPlatform", Kind::Effect},
    {"Feathers", Kind::Effect},
    {"Pillars", Kind::Effect},
    {"WindStart", Kind::Effect},
    {"WindEnd", Kind::Effect},
    {"Lever", Kind::Effect},
};

const std::string kSoundsDir = std::string(VW_GENERATED_DIR) + "/sounds/";

// Reads a little-endian number by starting at its highest byte and shifting down to the lowest:
// bytes 0x22 0x56 give 0x5622, which is 22050. There is no bounds check, so callers first make
// sure that the bytes exist, and more than 4 bytes would not fit the result.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

struct Wav {
  std::string error;  // empty when the file is a valid 16-bit PCM mono WAV
  int rate = 0;
  std::vector<double> samples;  // in [-1, 1]
  double Seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// Walks the RIFF chunks rather than assuming a fixed header, so a bad size field shows up here.
Wav ReadWav(const std::string& path) {
  Wav wav;
  std::ifstream in(path, std::ios::binary);
  if (!in) return {"missing file", 0, {}};
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto tag = [&](std::size_t at, const char* t) {
    return b.size() >= at + 4 && std::equal(t, t + 4, b.begin() + at);
  };
  if (!tag(0, "RIFF") || !tag(8, "WAVE")) return {"not RIFF/WAVE", 0, {}};
  // The size field leaves out the 8 bytes of the RIFF tag and of the field itself. The WAVE tag
  // found at offset 8 proves that there are at least 12 bytes, so this read is in range.
  if (Le(b, 4, 4) + 8 != b.size()) return {"RIFF size does not match the file", 0, {}};
  bool fmt = false;
  // Chunks begin after the 12-byte RIFF/WAVE header, and each needs a whole 8-byte header of its
  // own to be looked at.
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::size_t size = Le(b, at + 4, 4);
    const std::size_t body = at + 8;
    if (body + size > b.size()) return {"chunk runs past the end", 0, {}};
    if (tag(at, "fmt ")) {
      if (size < 16) return {"short fmt chunk", 0, {}};
      // Offsets 0, 2 and 14 of the chunk hold the format (1 is PCM), the channel count and the
      // bits per sample. The size check above covers all three.
      if (Le(b, body, 2) != 1 || Le(b, body + 2, 2) != 1 || Le(b, body + 14, 2) != 16)
        return {"not PCM 16-bit mono", 0, {}};
      wav.rate = static_cast<int>(Le(b, body + 4, 4));
      // One channel of 2-byte samples makes the byte rate twice the sample rate, so 22050 needs
      // 44100, and one block is 2 bytes.
      if (Le(b, body + 8, 4) != static_cast<std::uint32_t>(wav.rate) * 2 || Le(b, body + 12, 2) != 2)
        return {"inconsistent byte rate or block align", 0, {}};
      fmt = true;
    } else if (tag(at, "data")) {
      if (!fmt) return {"data before fmt", 0, {}};
      if (size % 2 != 0) return {"odd data size", 0, {}};
      // The cast to int16_t brings the sign back: 0x8000 becomes -1.0 and 0x7FFF about 0.99997.
      for (std::size_t i = 0; i < size; i += 2)
        wav.samples.push_back(static_cast<std::int16_t>(Le(b, body + i, 2)) / 32768.0);
      return wav;
    }
    // RIFF pads odd chunks to an even length without counting the pad byte, so a 5-byte chunk
    // moves on by 6.
    at = body + size + (size & 1);
  }
  return {"no data chunk", 0, {}};
}

// Root mean square of count samples starting at from. The range must lie inside s, and count must
// not be zero because it is the divisor.
double Rms(const std::vector<double>& s, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i) sum += s[i] * s[i];
  return std::sqrt(sum / static_cast<double>(count));
}

class GeneratedSound : public testing::TestWithParam<Expected> {};

TEST_P(GeneratedSound, IsValidAndShapedForItsUse) {
  const Expected& e = GetParam();
  const Wav wav = ReadWav(kSoundsDir + e.name + ".wav");
  ASSERT_EQ(wav.error, "");
  ASSERT_TRUE(wav.rate == 22050 || wav.rate == 44100) << wav.rate;
  const auto& s = wav.samples;
  // Stops here on a tiny clip, since the code below takes the first and last sample and divides by
  // the count.
  ASSERT_GT(s.size(), 100u);

  double peak = 0;
  for (double x : s) peak = std::max(peak, std::abs(x));
  EXPECT_GT(peak, 0.1) << "too quiet";
  // In 16-bit terms, a sample of magnitude 32736 or more fails.
  EXPECT_LT(peak, 0.999) << "clipped";
  EXPECT_GT(Rms(s, 0, s.size()), 0.01) << "nearly silent";

  if (e.kind == Kind::Effect) {
    EXPECT_LE(wav.Seconds(), 3.0);
    // A one-shot ends in silence, or stopping it early would be the only way to avoid a click.
    EXPECT_LT(std::abs(s.back()), 0.01);
  } else {
    if (e.kind == Kind::Music) {
      EXPECT_GE(wav.Seconds(), 20.0);
      EXPECT_LE(wav.Seconds(), 40.0);
      // Half a second at each end: 11025 samples at 22050 Hz.
      const auto window = static_cast<std::size_t>(wav.rate / 2);
      const double head = Rms(s, 0, window);
      const double tail = Rms(s, s.size() - window, window);
      // The louder end must stay under twice the quieter one, so that the level does not jump when
      // the music wraps. With a head of 0.10, a tail of 0.19 passes and 0.21 fails.
      EXPECT_LT(std::max(head, tail), 2.0 * std::min(head, tail)) << "head " << head << ", tail " << tail;
    } else {
      EXPECT_LE(wav.Seconds(), 8.0);
    }
    // The wrap from the last sample to the first must look like any other step of the clip.
    std::vector<double> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // This is the 99.5th percentile of the step sizes, so a few sharp attacks in the clip cannot
    // excuse a click. A 20-second clip at 22050 Hz has 440999 steps and uses index 438794. The
    // floor of two 16-bit levels below keeps very smooth clips from failing over rounding.
    const double typical = steps[steps.size() * 995 / 1000];
    EXPECT_LE(std::abs(s.front() - s.back()), std::max(typical, 2.0 / 32768.0)) << "click at the loop point";
  }
}

INSTANTIATE_TEST_SUITE_P(Sounds, GeneratedSound, testing::ValuesIn(kSounds),
                         [](const testing::TestParamInfo<Expected>& info) {
                           return std::string(info.param.name);
                         });

// The audio side reads this list to register the clips; loops must be flagged as loops.
TEST(GeneratedSounds, ManifestListsEveryClipWithItsLoopFlag) {
  std::ifstream in(kSoundsDir + "sounds.json");
  ASSERT_TRUE(in);
  const nlohmann::json manifest = nlohmann::json::parse(in);
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.name);
    const auto& list = manifest.at("sounds");
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const nlohmann::json& j) { return j.at("name") == e.name; });
    // Must be fatal, because the iterator is dereferenced next. It also ends the test, so the
    // clips after a missing one are not looked at.
    ASSERT_NE(it, list.end());
    EXPECT_EQ((*it).at("file"), std::string(e.name) + ".wav");
    EXPECT_EQ((*it).at("loop").get<bool>(), e.kind != Kind::Effect);
    const double volume = (*it).at("volume").get<double>();
    EXPECT_GT(volume, 0.0);
    EXPECT_LE(volume, 1.0);
  }
}

}  // namespace
