#pragma once
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace vw {

template <>
struct AssetLoader<AudioClip> {
  // Paths are content paths ("sounds/theme.wav"), found among hand-made or generated files.
  static std::shared_ptr<AudioClip> Load(const std::string& path, std::string& error);
};

// A playback source: one voice with its clip and settings. Play restarts from the beginning.
class AudioSource : public Behaviour {
  VW_COMPONENT(AudioSource, Behaviour)
 public:
  AudioSource();
  Asset<AudioClip> clip;
  bool playOnAwake = false;
  bool loop = false;
  float volume = 1;
  float pitch = 1;
  bool spatial = false;  // linear distance attenuation from the listener
  float minDistance = 1;
  float maxDistance = 500;

  void Play();
  void Stop();
  bool IsPlaying() const;
  void SetClip(const Asset<AudioClip>& c) { clip = c; }
  void SetVolume(float v);
  float GetVolume() const { return volume; }
  void SetLoop(bool l);
  void SetPitch(float p);

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Apply();
  AudioVoice voice_;
};

// Where the ears are: spatial sources fade with their distance to it.
class AudioListener : public Behaviour {
  VW_COMPONENT(AudioListener, Behaviour)
 public:
  void LateUpdate() override;
};

}  // namespace vw
