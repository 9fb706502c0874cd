/*
 * Checks saved settings and file writes inside the fixture's temporary data folder, then the
 * number helpers, which need no engine and use plain tests. The file tests write, disturb and read
 * back; the number tests pin down range ends, tolerances and clamping that callers can rely on.
 */
#include "CoreFixture.h"

using namespace vw;

namespace {

class FilesAndSettings : public vwtest::CoreTest {};

TEST_F(FilesAndSettings, SettingsSurviveARestart) {
  Settings::SetInt("showMobileInput", 1);
  Settings::SetFloat("volume", 0.25f);
  // Quotes and a non-ASCII letter check that the stored text is escaped and read back unchanged.
  Settings::SetString("name", "Zoë \"quoted\"");
  Settings::Reload();  // as a new run would
  EXPECT_EQ(Settings::GetInt("showMobileInput"), 1);
  EXPECT_FLOAT_EQ(Settings::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Settings::GetString("name"), "Zoë \"quoted\"");
  EXPECT_EQ(Settings::GetInt("missing", 5), 5);
  EXPECT_FALSE(Settings::HasKey("missing"));
}

TEST_F(FilesAndSettings, AWriteInterruptedBeforeTheRenameLeavesTheOldFile) {
  std::string path = Files::DataFolder() + "/file.json";
  ASSERT_TRUE(Files::WriteTextAtomic(path, "old"));
  Files::failBeforeRenameForTest = true;
  EXPECT_FALSE(Files::WriteTextAtomic(path, "new and longer"));
  std::string text;
  ASSERT_TRUE(Files::ReadText(path, text));
  EXPECT_EQ(text, "old");
  // The test does not clear the failure flag, so it must affect one write only.
  ASSERT_TRUE(Files::WriteTextAtomic(path, "new"));
  ASSERT_TRUE(Files::ReadText(path, text));
  EXPECT_EQ(text, "new");
  // A write into a folder that does not exist fails and says so.
  log_.clear();
  EXPECT_FALSE(Files::WriteTextAtomic(Files::DataFolder() + "/no/such/dir/x", "x"));
  EXPECT_FALSE(log_.empty());
}

TEST(RandomRanges, IntIsHalfOpenFloatIsClosedAndSeedsRepeat) {
  Random::InitState(42);
  std::vector<int> first;
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    first.push_back(v);
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    sawLow = sawLow || v == 0;
    sawHigh = sawHigh || v == 2;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::InitState(42);
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(Random::Range(0, 3), first[static_cast<size_t>(i)]);
    // The result is unused, but the draw must be repeated: both kinds of draw advance the same
    // generator, and without it the integers would drift from the first run.
    Random::Range(-1.0f, 1.0f);
  }
}

TEST(ValueSemantics, VectorsFloatsLerpAndSmoothing) {
  EXPECT_TRUE(Vec2(1, 1) == Vec2(1 + 5e-6f, 1));
  EXPECT_FALSE(Vec2(1, 1) == Vec2(1 + 2e-5f, 1));
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  // A full step would reach 12, so the result stops at the target.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
  float v = 0, x = 0;
  // v carries state from one step to the next, so it lives outside the loop.
  for (int i = 0; i < 200; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.1f, 0.02f);
  EXPECT_NEAR(x, 10, 1e-3);
  EXPECT_LE(x, 10.0f);  // never overshoots
}

}  // namespace
