#pragma once
// The engine's audio backend on SDL2_mixer: clips, voices and a real-time clock.
//
// Whether a voice is playing is decided by our own bookkeeping against the clock that Tick()
// advances, never by asking the mixer. So a silent run (headless, tests, no device) behaves
// exactly like an audible one, and a headless run with fixed frame times is deterministic.
//
// Pitch is stored but not applied to the sound: SDL2_mixer has no per-channel resampling, and
// doing it in a mixer effect is not worth its cost here. Nor does pitch change how long a clip
// counts as playing.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

struct Mix_Chunk;

namespace vw {

// Decoded sound data. Its length is taken from the file itself, the same way with or without a
// device; the mixer's chunk exists only while a device is open.
class AudioClip {
 public:
  const std::string& Path() const { return path_; }
  double Length() const { return length_; }
  // Whether the mixer holds the decoded samples (they are made on first play).
  bool Decoded() const { return chunk_ != nullptr; }
  // Long plain WAVs (music) are never decoded whole: each playing voice reads its own position
  // from the file a block at a time, as the mixer asks for it.
  bool Streamed() const { return streamed_; }

 private:
  friend class AudioSystem;
  // Where a plain PCM WAV keeps its samples, and their layout.
  struct PcmLayout {
    size_t dataOffset = 0;
    size_t dataBytes = 0;  // whole sample frames only
    int rate = 0;
    int channels = 0;
    uint16_t sdlFormat = 0;  // SDL_AudioFormat
    int frameBytes = 0;
  };
  std::string path_;
  double length_ = 0.0;
  Mix_Chunk* chunk_ = nullptr;  // decoded on first play while a device is open
  bool undecodable_ = false;
  bool streamed_ = false;
  PcmLayout pcm_;
};

class ClipStream;

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Names one voice. A handle goes stale when its voice is destroyed (or the system reset); every
// call with a stale or empty handle does nothing and queries answer defaults.
struct VoiceHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: no voice
  explicit operator bool() const { return generation != 0; }
  bool operator==(const VoiceHandle&) const = default;
};

class AudioSystem {
 public:
  static AudioSystem& Get();

  // Opens the default device unless silent; when no device opens, runs silently with a warning.
  // Returns whether a device is open. Calling it again starts over (as Shutdown, then Init).
  bool Init(bool silent);
  // Stops everything, destroys all voices, empties the clip cache and closes the device.
  // Clips still held elsewhere keep their length and play silently from then on.
  void Shutdown();
  // For tests: destroys all voices, empties the cache, sets the clock to 0 and the master
  // volume and listener back to their defaults; the device stays as it is.
  void Reset();
  bool HasDevice() const { return deviceOpen_; }

  // Advances the real-time clock (seconds of unscaled frame time; negative counts as 0) and
  // retires voices that have played out.
  void Tick(double realDeltaSeconds);
  double Now() const { return now_; }

  // Loads a WAV or OGG (Vorbis) file, cached by path. On failure logs an error naming the path
  // and returns null; failures are not cached, so a file written later loads then.
  AudioClipPtr LoadClip(const std::string& path);
  // The mixer's decoded samples of the clip, made on first use; false without a device or when
  // the file cannot be decoded (logged once).
  bool EnsureChunk(AudioClip& clip);

  VoiceHandle CreateVoice();
  void DestroyVoice(VoiceHandle voice);
  bool IsValid(VoiceHandle voice) const { return Find(voice) != nullptr; }

  // A new clip stops the voice; setting the clip it already has changes nothing.
  void SetClip(VoiceHandle voice, AudioClipPtr clip);
  AudioClipPtr Clip(VoiceHandle voice) const;
  void SetVolume(VoiceHandle voice, float volume);  // clamped to 0..1
  float Volume(VoiceHandle voice) const;
  void SetPitch(VoiceHandle voice, float pitch);
  float Pitch(VoiceHandle voice) const;
  // Turning looping off while playing lets the current pass finish; turning it on keeps a
  // voice that is still playing going.
  void SetLoop(VoiceHandle voice, bool loop);
  bool Loop(VoiceHandle voice) const;

  // Spatial voices fade linearly from full volume at minDistance to silence at maxDistance
  // from the listener. Voices are not spatial until asked.
  void SetSpatial(VoiceHandle voice, bool spatial);
  bool Spatial(VoiceHandle voice) const;
  // A negative minimum counts as 0; a maximum below the minimum counts as the minimum.
  void SetDistanceRange(VoiceHandle voice, float minDistance, float maxDistance);
  float MinDistance(VoiceHandle voice) const;
  float MaxDistance(VoiceHandle voice) const;
  void SetPosition(VoiceHandle voice, Vec3 position);
  Vec3 Position(VoiceHandle voice) const;
  void SetListenerPosition(Vec3 position);
  Vec3 ListenerPosition() const { return listener_; }

  // Starts from the beginning, also when already playing. Without a clip the voice just stops.
  void Play(VoiceHandle voice);
  void Stop(VoiceHandle voice);
  // Silenced: every voice stops and none starts until it is lifted, or the scene is unloaded.
  void SetSilenced(bool silenced);
  bool Silenced() const { return silenced_; }
  // True from Play until Stop or, when not looping, until the clip's length of real time has
  // passed (measured by Tick).
  bool IsPlaying(VoiceHandle voice) const;
  // volume × master volume × distance attenuation: what the mixer is given.
  float EffectiveVolume(VoiceHandle voice) const;

  void SetMasterVolume(float volume);  // clamped to 0..1
  float MasterVolume() const { return master_; }

  // 1 up to minDistance, 0 from maxDistance on, linear between.
  static float LinearAttenuation(float distance, float minDistance, float maxDistance);

  // Mixer channels allocated (0 without a device); they grow when every channel is in use.
  int ChannelCount() const { return static_cast<int>(channelOwner_.size()); }
  int PlayingVoiceCount() const;

  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

 private:
  struct Voice {
    uint32_t generation = 1;
    bool alive = false;
    AudioClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    Vec3 position;
    bool playing = false;
    double start = 0.0;
    double end = 0.0;                    // when a non-looping voice stops
    int channel = -1;                    // mixer channel while playing with a device
    std::unique_ptr<ClipStream> stream;  // a streamed clip's reader while on a channel
  };

  AudioSystem();
  ~AudioSystem();

  Voice* Find(VoiceHandle voice);
  const Voice* Find(VoiceHandle voice) const;
  bool Playing(const Voice& v) const;
  float Effective(const Voice& v) const;
  void StopVoice(Voice& v);
  void ApplyVolume(const Voice& v) const;
  void ApplyAllVolumes() const;
  int AcquireChannel(uint32_t slot);
  void ReleaseChannel(Voice& v);
  void DestroyAllVoices();
  void ClearCache();
  void StartStream(Voice& v, uint32_t slot);

  bool deviceOpen_ = false;
  bool sdlAudioInited_ = false;
  bool silenced_ = false;
  double now_ = 0.0;
  float master_ = 1.0f;
  Vec3 listener_;
  std::vector<Voice> voices_;
  std::vector<uint32_t> freeSlots_;
  std::vector<int> channelOwner_;  // slot index + 1 of the voice on each channel, 0 when free
  // Streamed voices play this silence on a loop; their effect writes the clip over it.
  std::vector<uint8_t> silence_;
  Mix_Chunk* silentChunk_ = nullptr;
  int deviceRate_ = 0;
  uint16_t deviceFormat_ = 0;
  int deviceChannels_ = 0;
  std::unordered_map<std::string, AudioClipPtr> cache_;
};

// Owns one voice for the lifetime of the object, for components that play sound. A copy gets a
// new voice with the same settings, not playing.
class AudioVoice {
 public:
  AudioVoice() : handle_(AudioSystem::Get().CreateVoice()) {}
  ~AudioVoice() { AudioSystem::Get().DestroyVoice(handle_); }
  AudioVoice(const AudioVoice& other);
  AudioVoice& operator=(const AudioVoice& other);
  AudioVoice(AudioVoice&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  AudioVoice& operator=(AudioVoice&& other) noexcept;

  VoiceHandle Handle() const { return handle_; }

 private:
  void CopySettingsFrom(VoiceHandle other);
  VoiceHandle handle_;
};

}  // namespace vw
