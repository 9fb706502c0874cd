/*
 * Drives the audio system through clips, voices and volumes on a simulated clock. SetUp starts the
 * shared AudioSystem; a typical test then loads a generated WAV or the Ogg fixture, hands the clip
 * to a voice through VoiceWith, plays it and advances time by passing seconds to Tick, so results
 * do not depend on how fast the test runs. TearDown shuts the system down before the next test or
 * mode starts it again. Only decoding and channel counts are expected to differ between the modes,
 * and those checks ask HasDevice.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"

namespace vw {
namespace {

namespace fs = std::filesystem;

const std::string kToneOgg = std::string(VW_TESTS_DIR) + "/audio/data/tone.ogg";  // 0.5 s

// Appends the low bytes of value, least significant first, as WAV headers need: 0x1234 in 2 bytes
// gives 0x34, 0x12. bytes must not exceed 4, or the shift would pass the width of value.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// Builds a whole PCM WAV file in memory: a 44-byte header, then silence. One frame holds a sample
// for each channel, so 22050 stereo 16-bit frames take 22050 * 2 * 16 / 8 = 88200 data bytes.
std::vector<uint8_t> MakeWav(int rate, int channels, int bits, int frames) {
  const uint32_t dataBytes = uint32_t(frames * channels * bits / 8);
  std::vector<uint8_t> w;
  for (char c : std::string("RIFF")) w.push_back(uint8_t(c));
  // The RIFF size leaves out its own 8-byte tag and size: 4 for WAVE, 24 for the fmt chunk and 8
  // for the data chunk's header make 36.
  PutLe(w, 36 + dataBytes, 4);
  for (char c : std::string("WAVEfmt ")) w.push_back(uint8_t(c));
  PutLe(w, 16, 4);
  PutLe(w, 1, 2);  // PCM
  PutLe(w, uint32_t(channels), 2);
  PutLe(w, uint32_t(rate), 4);
  PutLe(w, uint32_t(rate * channels * bits / 8), 4);
  PutLe(w, uint32_t(channels * bits / 8), 2);
  PutLe(w, uint32_t(bits), 2);
  for (char c : std::string("data")) w.push_back(uint8_t(c));
  PutLe(w, dataBytes, 4);
  // 8-bit WAV samples are unsigned with silence at 128, while 16-bit samples are signed with
  // silence at 0.
  w.resize(w.size() + dataBytes, bits == 8 ? 128 : 0);
  return w;
}

// Collects the error messages logged during its lifetime. The listener holds this object's
// address, so an instance must stay where it was built and must not be copied.
struct LogCapture {
  LogCapture() {
    id = Log::AddListener([this](LogLevel level, std::string_view m) {
      if (level == LogLevel::Error) errors.emplace_back(m);
    });
  }
  ~LogCapture() { Log::RemoveListener(id); }
  int id;
  std::vector<std::string> errors;
};

// Runs each test silent and, where the dummy driver opens, with a device: the bookkeeping must
// not tell them apart.
class AudioTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder,
    // which TearDown deletes whole.
    dir_ = fs::temp_directory_path() / ("vw_audio_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    const bool silent = GetParam();
    // A result equal to silent means the wrong mode came up: a device in a silent run, or none
    // when one was asked for. The skip leaves out the test body, but TearDown still runs.
    if (audio.Init(silent) == silent) GTEST_SKIP() << "no dummy audio device";
  }
  void TearDown() override {
    audio.Shutdown();
    fs::remove_all(dir_);
  }

  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller gets the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::string Wav(const std::string& name, int rate, int channels, int bits, int frames) {
    return WriteFile(name, MakeWav(rate, channels, bits, frames));
  }
  // Makes a voice that is set up but not started; the test calls Play itself.
  VoiceHandle VoiceWith(const AudioClipPtr& clip, bool loop = false) {
    VoiceHandle v = audio.CreateVoice();
    audio.SetClip(v, clip);
    audio.SetLoop(v, loop);
    return v;
  }

  AudioSystem& audio = AudioSystem::Get();
  fs::path dir_;
};

INSTANTIATE_TEST_SUITE_P(Modes, AudioTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Silent" : "Device"; });

TEST_P(AudioTest, ClipLengthComesFromTheFile) {
  struct Case {
    const char* name;
    int rate, channels, bits, frames;
    double seconds;
  };
  const Case cases[] = {
      {"mono16.wav", 8000, 1, 16, 2000, 0.25},
      {"stereo16.wav", 44100, 2, 16, 22050, 0.5},
      {"mono8.wav", 11025, 1, 8, 11025, 1.0},
  };
  for (const Case& c : cases) {
    AudioClipPtr clip = audio.LoadClip(Wav(c.name, c.rate, c.channels, c.bits, c.frames));
    ASSERT_TRUE(clip) << c.name;
    EXPECT_NEAR(clip->Length(), c.seconds, 1e-6) << c.name;
  }
  // A data size beyond the end of the file counts what the file holds.
  std::vector<uint8_t> careless = MakeWav(8000, 1, 16, 4000);
  // The header still announces 8000 data bytes, but 4000 are left: 2000 frames at 8000 Hz, or 0.25
  // s.
  careless.resize(careless.size() - 4000);
  AudioClipPtr cut = audio.LoadClip(WriteFile("careless.wav", careless));
  ASSERT_TRUE(cut);
  EXPECT_NEAR(cut->Length(), 0.25, 1e-6);
  AudioClipPtr ogg = audio.LoadClip(kToneOgg);
  ASSERT_TRUE(ogg);
  EXPECT_NEAR(ogg->Length(), 0.5, 1e-6);
  EXPECT_EQ(audio.LoadClip(kToneOgg), ogg) << "cached by path";
}

TEST_P(AudioTest, ClipsAreDecodedOnlyWhenFirstPlayed) {
  AudioClipPtr clip = audio.LoadClip(Wav("later.wav", 22050, 1, 16, 2205));
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->Decoded()) << "loading reads the header only";
  VoiceHandle v = VoiceWith(clip);
  audio.Play(v);
  EXPECT_TRUE(audio.IsPlaying(v));
  // A silent run has no mixer to feed, so there the clip must stay undecoded even after Play.
  EXPECT_EQ(clip->Decoded(), audio.HasDevice()) << "decoded for the mixer at the first play";
}

TEST_P(AudioTest, NonLoopingVoicePlaysForItsClipLengthOfRealTime) {
  VoiceHandle once = VoiceWith(audio.LoadClip(kToneOgg));
  VoiceHandle looped = VoiceWith(audio.LoadClip(kToneOgg), true);
  EXPECT_FALSE(audio.IsPlaying(once));
  audio.Play(once);
  audio.Play(looped);
  EXPECT_TRUE(audio.IsPlaying(once));
  audio.Tick(0.3);
  // The two ticks add up to 0.49 s, just short of the 0.5 s clip; the next one brings 0.51 s and
  // ends it.
  audio.Tick(0.19);
  EXPECT_TRUE(audio.IsPlaying(once));
  audio.Tick(0.02);
  EXPECT_FALSE(audio.IsPlaying(once));
  // Ten more seconds are 20 passes of the looping voice, while the finished one must stay finished
  // and out of the count.
  for (int i = 0; i < 500; ++i) audio.Tick(0.02);
  EXPECT_FALSE(audio.IsPlaying(once));
  EXPECT_TRUE(audio.IsPlaying(looped));
  EXPECT_EQ(audio.PlayingVoiceCount(), 1);
}

TEST_P(AudioTest, PlayRestartsFromTheBeginning) {
  VoiceHandle v = VoiceWith(audio.LoadClip(kToneOgg));
  audio.Play(v);
  audio.Tick(0.4);
  audio.Play(v);
  audio.Tick(0.4);  // 0.8 s after the first start: over, had it not restarted
  EXPECT_TRUE(audio.IsPlaying(v));
  // Counted from the second Play this is 0.51 s, just past the clip's end.
  audio.Tick(0.11);
  EXPECT_FALSE(audio.IsPlaying(v));
  audio.Play(v);  // and again after it has played out
  EXPECT_TRUE(audio.IsPlaying(v));
}

TEST_P(AudioTest, StopEndsLoopingAndNonLoopingVoices) {
  for (bool loop : {false, true}) {
    VoiceHandle v = VoiceWith(audio.LoadClip(kToneOgg), loop);
    audio.Play(v);
    audio.Tick(0.1);
    audio.Stop(v);
    EXPECT_FALSE(audio.IsPlaying(v)) << loop;
    // Time moving on must not revive a stopped voice, not even a looping one.
    audio.Tick(0.1);
    EXPECT_FALSE(audio.IsPlaying(v)) << loop;
  }
}

TEST_P(AudioTest, LoopTurnedOffFinishesThePassUnderWay) {
  VoiceHandle v = VoiceWith(audio.LoadClip(kToneOgg), true);
  audio.Play(v);
  audio.Tick(1.2);  // third pass, ends at 1.5
  audio.SetLoop(v, false);
  // 1.48 s is still inside the third pass; the 0.04 s after it reaches 1.52 s, past the pass's end
  // at 1.5.
  audio.Tick(0.28);
  EXPECT_TRUE(audio.IsPlaying(v));
  audio.Tick(0.04);
  EXPECT_FALSE(audio.IsPlaying(v));
  audio.SetLoop(v, true);  // a voice that has played out does not come back
  EXPECT_FALSE(audio.IsPlaying(v));
}

TEST_P(AudioTest, ChannelsGrowWhenAllAreBusy) {
  AudioClipPtr clip = audio.LoadClip(kToneOgg);
  std::vector<VoiceHandle> voices;
  // The voices loop so that none can run out and free its channel while the others start.
  for (int i = 0; i < 40; ++i) {
    voices.push_back(VoiceWith(clip, true));
    audio.Play(voices.back());
  }
  EXPECT_EQ(audio.PlayingVoiceCount(), 40);
  if (audio.HasDevice()) {
    EXPECT_GE(audio.ChannelCount(), 40);
  }
  // Destroying a voice that is still playing must also take it out of the playing count.
  for (VoiceHandle v : voices) audio.DestroyVoice(v);
  EXPECT_EQ(audio.PlayingVoiceCount(), 0);
}

TEST_P(AudioTest, StaleHandlesDoNothing) {
  VoiceHandle v = VoiceWith(audio.LoadClip(kToneOgg), true);
  audio.Play(v);
  audio.DestroyVoice(v);
  VoiceHandle reused = audio.CreateVoice();  // takes the freed slot
  // The old handle now names a slot with a new owner. If only the slot were compared, these calls
  // would start the new voice and set its volume to 0.3.
  audio.Play(v);
  audio.SetVolume(v, 0.3f);
  EXPECT_FALSE(audio.IsPlaying(v));
  EXPECT_FALSE(audio.IsValid(v));
  EXPECT_FLOAT_EQ(audio.Volume(reused), 1.0f);
  // Reset invalidates handles to live voices too, not just destroyed ones.
  audio.Reset();
  EXPECT_FALSE(audio.IsValid(reused));
}

TEST_P(AudioTest, AudioVoiceOwnsOneVoice) {
  // Declared outside the block so that the handle can be checked after the AudioVoice that owned
  // it is gone.
  VoiceHandle copied;
  {
    AudioVoice a;
    audio.SetClip(a.Handle(), audio.LoadClip(kToneOgg));
    audio.SetVolume(a.Handle(), 0.25f);
    audio.SetLoop(a.Handle(), true);
    audio.Play(a.Handle());
    AudioVoice b = a;  // same settings, its own voice, not playing
    copied = b.Handle();
    EXPECT_NE(copied, a.Handle());
    EXPECT_FALSE(audio.IsPlaying(copied));
    EXPECT_FLOAT_EQ(audio.Volume(copied), 0.25f);
    EXPECT_TRUE(audio.Loop(copied));
    EXPECT_EQ(audio.Clip(copied), audio.Clip(a.Handle()));
    // Moving hands over the voice itself: it keeps playing under c, and a is left with an empty
    // handle. Copying, as for b, makes a second voice.
    AudioVoice c = std::move(a);
    EXPECT_FALSE(a.Handle());
    EXPECT_TRUE(audio.IsPlaying(c.Handle()));
  }
  EXPECT_FALSE(audio.IsValid(copied));
  EXPECT_EQ(audio.PlayingVoiceCount(), 0);
}

TEST_P(AudioTest, BadClipsLogTheirPathAndGiveNull) {
  std::ifstream in(kToneOgg, std::ios::binary);
  std::vector<uint8_t> ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> wav = MakeWav(8000, 1, 16, 100);
  // 20 bytes end right after the size field of the fmt chunk, so the format itself is missing.
  wav.resize(20);
  const std::string paths[] = {
      (dir_ / "missing.wav").string(),
      WriteFile("text.ogg", {'h', 'e', 'l', 'l', 'o'}),
      WriteFile("cut.ogg", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 200)),
      WriteFile("cut.wav", wav),
  };
  for (const std::string& path : paths) {
    // A fresh capture for each path lets the test demand exactly one error per failed load.
    LogCapture log;
    EXPECT_EQ(audio.LoadClip(path), nullptr) << path;
    ASSERT_EQ(log.errors.size(), 1u) << path;
    EXPECT_NE(log.errors[0].find(path), std::string::npos) << log.errors[0];
  }
  // A failure is not remembered: the file loads once it exists.
  EXPECT_TRUE(audio.LoadClip(Wav("missing.wav", 8000, 1, 16, 800)));
}

TEST_P(AudioTest, LinearDistanceAttenuation) {
  struct Case {
    float distance, gain;
  };
  // Gain is 1 up to the near distance 2, falls in a straight line to 0 at 10 and stays there. At 9
  // it is (10 - 9) / (10 - 2) = 0.125.
  const Case cases[] = {{0, 1}, {2, 1}, {6, 0.5f}, {9, 0.125f}, {10, 0}, {25, 0}};
  VoiceHandle v = VoiceWith(audio.LoadClip(kToneOgg), true);
  audio.SetVolume(v, 0.8f);
  audio.SetMasterVolume(0.5f);
  audio.SetDistanceRange(v, 2, 10);
  audio.SetListenerPosition({3, -1, -10});
  audio.Play(v);
  for (const Case& c : cases) {
    audio.SetSpatial(v, true);
    // The voice differs from the listener in y alone, so the offset is the distance. Voice volume
    // 0.8 times master 0.5 gives the 0.4 that the gain scales.
    audio.SetPosition(v, {3, -1 + c.distance, -10});
    EXPECT_NEAR(audio.EffectiveVolume(v), 0.4f * c.gain, 1e-6f) << c.distance;
    audio.SetSpatial(v, false);
    EXPECT_NEAR(audio.EffectiveVolume(v), 0.4f, 1e-6f) << "flat voices ignore distance";
  }
}

}  // namespace
}  // namespace vw
