/*
 * Checks that a copy made by Instantiate keeps an AudioSource's volume but starts silent, and that
 * the scene dump reports the playing state of both.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace {

// A copy of a sounding object brings its settings, not its playback: isPlaying is read-only.
TEST(AudioSourceComponent, CopiesKeepSettingsAndDumpPlayingWithoutSettingIt) {
  vw::Engine engine;
  vw::GameObject* go = engine.CreateGameObject("Speaker");
  auto* source = go->AddComponent<vw::AudioSource>();
  std::string error;
  source->clip.path = "sounds/Jump.wav";
  source->clip.asset = vw::AssetCache::Load<vw::AudioClip>(source->clip.path, error);
  ASSERT_TRUE(source->clip.asset) << error;
  source->volume = 0.5f;
  source->Play();
  // The original must be sounding here, or the copy's silence below would prove nothing.
  ASSERT_TRUE(source->IsPlaying());

  vw::GameObject* copy = vw::Instantiate(go);
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<vw::AudioSource>();
  EXPECT_FLOAT_EQ(copied->volume, 0.5f);
  EXPECT_FALSE(copied->IsPlaying());

  vw::Json dump = vw::DumpScene();
  // Object 0 is the original and object 1 the copy, so the two values must differ.
  EXPECT_EQ(dump["objects"][0]["components"][0]["isPlaying"], true);
  EXPECT_EQ(dump["objects"][1]["components"][0]["isPlaying"], false);
}

}  // namespace
