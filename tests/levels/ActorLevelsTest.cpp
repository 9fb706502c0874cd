// The scripted actors of the flock, feathers and home levels through the real executable, checked
// in the state dumps of their solution runs: the birds and the bat leave when she comes, the lever
// raises the pillars with their rumble, the great bird takes off as she reaches it, and the last
// Death points while she approaches and turns once she is past, with the music changing behind it.
#include <map>

#include "LevelRun.h"

namespace {

using namespace levelrun;

// Plays a level's solution and returns the dumps taken at the given frames, the last ending the run.
std::map<int, json> Play(int level, std::initializer_list<int> frames) {
  LevelRun run("flockhome" + std::to_string(level), level, Solution("Level" + std::to_string(level) + ".txt"),
               *(frames.end() - 1), frames);
  std::map<int, json> dumps;
  if (!run.Ok()) {
    ADD_FAILURE() << run.Command();
    return dumps;
  }
  for (int f : frames) dumps[f] = run.Dump(f);
  return dumps;
}

bool Playing(const json& dump, const std::string& clip) {
  const json* audio = FindAtPath(dump, "AudioManager");
  if (!audio) return false;
  for (const json& c : (*audio)["components"])
    if (c["type"] == "AudioSource" && c["clip"] == clip) return c["isPlaying"].get<bool>();
  return false;
}

TEST(FlockLevel, TheBirdsScatterAndTheBatLeavesOnlyAsSheComes) {
  // She walks through the first flock by frame 300 (the birds take some seconds to fly off) and stands at the
  // oak's mouth from frame 975.
  auto d = Play(15, {5, 800, 960, 1250});
  ASSERT_EQ(d.size(), 4u);
  for (const char* bird : {"LittleBird A", "LittleBird B", "LittleBird C", "LittleBird D"}) {
    EXPECT_NE(FindAtPath(d[5], bird), nullptr) << bird << " waits on the meadow";
    EXPECT_EQ(FindAtPath(d[800], bird), nullptr) << bird << " has flown off";
  }
  EXPECT_NE(FindAtPath(d[800], "LittleBird Glade 0"), nullptr) << "the glade's birds wait for her";
  const json* body = FindAtPath(d[960], "Bat/BatBody");
  ASSERT_NE(body, nullptr) << "the bat still sleeps before she reaches the oak";
  EXPECT_NEAR((*body)["worldPosition"][0].get<double>(), 124, 0.01);
  EXPECT_EQ(FindAtPath(d[1250], "Bat"), nullptr) << "its one pass is over";
  EXPECT_EQ(d[1250]["buildIndex"], 17) << "and she is still in the level, alive";
}

TEST(FeathersLevel, TheLeverRaisesThePillarsWithTheirRumbleAndTheBirdWaitsForHer) {
  // She works the lever at frame 1130 and reaches the great bird at about frame 2690.
  auto d = Play(18, {1300, 1400, 2660, 2700});
  ASSERT_EQ(d.size(), 4u);
  EXPECT_FALSE(Playing(d[1300], "sounds/Pillars.wav")) << "the rumble comes with the last pillar";
  EXPECT_TRUE(Playing(d[1400], "sounds/Pillars.wav"));
  for (int f : {1300, 1400}) {
    const json* last = FindAtPath(d[f], "Pillar 3");
    ASSERT_NE(last, nullptr);
    EXPECT_GT((*last)["worldPosition"][1].get<double>(), 3.6) << "rising at frame " << f;
  }
  const json* waiting = FindComponent(FindAtPath(d[2660], "WaitingBird"), "Animator");
  const json* gone = FindComponent(FindAtPath(d[2700], "WaitingBird"), "Animator");
  ASSERT_NE(waiting, nullptr);
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ((*waiting)["parameters"]["EndOf19"], false);
  EXPECT_EQ((*waiting)["state"], "Perch");
  EXPECT_EQ((*gone)["parameters"]["EndOf19"], true);
  EXPECT_EQ((*gone)["state"], "TakeOff");
  EXPECT_TRUE(Playing(d[2700], "sounds/Feathers.wav")) << "its wings as it takes off";
}

TEST(HomeLevel, DeathPointsWhileSheComesTurnsOnceSheIsPastAndTheMusicChanges) {
  // She stands 13 units left of the Death from frame 2180 to 2430, then walks on past it.
  auto d = Play(22, {2300, 2700});
  ASSERT_EQ(d.size(), 2u);
  const json* before = FindComponent(FindAtPath(d[2300], "DeathLastLevel"), "Animator");
  const json* after = FindComponent(FindAtPath(d[2700], "DeathLastLevel"), "Animator");
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ((*before)["parameters"]["pointRight"], true);
  EXPECT_EQ((*before)["parameters"]["turn"], false);
  EXPECT_EQ((*before)["state"], "Point");
  EXPECT_EQ((*after)["parameters"]["pointRight"], false) << "passing close by put the pointing out";
  EXPECT_EQ((*after)["parameters"]["turn"], true);
  EXPECT_TRUE(Playing(d[2300], "sounds/LastLevel.wav"));
  EXPECT_FALSE(Playing(d[2300], "sounds/LastLevel2.wav"));
  EXPECT_TRUE(Playing(d[2700], "sounds/LastLevel2.wav")) << "the music area lies just past the Death";
}

}  // namespace
