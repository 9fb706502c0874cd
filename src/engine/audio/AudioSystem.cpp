#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace vw {
namespace {

constexpr int kInitialChannels = 16;

// The mixer's output. Every clip the game ships is mono and nothing is panned, so a mono mix sounds
// the same as a stereo one while each decoded clip takes half the memory and half the conversion
// time; effects are made at this rate and so load without any conversion at all.
struct MixerFormat {
  int frequency = 44100;   // samples a second
  int channels = 1;        // mono
  int chunkFrames = 1024;  // sample frames the device asks for at a time
};
constexpr MixerFormat kMixer;

// A plain PCM or float WAV's sample data as its header describes it.
struct WavPcm {
  size_t dataOffset = 0;
  size_t dataBytes = 0;
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t format = 0;  // 1: integer PCM, 3: float
  uint16_t bits = 0;
  uint16_t blockAlign = 0;
};

// Which clips are streamed rather than decoded whole.
struct StreamingRule {
  double fromSeconds = 10.0;  // clips at least this long (the music) stream; effects decode
};
constexpr StreamingRule kStreaming;

// The SDL sample format of a WAV layout that can be streamed, or 0.
SDL_AudioFormat StreamFormat(const WavPcm& p) {
  if (p.channels == 0 || p.blockAlign != p.channels * (p.bits / 8)) return 0;
  if (p.format == 1 && p.bits == 8) return AUDIO_U8;
  if (p.format == 1 && p.bits == 16) return AUDIO_S16LSB;
  if (p.format == 1 && p.bits == 32) return AUDIO_S32LSB;
  if (p.format == 3 && p.bits == 32) return AUDIO_F32LSB;
  return 0;
}

struct LengthResult {
  std::optional<double> seconds;
  std::string error;
};

uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t ReadLe64(const uint8_t* p) {
  return uint64_t(ReadLe32(p)) | uint64_t(ReadLe32(p + 4)) << 32;
}

// The length of a plain PCM or float WAV follows from its header: the data chunk's byte count
// (clamped to what the file really holds, since encoders fill that field in carelessly) over the
// bytes of one sample frame. Other flavours (ADPCM and the like) are decoded by SDL and counted.
// Either way the answer is the same with or without a device, and a header read costs nothing.
// `data` may be the file's first bytes only; `fileSize` is the whole file's. Needs the whole file
// (and says so) only for the flavours SDL must decode.
LengthResult WavLength(const std::vector<uint8_t>& data, size_t fileSize, bool& needWhole,
                       WavPcm* pcm = nullptr) {
  needWhole = false;
  const uint8_t* d = data.data();
  const size_t n = data.size();
  uint32_t rate = 0;
  uint16_t format = 0, blockAlign = 0, channels = 0, bits = 0;
  bool haveFormat = false;
  for (size_t pos = 12; pos + 8 <= n;) {
    const uint32_t size = ReadLe32(d + pos + 4);
    const size_t body = pos + 8;
    if (std::memcmp(d + pos, "fmt ", 4) == 0 && size >= 16 && body + 16 <= n) {
      format = uint16_t(d[body] | d[body + 1] << 8);
      channels = uint16_t(d[body + 2] | d[body + 3] << 8);
      rate = ReadLe32(d + body + 4);
      blockAlign = uint16_t(d[body + 12] | d[body + 13] << 8);
      bits = uint16_t(d[body + 14] | d[body + 15] << 8);
      if (format == 0xFFFE && size >= 26 && body + 26 <= n)  // extensible: the real tag follows
        format = uint16_t(d[body + 24] | d[body + 25] << 8);
      haveFormat = true;
    } else if (std::memcmp(d + pos, "data", 4) == 0) {
      if (!haveFormat || (format != 1 && format != 3)) break;
      if (rate == 0 || blockAlign == 0) return {std::nullopt, "bad WAV format"};
      const size_t bytes = std::min<size_t>(size, fileSize - body);
      if (pcm) *pcm = {body, bytes / blockAlign * blockAlign, rate, channels, format, bits, blockAlign};
      return {double(bytes / blockAlign) / rate, {}};
    }
    pos = body + size + (size & 1);  // chunks are padded to an even length
  }
  if (data.size() < fileSize) {
    needWhole = true;
    return {std::nullopt, {}};
  }
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &bytes)) return {std::nullopt, SDL_GetError()};
  SDL_FreeWAV(buffer);
  const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  if (frameBytes <= 0 || spec.freq <= 0) return {std::nullopt, "bad WAV format"};
  return {double(bytes / uint32_t(frameBytes)) / spec.freq, {}};
}

// An Ogg Vorbis stream's length is the granule position (the sample count) of its last page
// divided by the sample rate from the identification header. Reading the pages is cheap and
// needs no decoder, so silent runs learn the same length without decoding.
LengthResult OggLength(const std::vector<uint8_t>& data) {
  const uint8_t* d = data.data();
  const size_t n = data.size();
  size_t pos = 0;
  bool first = true;
  uint32_t serial = 0;
  uint32_t rate = 0;
  std::optional<uint64_t> lastGranule;
  while (pos < n) {
    if (n - pos < 27 || std::memcmp(d + pos, "OggS", 4) != 0) return {std::nullopt, "corrupt Ogg page"};
    const size_t segments = d[pos + 26];
    if (n - pos < 27 + segments) return {std::nullopt, "truncated Ogg page"};
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += d[pos + 27 + i];
    const size_t bodyAt = pos + 27 + segments;
    if (n - bodyAt < body) return {std::nullopt, "truncated Ogg page"};
    const uint64_t granule = ReadLe64(d + pos + 6);
    const uint32_t pageSerial = ReadLe32(d + pos + 14);
    if (first) {
      // Identification packet: type 1, "vorbis", version (4), channels (1), rate (4).
      if (body < 16 || d[bodyAt] != 1 || std::memcmp(d + bodyAt + 1, "vorbis", 6) != 0)
        return {std::nullopt, "not an Ogg Vorbis stream"};
      rate = ReadLe32(d + bodyAt + 12);
      if (rate == 0) return {std::nullopt, "bad Vorbis sample rate"};
      serial = pageSerial;
      first = false;
    } else if (pageSerial == serial && granule != ~uint64_t(0)) {
      lastGranule = granule;
    }
    pos = bodyAt + body;
  }
  if (first) return {std::nullopt, "empty Ogg file"};
  return {double(lastGranule.value_or(0)) / rate, {}};
}

// Reads at most `limit` bytes from the start of the file (all of it by default); `fileSize` is
// the whole file's size.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string& error,
                                             size_t* fileSize = nullptr, size_t limit = SIZE_MAX) {
  if (!Files::IsReadableRegularFile(path, FileLimits::kMediaBytes, &error)) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    error = SDL_GetError();
    return std::nullopt;
  }
  Sint64 size = SDL_RWsize(rw);
  std::vector<uint8_t> data;
  if (size > 0) data.reserve(std::min<size_t>(size_t(size), limit));
  uint8_t block[16384];
  size_t got = 0;
  while (data.size() < limit &&
         (got = SDL_RWread(rw, block, 1, std::min(sizeof block, limit - data.size()))) > 0)
    data.insert(data.end(), block, block + got);
  SDL_RWclose(rw);
  if (fileSize) *fileSize = size > 0 ? size_t(size) : data.size();
  return data;
}

// Enough of a WAV file to find its format and data chunks in every file the game ships.
constexpr size_t kWavHeadBytes = 4096;

// The streamed clips' reading and the silence they are laid over.
struct StreamBuffers {
  size_t blockFrames = 4096;    // sample frames read from the file at a time (0.19 s at 22,050 Hz)
  size_t silenceFrames = 4096;  // length of the looping silent chunk under a streamed voice
};
constexpr StreamBuffers kStreamBuffers;

}  // namespace

/* One streamed voice's reader. The mixer calls Fill from its audio thread (holding its lock) for
 * each piece of the channel's buffer; Fill reads the file a block at a time and converts it to the
 * device's format with an SDL_AudioStream, so only a block or two of the clip is ever in memory.
 * At the end of the data it starts over while `loop` is set and gives silence otherwise, and it
 * never blocks on anything but the file. The main thread makes it before registering the effect,
 * sets `loop`, and destroys it only after halting the channel, which unregisters the effect under
 * the mixer's lock: the two threads never touch it at once except for `loop`. */
class ClipStream {
 public:
  struct Source {
    std::string path;
    size_t dataOffset = 0;
    size_t dataBytes = 0;
    SDL_AudioFormat format = 0;
    int channels = 0;
    int rate = 0;
    int frameBytes = 0;
  };
  struct Device {
    SDL_AudioFormat format = 0;
    int channels = 0;
    int rate = 0;
  };

  static std::unique_ptr<ClipStream> Open(const Source& source, const Device& device, bool loop,
                                          std::string& error) {
    std::unique_ptr<ClipStream> s(new ClipStream());
    s->loop.store(loop);
    s->offset_ = source.dataOffset;
    s->bytes_ = source.dataBytes;
    s->silence_ = device.format == AUDIO_U8 ? 0x80 : 0;
    s->block_.resize(kStreamBuffers.blockFrames * size_t(source.frameBytes));
    s->file_ = SDL_RWFromFile(source.path.c_str(), "rb");
    if (!s->file_ || SDL_RWseek(s->file_, Sint64(source.dataOffset), RW_SEEK_SET) < 0) {
      error = SDL_GetError();
      return nullptr;
    }
    s->convert_ = SDL_NewAudioStream(source.format, Uint8(source.channels), source.rate, device.format,
                                     Uint8(device.channels), device.rate);
    if (!s->convert_) {
      error = SDL_GetError();
      return nullptr;
    }
    return s;
  }

  ~ClipStream() {
    if (convert_) SDL_FreeAudioStream(convert_);
    if (file_) SDL_RWclose(file_);
  }

  void Fill(uint8_t* out, int len) {
    int got = 0;
    int idle = 0;  // refills in a row that gave nothing: a file that stopped giving data
    while (got < len && idle < 3) {
      const int n = SDL_AudioStreamGet(convert_, out + got, len - got);
      if (n < 0) break;
      got += n;
      if (got >= len) break;
      if (!Refill()) break;
      idle = n > 0 ? 0 : idle + 1;
    }
    if (got < len) std::memset(out + got, silence_, size_t(len - got));
  }

  std::atomic<bool> loop{false};

 private:
  ClipStream() = default;

  // Puts the next block into the converter; false when nothing more will come.
  bool Refill() {
    if (read_ >= bytes_) {
      if (loop.load(std::memory_order_relaxed) && bytes_ > 0) {
        if (SDL_RWseek(file_, Sint64(offset_), RW_SEEK_SET) < 0) return false;
        read_ = 0;
        flushed_ = false;
      } else {
        if (flushed_) return false;
        SDL_AudioStreamFlush(convert_);  // what the converter holds back comes out now
        flushed_ = true;
        return true;
      }
    }
    const size_t want = std::min(block_.size(), bytes_ - read_);
    const size_t got = SDL_RWread(file_, block_.data(), 1, want);
    if (got < want) bytes_ = read_ + got;  // the file is shorter than its header said
    if (got > 0 && SDL_AudioStreamPut(convert_, block_.data(), int(got)) != 0) return false;
    read_ += got;
    return true;
  }

  SDL_RWops* file_ = nullptr;
  SDL_AudioStream* convert_ = nullptr;
  size_t offset_ = 0;
  size_t bytes_ = 0;
  size_t read_ = 0;
  bool flushed_ = false;
  uint8_t silence_ = 0;
  std::vector<uint8_t> block_;
};

namespace {
void SDLCALL FillFromStream(int, void* stream, int len, void* reader) {
  static_cast<ClipStream*>(reader)->Fill(static_cast<uint8_t*>(stream), len);
}
}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem& AudioSystem::Get() {
  static AudioSystem system;
  return system;
}

AudioSystem::~AudioSystem() {
  Shutdown();
}

bool AudioSystem::Init(bool silent) {
  Shutdown();
  if (silent) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no audio system, running silent: ") + SDL_GetError());
    return false;
  }
  sdlAudioInited_ = true;
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
    Log::Warning(std::string("audio: no OGG decoder: ") + Mix_GetError());
  if (Mix_OpenAudio(kMixer.frequency, MIX_DEFAULT_FORMAT, kMixer.channels, kMixer.chunkFrames) != 0) {
    Log::Warning(std::string("audio: no audio device, running silent: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInited_ = false;
    return false;
  }
  deviceOpen_ = true;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  deviceRate_ = rate;
  deviceFormat_ = format;
  deviceChannels_ = channels;
  silence_.assign(
      kStreamBuffers.silenceFrames * size_t(std::max(channels, 1)) * SDL_AUDIO_BITSIZE(format) / 8,
      format == AUDIO_U8 ? 0x80 : 0);
  silentChunk_ = Mix_QuickLoad_RAW(silence_.data(), Uint32(silence_.size()));
  Mix_AllocateChannels(kInitialChannels);
  channelOwner_.assign(kInitialChannels, 0);
  return true;
}

void AudioSystem::Shutdown() {
  Reset();
  if (deviceOpen_) {
    Mix_HaltChannel(-1);
    if (silentChunk_) Mix_FreeChunk(silentChunk_);
    silentChunk_ = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    deviceOpen_ = false;
  }
  channelOwner_.clear();
  if (sdlAudioInited_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInited_ = false;
  }
}

void AudioSystem::Reset() {
  DestroyAllVoices();
  ClearCache();
  now_ = 0.0;
  master_ = 1.0f;
  silenced_ = false;
  listener_ = Vec3();
}

void AudioSystem::DestroyAllVoices() {
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.alive) continue;
    StopVoice(v);
    v.alive = false;
    v.clip.reset();
    ++v.generation;
    freeSlots_.push_back(uint32_t(i));
  }
}

void AudioSystem::ClearCache() {
  // Chunks belong to the device; clips held elsewhere outlive it and then play silently.
  for (auto& [path, clip] : cache_) {
    if (clip->chunk_) Mix_FreeChunk(clip->chunk_);
    clip->chunk_ = nullptr;
  }
  cache_.clear();
}

void AudioSystem::Tick(double realDeltaSeconds) {
  if (realDeltaSeconds > 0.0) now_ += realDeltaSeconds;
  for (Voice& v : voices_) {
    if (!v.alive || !v.playing) continue;
    if (!Playing(v)) {
      StopVoice(v);
    } else if (v.loop && v.channel >= 0 && !Mix_Playing(v.channel) && v.clip && v.clip->chunk_) {
      // Looping was turned on after a single pass had been handed to the mixer.
      Mix_PlayChannel(v.channel, v.clip->chunk_, -1);
    }
  }
}

AudioClipPtr AudioSystem::LoadClip(const std::string& path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  auto fail = [&](const std::string& reason) {
    Log::Error("audio: cannot load clip '" + path + "': " + reason);
    return AudioClipPtr();
  };
  // Only the length is needed now: a WAV's header tells it. The samples are decoded for the
  // mixer when the clip is first played, so a scene load decodes nothing it does not play.
  std::string error;
  size_t fileSize = 0;
  std::optional<std::vector<uint8_t>> data = ReadFile(path, error, &fileSize, kWavHeadBytes);
  if (!data) return fail(error);
  LengthResult length;
  WavPcm pcm;
  if (data->size() >= 12 && std::memcmp(data->data(), "RIFF", 4) == 0 &&
      std::memcmp(data->data() + 8, "WAVE", 4) == 0) {
    bool needWhole = false;
    length = WavLength(*data, fileSize, needWhole, &pcm);
    if (needWhole) {
      data = ReadFile(path, error, &fileSize);
      if (!data) return fail(error);
      length = WavLength(*data, fileSize, needWhole);
    }
  } else if (data->size() >= 4 && std::memcmp(data->data(), "OggS", 4) == 0) {
    data = ReadFile(path, error, &fileSize);
    if (!data) return fail(error);
    length = OggLength(*data);
  } else {
    return fail("not a WAV or OGG file");
  }
  if (!length.seconds) return fail(length.error);

  auto clip = std::make_shared<AudioClip>();
  clip->path_ = path;
  clip->length_ = *length.seconds;
  if (const SDL_AudioFormat format = StreamFormat(pcm);
      format != 0 && clip->length_ >= kStreaming.fromSeconds) {
    clip->streamed_ = true;
    clip->pcm_ = {pcm.dataOffset,    pcm.dataBytes, int(pcm.rate),
                  int(pcm.channels), format,        int(pcm.blockAlign)};
  }
  cache_.emplace(path, clip);
  return clip;
}

bool AudioSystem::EnsureChunk(AudioClip& clip) {
  if (clip.chunk_) return true;
  if (!deviceOpen_ || clip.undecodable_) return false;
  std::string error;
  std::optional<std::vector<uint8_t>> data = ReadFile(clip.path_, error);
  if (data) {
    SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
    clip.chunk_ = Mix_LoadWAV_RW(rw, 1);
    if (!clip.chunk_) error = Mix_GetError();
  }
  if (!clip.chunk_) {
    // Logged once; the clip keeps its length and plays silently.
    clip.undecodable_ = true;
    Log::Error("audio: cannot decode clip '" + clip.path_ + "': " + error);
  }
  return clip.chunk_ != nullptr;
}

VoiceHandle AudioSystem::CreateVoice() {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = uint32_t(voices_.size());
    voices_.emplace_back();
  }
  Voice& v = voices_[slot];
  const uint32_t generation = v.generation;
  v = Voice();
  v.generation = generation;
  v.alive = true;
  return {slot, generation};
}

void AudioSystem::DestroyVoice(VoiceHandle voice) {
  Voice* v = Find(voice);
  if (!v) return;
  StopVoice(*v);
  v->alive = false;
  v->clip.reset();
  ++v->generation;
  freeSlots_.push_back(voice.index);
}

AudioSystem::Voice* AudioSystem::Find(VoiceHandle voice) {
  return const_cast<Voice*>(std::as_const(*this).Find(voice));
}

const AudioSystem::Voice* AudioSystem::Find(VoiceHandle voice) const {
  if (!voice || voice.index >= voices_.size()) return nullptr;
  const Voice& v = voices_[voice.index];
  return v.alive && v.generation == voice.generation ? &v : nullptr;
}

void AudioSystem::SetClip(VoiceHandle voice, AudioClipPtr clip) {
  Voice* v = Find(voice);
  if (!v || v->clip == clip) return;
  StopVoice(*v);
  v->clip = std::move(clip);
}

AudioClipPtr AudioSystem::Clip(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v ? v->clip : nullptr;
}

void AudioSystem::SetVolume(VoiceHandle voice, float volume) {
  if (Voice* v = Find(voice)) {
    v->volume = Mathf::Clamp01(volume);
    ApplyVolume(*v);
  }
}

float AudioSystem::Volume(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v ? v->volume : 0.0f;
}

void AudioSystem::SetPitch(VoiceHandle voice, float pitch) {
  if (Voice* v = Find(voice)) v->pitch = pitch;
}

float AudioSystem::Pitch(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v ? v->pitch : 1.0f;
}

void AudioSystem::SetLoop(VoiceHandle voice, bool loop) {
  Voice* v = Find(voice);
  if (!v || v->loop == loop) return;
  if (v->playing && !Playing(*v)) StopVoice(*v);  // played out before the next Tick: stays over
  if (v->playing && !loop) {
    // Finish the pass under way: the end of the first whole pass after now.
    const double length = v->clip ? v->clip->length_ : 0.0;
    const double passes = length > 0.0 ? std::floor((now_ - v->start) / length) + 1.0 : 0.0;
    v->end = v->start + passes * length;
  }
  v->loop = loop;
  if (v->stream) v->stream->loop.store(loop);
  if (!Playing(*v)) StopVoice(*v);
}

bool AudioSystem::Loop(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v && v->loop;
}

void AudioSystem::SetSpatial(VoiceHandle voice, bool spatial) {
  if (Voice* v = Find(voice)) {
    v->spatial = spatial;
    ApplyVolume(*v);
  }
}

bool AudioSystem::Spatial(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v && v->spatial;
}

void AudioSystem::SetDistanceRange(VoiceHandle voice, float minDistance, float maxDistance) {
  if (Voice* v = Find(voice)) {
    v->minDistance = Mathf::Max(minDistance, 0.0f);
    v->maxDistance = Mathf::Max(maxDistance, v->minDistance);
    ApplyVolume(*v);
  }
}

float AudioSystem::MinDistance(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v ? v->minDistance : 0.0f;
}

float AudioSystem::MaxDistance(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v ? v->maxDistance : 0.0f;
}

void AudioSystem::SetPosition(VoiceHandle voice, Vec3 position) {
  if (Voice* v = Find(voice)) {
    v->position = position;
    if (v->spatial) ApplyVolume(*v);
  }
}

Vec3 AudioSystem::Position(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v ? v->position : Vec3();
}

void AudioSystem::SetListenerPosition(Vec3 position) {
  listener_ = position;
  ApplyAllVolumes();
}

void AudioSystem::Play(VoiceHandle voice) {
  Voice* v = Find(voice);
  if (!v) return;
  StopVoice(*v);
  if (silenced_) return;
  if (!v->clip) return;
  v->playing = true;
  v->start = now_;
  v->end = now_ + v->clip->length_;
  if (!Playing(*v)) {
    v->playing = false;  // an empty clip is over at once
    return;
  }
  if (v->clip->streamed_) {
    StartStream(*v, voice.index);
    return;
  }
  if (!EnsureChunk(*v->clip)) return;
  v->channel = AcquireChannel(voice.index);
  ApplyVolume(*v);
  if (Mix_PlayChannel(v->channel, v->clip->chunk_, v->loop ? -1 : 0) < 0) {
    // The mixer refused; the voice still counts as playing, silently.
    Log::Warning("audio: cannot play '" + v->clip->path_ + "': " + Mix_GetError());
    ReleaseChannel(*v);
  }
}

void AudioSystem::StartStream(Voice& v, uint32_t slot) {
  AudioClip& clip = *v.clip;
  if (!deviceOpen_ || clip.undecodable_ || !silentChunk_) return;
  std::string error;
  const AudioClip::PcmLayout& p = clip.pcm_;
  std::unique_ptr<ClipStream> stream =
      ClipStream::Open({clip.path_, p.dataOffset, p.dataBytes, p.sdlFormat, p.channels, p.rate, p.frameBytes},
                       {deviceFormat_, deviceChannels_, deviceRate_}, v.loop, error);
  if (!stream) {
    // Logged once, as for a clip that cannot be decoded; the voice still counts as playing, silently.
    clip.undecodable_ = true;
    Log::Error("audio: cannot stream clip '" + clip.path_ + "': " + error);
    return;
  }
  v.channel = AcquireChannel(slot);
  ApplyVolume(v);
  // The effect is in place before the silence starts, so the clip is heard from its first sample.
  if (!Mix_RegisterEffect(v.channel, FillFromStream, nullptr, stream.get()) ||
      Mix_PlayChannel(v.channel, silentChunk_, -1) < 0) {
    Log::Warning("audio: cannot play '" + clip.path_ + "': " + Mix_GetError());
    Mix_UnregisterAllEffects(v.channel);
    ReleaseChannel(v);
    return;
  }
  v.stream = std::move(stream);
}

void AudioSystem::Stop(VoiceHandle voice) {
  if (Voice* v = Find(voice)) StopVoice(*v);
}

void AudioSystem::SetSilenced(bool silenced) {
  silenced_ = silenced;
  if (silenced)
    for (Voice& v : voices_)
      if (v.alive) StopVoice(v);
}

void AudioSystem::StopVoice(Voice& v) {
  v.playing = false;
  ReleaseChannel(v);
}

bool AudioSystem::Playing(const Voice& v) const {
  return v.playing && (v.loop || now_ < v.end);
}

bool AudioSystem::IsPlaying(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v && Playing(*v);
}

int AudioSystem::PlayingVoiceCount() const {
  int count = 0;
  for (const Voice& v : voices_)
    if (v.alive && Playing(v)) ++count;
  return count;
}

float AudioSystem::LinearAttenuation(float distance, float minDistance, float maxDistance) {
  if (distance <= minDistance) return 1.0f;
  if (distance >= maxDistance) return 0.0f;
  return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

float AudioSystem::Effective(const Voice& v) const {
  float volume = v.volume * master_;
  if (v.spatial)
    volume *= LinearAttenuation(Vec3::Distance(v.position, listener_), v.minDistance, v.maxDistance);
  return volume;
}

float AudioSystem::EffectiveVolume(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  return v ? Effective(*v) : 0.0f;
}

void AudioSystem::SetMasterVolume(float volume) {
  master_ = Mathf::Clamp01(volume);
  ApplyAllVolumes();
}

void AudioSystem::ApplyVolume(const Voice& v) const {
  if (v.channel >= 0) Mix_Volume(v.channel, static_cast<int>(std::lround(Effective(v) * MIX_MAX_VOLUME)));
}

void AudioSystem::ApplyAllVolumes() const {
  for (const Voice& v : voices_)
    if (v.alive) ApplyVolume(v);
}

int AudioSystem::AcquireChannel(uint32_t slot) {
  for (size_t ch = 0; ch < channelOwner_.size(); ++ch) {
    if (channelOwner_[ch] == 0) {
      channelOwner_[ch] = int(slot) + 1;
      return int(ch);
    }
  }
  // Every channel is in use: double them. Channels already playing carry on.
  const int ch = ChannelCount();
  const int grown = ch > 0 ? ch * 2 : kInitialChannels;
  Mix_AllocateChannels(grown);
  channelOwner_.resize(size_t(grown), 0);
  channelOwner_[size_t(ch)] = int(slot) + 1;
  return ch;
}

void AudioSystem::ReleaseChannel(Voice& v) {
  if (v.channel < 0) return;
  if (deviceOpen_) Mix_HaltChannel(v.channel);
  // Halting a playing channel drops its effects; a stream's effect must go in any case before
  // its reader does.
  if (deviceOpen_ && v.stream) Mix_UnregisterAllEffects(v.channel);
  v.stream.reset();
  if (size_t(v.channel) < channelOwner_.size()) channelOwner_[size_t(v.channel)] = 0;
  v.channel = -1;
}

AudioVoice::AudioVoice(const AudioVoice& other) : AudioVoice() {
  CopySettingsFrom(other.handle_);
}

AudioVoice& AudioVoice::operator=(const AudioVoice& other) {
  if (this != &other) {
    AudioSystem::Get().Stop(handle_);
    CopySettingsFrom(other.handle_);
  }
  return *this;
}

AudioVoice& AudioVoice::operator=(AudioVoice&& other) noexcept {
  if (this != &other) {
    AudioSystem::Get().DestroyVoice(handle_);
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

void AudioVoice::CopySettingsFrom(VoiceHandle other) {
  AudioSystem& a = AudioSystem::Get();
  if (!a.IsValid(other)) return;
  a.SetClip(handle_, a.Clip(other));
  a.SetVolume(handle_, a.Volume(other));
  a.SetPitch(handle_, a.Pitch(other));
  a.SetLoop(handle_, a.Loop(other));
  a.SetSpatial(handle_, a.Spatial(other));
  a.SetDistanceRange(handle_, a.MinDistance(other), a.MaxDistance(other));
  a.SetPosition(handle_, a.Position(other));
}

}  // namespace vw
