// Sounds across a scene load: the registry's looping effects stop, its music plays on; a hush over
// the sound system (the win's wait) holds every source silent until the scene is left.
#include "GameFixture.h"
#include "engine/audio/AudioSystem.h"
#include "game/audio/AudioManager.h"

namespace gametest {
namespace {

TEST_F(GameTest, ASceneLoadStopsLoopingEffectsButNotMusicAndLiftsTheHush) {
  Build(R"({"objects": [
    {"id": 1, "name": "AudioManager", "components": [{"type": "AudioManager", "sounds": [
      {"name": "Walking", "clip": "sounds/Walking.wav", "loop": true},
      {"name": "Forrest", "clip": "sounds/Forrest.wav", "loop": true},
      {"name": "Jump", "clip": "sounds/Jump.wav"}]}]}]})");
  AudioManager* audio = AudioManager::instance;
  ASSERT_TRUE(audio);
  vw::DontDestroyOnLoad(audio->gameObject);
  WriteData("Next.json", R"({"objects": [{"id": 1, "name": "Tap",
    "components": [{"type": "AudioSource", "clip": "sounds/Jump.wav", "playOnAwake": true}]}]})");
  vw::SceneManager::AddSceneFolder(dir_.string());

  // A win's wait: everything stops and nothing starts, until the scene is left.
  audio->Play("Walking");
  audio->Play("Forrest");
  vw::AudioSystem::Get().SetSilenced(true);
  EXPECT_FALSE(audio->played("Walking"));
  EXPECT_FALSE(audio->played("Forrest"));
  audio->Play("Jump");
  EXPECT_FALSE(audio->played("Jump"));
  ASSERT_TRUE(vw::SceneManager::LoadSceneNow("Next"));
  EXPECT_FALSE(vw::AudioSystem::Get().Silenced());
  auto* tap = vw::GameObject::Find("Tap")->GetComponent<vw::AudioSource>();
  EXPECT_TRUE(tap->IsPlaying()) << "the new scene's sources sound from their start";

  // Effects loop no further; music does.
  audio->Play("Walking");
  audio->Play("Forrest");
  ASSERT_TRUE(vw::SceneManager::LoadSceneNow("Next"));
  EXPECT_FALSE(audio->played("Walking"));
  EXPECT_TRUE(audio->played("Forrest"));
}

}  // namespace
}  // namespace gametest
