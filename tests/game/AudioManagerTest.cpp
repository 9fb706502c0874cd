// The sound registry: play and restart, unknown names, the volume rule and the cues.
#include <string>
#include "engine/animation/Animator.h"

#include "GameFixture.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundCues.h"
#include "game/flow/PlayerController.h"

namespace gametest {
namespace {

// The tests address sources by position in this list, so its order matters: 0 is the first Jump, 4
// is WindStart and 5 is the second Jump. The player object is needed because the volume rule reads
// its record.
constexpr const char* kAudioScene = R"({"objects": [
  {"id": 1, "name": "......Player", "components": [{"type": "PlayerController"}]},
  {"id": 2, "name": "AudioManager", "components": [{"type": "AudioManager", "sounds": [
    {"name": "Jump", "clip": "sounds/Jump.wav", "volume": 0.8},
    {"name": "Walking", "clip": "sounds/Walking.wav", "volume": 0.5, "loop": true},
    {"name": "Sliding", "clip": "sounds/Sliding.wav", "volume": 1, "loop": true},
    {"name": "City", "clip": "sounds/City.wav", "volume": 1, "loop": true},
    {"name": "WindStart", "clip": "sounds/WindStart.wav", "volume": 1},
    {"name": "Jump", "clip": "sounds/Landing.wav", "volume": 0.2}]}]}]})";

// The scene is built after the base SetUp, which creates the engine that Build needs. The audio
// pointer belongs to that engine and is valid until TearDown destroys it.
class AudioTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Build(kAudioScene);
    audio = AudioManager::instance;
    ASSERT_TRUE(audio);
  }
  // Goes by index and not by name, since a name lookup stops at the first of the two "Jump"
  // entries.
  vw::AudioSource& Source(size_t i) { return *audio->sounds[i].source; }
  AudioManager* audio = nullptr;
};

TEST_F(AudioTest, EachSoundHasItsOwnSourceAndPlayRestarts) {
  ASSERT_EQ(audio->GetComponents<vw::AudioSource>().size(), 6u);
  EXPECT_EQ(Source(0).volume, 0.8f) << "own volume until the rule is applied";
  EXPECT_TRUE(Source(1).loop);
  audio->Play("Jump");  // 0.3 s long; the first entry of that name
  EXPECT_TRUE(audio->played("Jump"));
  // The second "Jump" entry has its own source, which stays silent because only the first match is
  // played.
  EXPECT_FALSE(Source(5).IsPlaying());
  Frame(12);  // 0.2 s
  audio->Play("Jump");
  Frame(12);
  EXPECT_TRUE(audio->played("Jump")) << "restarted, so still playing after 0.4 s";
  // Now 0.4 s have passed since the restart, which is longer than the 0.3 s clip, so the sound has
  // ended by itself.
  Frame(12);
  EXPECT_FALSE(audio->played("Jump"));
}

// Names are matched with their case, so "jump" does not find "Jump". Play and Stop pass over an
// unknown name without a log line, while played answers false and logs it on each call. A known
// sound that is merely not playing logs nothing, so the count stays at 2.
TEST_F(AudioTest, UnknownNamesAreIgnoredAndPlayedLogsEachTime) {
  audio->Play("jump");
  audio->Stop("Nope");
  EXPECT_EQ(CountLog(vw::LogLevel::Info, "sound not found"), 0);
  EXPECT_FALSE(audio->played("Nope"));
  EXPECT_FALSE(audio->played("Nope"));
  EXPECT_EQ(CountLog(vw::LogLevel::Info, "sound not found"), 2);
  EXPECT_FALSE(audio->played("Jump"));
  EXPECT_EQ(CountLog(vw::LogLevel::Info, "sound not found"), 2);
}

// A source's volume is its own volume times soundVolume / 100: 0.8 * 50 / 100 = 0.4 and 0.5 * 50 /
// 100 = 0.25. With isSound false the result is 0 whatever soundVolume says.
TEST_F(AudioTest, VolumeRule) {
  ActualPlayerModel& m = *References::player->model;
  m.soundVolume = 50;
  audio->editSoundVolume();
  EXPECT_FLOAT_EQ(Source(0).GetVolume(), 0.4f);
  EXPECT_FLOAT_EQ(Source(1).GetVolume(), 0.25f);
  audio->Play("City");
  m.isSound = false;
  audio->editSoundVolume();
  for (size_t i = 0; i < audio->sounds.size(); ++i) EXPECT_EQ(Source(i).GetVolume(), 0.0f);
  EXPECT_TRUE(audio->played("City")) << "muted sounds keep playing silently";
}

// StopSarahSound ends only some of the loops and leaves the city sound running, whereas StopAll
// ends that too. The second half calls the cue directly, with no animation running.
TEST_F(AudioTest, StoppingAndCues) {
  for (const char* n : {"Walking", "Sliding", "City"}) audio->Play(n);
  audio->StopSarahSound();
  EXPECT_FALSE(audio->played("Walking"));
  EXPECT_FALSE(audio->played("Sliding"));
  EXPECT_TRUE(audio->played("City"));
  audio->StopAll();
  EXPECT_FALSE(audio->played("City"));

  ActualPlayerModel& m = *References::player->model;
  auto* animator = vw::Engine::Get().CreateGameObject("Storm")->AddComponent<vw::Animator>();
  const vw::StateInfo state;
  // Muting acts differently on a cue than on a running sound: a cue entered while muted does not
  // start its sound at all, while a sound already playing goes on at volume 0.
  m.isSound = false;
  WindStart{}.OnStateEnter(*animator, state);
  EXPECT_FALSE(audio->played("WindStart"));
  EXPECT_EQ(Source(4).GetVolume(), 0.0f) << "the rule is applied even when silent";
  m.isSound = true;
  m.soundVolume = 100;
  WindStart{}.OnStateEnter(*animator, state);
  EXPECT_TRUE(audio->played("WindStart"));
  // WindStart has a volume of 1 of its own, so at soundVolume 100 the rule gives 1 * 100 / 100 =
  // 1.
  EXPECT_EQ(Source(4).GetVolume(), 1.0f);
}

// The last level's music change through real contacts: a stone dropped through the area leaves the
// music alone; the girl dropped through it after the stone starts "LastLevel2".
TEST_F(GameTest, TheMusicChangeAreaAnswersOnlyTheGirl) {
  Build(R"({"objects": [
    {"id": 1, "name": "......Player", "components": [{"type": "PlayerController"}]},
    {"id": 2, "name": "AudioManager", "components": [{"type": "AudioManager", "sounds": [
      {"name": "LastLevel", "clip": "sounds/LastLevel.wav", "volume": 1, "loop": true},
      {"name": "LastLevel2", "clip": "sounds/LastLevel2.wav", "volume": 1, "loop": true}]}]},
    {"prefab": "MusicChange", "id": 3},
    {"id": 4, "name": "Stone", "position": [0, 14, 0], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]},
    {"id": 5, "name": "Girl", "tag": "Player", "position": [0, 40, 0], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]}]})");
  AudioManager* audio = AudioManager::instance;
  ASSERT_TRUE(audio);
  // Started by hand so that the last check can tell whether the area stops the old piece.
  audio->Play("LastLevel");
  vw::GameObject* stone = vw::GameObject::Find("Stone");
  vw::GameObject* girl = vw::GameObject::Find("Girl");
  Frame(90);
  // Without this the next check would also pass for a stone that never got to the area.
  ASSERT_LT(stone->transform->Position().y, 6.0f) << "the stone is inside the area";
  EXPECT_FALSE(audio->played("LastLevel2"));
  // The loop ends after 600 frames, or 10 s, so a girl who gets stuck higher up fails the
  // assertion below instead of hanging the test.
  for (int i = 0; i < 600 && girl->transform->Position().y > 6.0f; ++i) Frame();
  ASSERT_LE(girl->transform->Position().y, 6.0f);
  EXPECT_TRUE(audio->played("LastLevel2"));
  EXPECT_TRUE(audio->played("LastLevel")) << "the area only starts the new piece";
}

}  // namespace
}  // namespace gametest
