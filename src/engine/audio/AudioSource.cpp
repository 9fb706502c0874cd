/*
 * Ties scene components to the shared AudioSystem. A source keeps its settings in plain fields and
 * copies them to its voice in Awake and at each Play, while the volume, loop and pitch setters
 * also pass their value on at once. Source and listener positions follow in LateUpdate, and the
 * module at the end advances the clock that decides when a voice is over.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"

namespace vw {

std::shared_ptr<AudioClip> AssetLoader<AudioClip>::Load(const std::string& path, std::string& error) {
  std::string full = ResolveContentPath(path);
  if (full.empty()) {
    error = "no sound file " + path;
    return nullptr;
  }
  // Clips are cached by resolved path, so sources naming the same file share one.
  auto clip = AudioSystem::Get().LoadClip(full);
  if (!clip) error = "cannot load the sound " + full;
  return clip;
}

VW_REGISTER(AudioSource) {
  t.Field("clip", &AudioSource::clip)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("spatial", &AudioSource::spatial)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .ReadOnly("isPlaying", &AudioSource::IsPlaying)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

AudioSource::AudioSource() = default;

void AudioSource::Apply() {
  AudioSystem& a = AudioSystem::Get();
  VoiceHandle h = voice_.Handle();
  // Changing a voice's clip stops it, so a clip assigned during playback waits here until the next
  // Play.
  if (a.Clip(h) != clip.asset) a.SetClip(h, clip.asset);
  a.SetVolume(h, volume);
  a.SetPitch(h, pitch);
  a.SetLoop(h, loop);
  a.SetSpatial(h, spatial);
  a.SetDistanceRange(h, minDistance, maxDistance);
  a.SetPosition(h, transform->Position());
}

void AudioSource::Awake() {
  Apply();
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  Apply();
  AudioSystem::Get().Play(voice_.Handle());
}

void AudioSource::Stop() {
  AudioSystem::Get().Stop(voice_.Handle());
}

bool AudioSource::IsPlaying() const {
  return AudioSystem::Get().IsPlaying(voice_.Handle());
}

void AudioSource::SetVolume(float v) {
  // The field keeps the raw value, but the voice clamps its own to 0..1: after 1.5, GetVolume
  // gives 1.5 and the voice plays at 1.
  volume = v;
  AudioSystem::Get().SetVolume(voice_.Handle(), v);
}

void AudioSource::SetLoop(bool l) {
  loop = l;
  // Turning looping off lets the current pass finish: a 3 s clip started 7 s ago ends at 9 s.
  AudioSystem::Get().SetLoop(voice_.Handle(), l);
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  AudioSystem::Get().SetPitch(voice_.Handle(), p);
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::LateUpdate() {
  if (spatial) AudioSystem::Get().SetPosition(voice_.Handle(), transform->Position());
}

VW_REGISTER(AudioListener) {}

void AudioListener::LateUpdate() {
  AudioSystem::Get().SetListenerPosition(transform->Position());
}

namespace {
// Keeps the audio clock in real time, so a clip's end does not depend on the time scale.
class AudioModule final : public EngineModule {
 public:
  void OnEngineStart() override {
    AudioSystem::Get().Reset();
    AudioSystem::Get().Init(Engine::Get().Config().headless);
  }
  void OnFrameBegin(const std::vector<PlatformEvent>&) override {
    AudioSystem::Get().Tick(Time::unscaledDeltaTime);
  }
  // Play does nothing while silenced, so the next scene needs this lifted; voices already stopped
  // stay stopped.
  void OnSceneUnloaded() override { AudioSystem::Get().SetSilenced(false); }
  void OnEngineStop() override { AudioSystem::Get().Reset(); }
};
}  // namespace

VW_REGISTER_MODULE(AudioModule, 20)

}  // namespace vw
