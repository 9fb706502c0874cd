// Long clips are streamed from their files rather than decoded whole. SDL's disk driver writes
// what the mixer makes to a file, so these tests hear what a player would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioSystem.h"

namespace vw {
namespace {

namespace fs = std::filesystem;

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// Mono 16-bit at 22,050 Hz holding one sample value throughout, which resampling keeps.
std::vector<uint8_t> LevelWav(double seconds, int16_t level) {
  const uint32_t frames = uint32_t(seconds * 22050);
  std::vector<uint8_t> w;
  for (char c : std::string("RIFF")) w.push_back(uint8_t(c));
  PutLe(w, 36 + frames * 2, 4);
  for (char c : std::string("WAVEfmt ")) w.push_back(uint8_t(c));
  PutLe(w, 16, 4);
  PutLe(w, 1, 2);
  PutLe(w, 1, 2);
  PutLe(w, 22050, 4);
  PutLe(w, 22050 * 2, 4);
  PutLe(w, 2, 2);
  PutLe(w, 16, 2);
  for (char c : std::string("data")) w.push_back(uint8_t(c));
  PutLe(w, frames * 2, 4);
  for (uint32_t i = 0; i < frames; ++i) PutLe(w, uint16_t(level), 2);
  return w;
}

class AudioStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vw_stream_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    output_ = (dir_ / "mix.raw").string();
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    oldDriver_ = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    if (!audio.Init(false)) GTEST_SKIP() << "no disk audio driver";
  }
  void TearDown() override {
    audio.Shutdown();
    if (oldDriver_.empty())
      unsetenv("SDL_AUDIODRIVER");
    else
      setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove_all(dir_);
  }

  AudioClipPtr Clip(const std::string& name, double seconds, int16_t level) {
    const std::string path = (dir_ / name).string();
    std::vector<uint8_t> bytes = LevelWav(seconds, level);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return audio.LoadClip(path);
  }
  VoiceHandle Playing(const AudioClipPtr& clip) {
    VoiceHandle v = audio.CreateVoice();
    audio.SetClip(v, clip);
    audio.SetLoop(v, true);
    audio.Play(v);
    return v;
  }
  // The samples the device has been given so far, after letting it run for a while.
  std::vector<int16_t> Heard(int milliseconds) {
    SDL_Delay(Uint32(milliseconds));
    std::ifstream in(output_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    return samples;
  }
  // Resampling and the volume's rounding move a level by a few steps.
  static size_t CountNear(const std::vector<int16_t>& samples, int value) {
    size_t n = 0;
    for (int16_t s : samples) n += std::abs(s - value) <= 8;
    return n;
  }

  AudioSystem& audio = AudioSystem::Get();
  fs::path dir_;
  std::string output_;
  std::string oldDriver_;
};

TEST_F(AudioStreamTest, LongClipsStreamAndShortOnesDecode) {
  AudioClipPtr music = Clip("music.wav", 12.0, 3000);
  AudioClipPtr effect = Clip("effect.wav", 0.5, 1000);
  ASSERT_TRUE(music && effect);
  EXPECT_NEAR(music->Length(), 12.0, 1e-6);
  Playing(music);
  Playing(effect);
  EXPECT_TRUE(music->Streamed());
  EXPECT_FALSE(music->Decoded()) << "a streamed clip is never decoded whole";
  EXPECT_FALSE(effect->Streamed());
  EXPECT_TRUE(effect->Decoded());
}

TEST_F(AudioStreamTest, TwoStreamedClipsAreHeardTogetherAtTheirVolumes) {
  AudioClipPtr first = Clip("first.wav", 11.0, 4000);
  AudioClipPtr second = Clip("second.wav", 11.0, 2000);
  ASSERT_TRUE(first && second);
  VoiceHandle a = Playing(first);
  VoiceHandle b = Playing(second);
  audio.SetVolume(b, 0.5f);
  std::vector<int16_t> both = Heard(300);
  // 4000 + 2000 at half volume: both clips in the mix, each with its own volume.
  EXPECT_GT(CountNear(both, 5000), 2000u) << "heard " << both.size() << " samples";
  audio.Stop(a);
  const size_t before = Heard(0).size();
  std::vector<int16_t> after = Heard(300);
  // The last buffers, well after the stop (one mixed just before it may still be written).
  const size_t kTail = 4000;
  ASSERT_GT(after.size(), before + kTail);
  const std::vector<int16_t> tail(after.end() - std::ptrdiff_t(kTail), after.end());
  EXPECT_EQ(CountNear(tail, 1000), kTail) << "the second clip plays on alone";
  EXPECT_EQ(CountNear(tail, 5000), 0u) << "the first clip stopped";
  EXPECT_TRUE(audio.IsPlaying(b));
}

}  // namespace
}  // namespace vw
