/*
 * Gives each configured sound its own audio source and lets other code drive it by name. Awake
 * keeps one manager alive across scene loads and fills in the sources; the calls by name then go
 * through Find and skip a sound that has no source. Volumes combine a sound's own setting with a
 * master factor from the player's record. When a scene is unloaded, a small engine module stops
 * the looping sounds that are not music.
 */
#include "game/audio/AudioManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"

using namespace vw;

// Keys absent from the JSON leave their members as they were. The source is written out but not
// read back, because Awake assigns it.
template <>
struct vw::FieldCodec<Sound> {
  static void Read(const Json& j, Sound& s, LoadContext& ctx) {
    if (!j.is_object())
      throw FieldError("expected a sound {\"name\": ..., \"clip\": ...}, got " + DescribeJson(j));
    auto field = [&](const char* key, auto& member) {
      auto it = j.find(key);
      if (it == j.end()) return;
      try {
        FieldCodec<std::decay_t<decltype(member)>>::Read(*it, member, ctx);
      } catch (const FieldError& e) {
        // Puts the key in front, so a bad volume is reported as "volume: ..." and can be found in
        // the file.
        throw FieldError(std::string(key) + ": " + e.what());
      }
    };
    field("name", s.name);
    field("clip", s.clip);
    field("volume", s.volume);
    field("pitch", s.pitch);
    field("playOnAwake", s.playOnAwake);
    field("loop", s.loop);
  }
  static Json Write(const Sound& s, DumpContext& ctx) {
    Json j = Json::object();
    j["name"] = s.name;
    j["clip"] = FieldCodec<Asset<AudioClip>>::Write(s.clip, ctx);
    j["volume"] = FloatJson(s.volume);
    j["pitch"] = FloatJson(s.pitch);
    j["source"] = FieldCodec<Ref<AudioSource>>::Write(s.source, ctx);
    j["playOnAwake"] = s.playOnAwake;
    j["loop"] = s.loop;
    return j;
  }
};

VW_REGISTER(AudioManager) {
  t.Field("sounds", &AudioManager::sounds)
      .Method("Play", &AudioManager::Play)
      .Method("Stop", &AudioManager::Stop)
      .Method("editSoundVolume", &AudioManager::editSoundVolume)
      .Method("StopSarahSound", &AudioManager::StopSarahSound)
      .Method("StopAll", &AudioManager::StopAll);
}

void AudioManager::Awake() {
  // A later manager removes its own object before adding any sources, so the first one and its
  // running sounds carry on.
  if (instance) {
    Destroy(gameObject);
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject);
  for (Sound& s : sounds) {
    auto* src = gameObject->AddComponent<AudioSource>();
    src->SetClip(s.clip);
    src->volume = s.volume;
    src->pitch = s.pitch;
    src->loop = s.loop;
    src->playOnAwake = s.playOnAwake;
    // Linear fall-off, but the registry's sounds are heard everywhere: the manager stays at the
    // menu's origin while levels lie far away from it.
    src->spatial = false;
    s.source = src;
    if (s.playOnAwake) src->Play();
  }
}

Sound* AudioManager::Find(const std::string& name) {
  // With duplicate names the first entry wins. The pointer leads into the vector, so it must not
  // be kept across changes to sounds.
  for (Sound& s : sounds)
    if (s.name == name) return &s;
  return nullptr;
}

void AudioManager::Play(const std::string& name) {
  if (Sound* s = Find(name); s && s->source) s->source->Play();
}

void AudioManager::Stop(const std::string& name) {
  if (Sound* s = Find(name); s && s->source) s->source->Stop();
}

bool AudioManager::played(const std::string& name) {
  Sound* s = Find(name);
  if (!s) {
    Log::Info("sound not found");
    return false;
  }
  return s->source && s->source->IsPlaying();
}

float AudioManager::MasterFactor() {
  PlayerController* p = References::player;
  if (!p || !p->model) return 1;
  return p->model->isSound ? p->model->soundVolume / 100.0f : 0.0f;
}

// Starts from the sound's own volume, not the source's current one, so repeated calls do not
// compound: 0.8 at a soundVolume of 50 gives 0.4 every time.
void AudioManager::editSoundVolume() {
  float master = MasterFactor();
  for (Sound& s : sounds)
    if (s.source) s.source->SetVolume(s.volume * master);
}

void AudioManager::StopSarahSound() {
  Stop("Walking");
  Stop("Sliding");
}

void AudioManager::StopAll() {
  for (Sound& s : sounds)
    if (s.source) s.source->Stop();
}

bool AudioManager::IsMusic(const std::string& name) {
  // Matching is exact, case included. A looping sound whose name is not listed here is stopped
  // when a scene is unloaded.
  static const char* const kMusic[] = {"theme",   "Forrest",  "Falling", "City",  "Funeral",  "Eye",
                                       "Country", "FullBird", "Maze",    "Storm", "LastLevel"};
  for (const char* m : kMusic)
    if (name == m) return true;
  return false;
}

void AudioManager::StopLoopsButMusic() {
  for (Sound& s : sounds)
    if (s.source && s.loop && !IsMusic(s.name)) s.source->Stop();
}

namespace {
// The registry lives on across scene loads; its looping effects (footsteps, slides) must not.
class SceneSounds final : public EngineModule {
 public:
  void OnSceneUnloaded() override {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->StopLoopsButMusic();
  }
};
}  // namespace

VW_REGISTER_MODULE(SceneSounds, 25)
