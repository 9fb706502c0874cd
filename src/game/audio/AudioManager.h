#pragma once
// The persistent registry of named sounds. Each registered sound gets its own playback source
// on the manager's object; any part plays, stops or queries sounds by name.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

struct Sound {
  std::string name;
  vw::Asset<vw::AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  vw::Ref<vw::AudioSource> source;  // made at start-up
  bool playOnAwake = false;
  bool loop = false;
};

class AudioManager : public vw::Behaviour {
  VW_COMPONENT(AudioManager, vw::Behaviour)
 public:
  static inline vw::Ref<AudioManager> instance;

  std::vector<Sound> sounds;

  void Awake() override;

  // Starts the first sound of that name from the beginning; unknown names do nothing.
  void Play(const std::string& name);
  void Stop(const std::string& name);
  // Whether the sound plays; unknown names log "sound not found" and read false.
  bool played(const std::string& name);
  // Every source's volume = own volume x master factor of the live progress record.
  void editSoundVolume();
  void StopSarahSound();
  void StopAll();
  // Between scenes: nothing loops on into the next scene but music.
  void StopLoopsButMusic();
  // The level music of every level, and "theme".
  static bool IsMusic(const std::string& name);

  // (isSound ? soundVolume / 100 : 0) from the live progress record; 1 when there is none.
  static float MasterFactor();

 private:
  Sound* Find(const std::string& name);
};
