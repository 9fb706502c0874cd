// The progress file: exact bytes, tolerant reading, recovery from bad files and failed writes.
#include <optional>
#include <string>

#include "GameFixture.h"
#include "engine/core/Files.h"
#include "game/flow/ActualPlayerModel.h"
#include "game/flow/PlayerController.h"
#include "game/menus/SettingsView.h"

namespace gametest {
namespace {

using ProgressFile = GameTest;

// Needs a scene already built with a player, since nothing here checks for one. The reference
// leads into the running controller's own record, so a value set through it is what the next
// SaveUpdates writes.
ActualPlayerModel& Live() {
  return *References::player->model;
}

TEST_F(ProgressFile, FirstRunWritesTheNewRecordAndSwitchesTouchControlsOn) {
  // Both the stored setting and the flag in memory are forced off first, so finding them on
  // afterwards can only be the work of the build.
  vw::Settings::SetInt("showMobileInput", 0);
  SettingsView::showMobileInput = false;
  Build(kPlayerScene);
  EXPECT_EQ(ReadData("PlayerFile.json"), kNewRecord);
  EXPECT_TRUE(SettingsView::showMobileInput);
  vw::Settings::Reload();
  EXPECT_EQ(vw::Settings::GetInt("showMobileInput"), 1);
}

// One file text and the values the record must hold after reading it. There is no field for
// isSound because the loop expects it to be true in each case.
struct ReadCase {
  const char* file;
  int maxLevel, currentLevel, lastLevelPlayed;
  std::optional<std::string> language;
  float soundVolume;
};

TEST_F(ProgressFile, ReadsPartialAndExtraKeysOverNewRecordValues) {
  // A key the file leaves out keeps its new-record value: 23, 0, 0, no language, 100. So a file
  // with only currentLevel 7 reads as 23, 7, 0. The second text needs the longer raw string
  // delimiter because "(de)" followed by a quote would end a plain one. The last text starts with
  // a UTF-8 byte order mark, which must not spoil the read.
  const ReadCase cases[] = {
      {R"({"currentLevel":7})", 23, 7, 0, std::nullopt, 100.0f},
      {R"j({"soundVolume":55,"unknown":[1,2],"language":"German (de)"})j", 23, 0, 0, "German (de)", 55.0f},
      {R"({"maxLevel":5,"currentLevel":3,"lastLevelPlayed":2,"language":null,"soundVolume":12.5,"isSound":true})",
       5, 3, 2, std::nullopt, 12.5f},
      {"\xEF\xBB\xBF{\"lastLevelPlayed\":4}", 23, 0, 4, std::nullopt, 100.0f},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.file);
    WriteData("PlayerFile.json", c.file);
    auto m = ActualPlayerModel::ReadFromFile();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->maxLevel, c.maxLevel);
    EXPECT_EQ(m->currentLevel, c.currentLevel);
    EXPECT_EQ(m->lastLevelPlayed, c.lastLevelPlayed);
    EXPECT_EQ(m->language, c.language);
    EXPECT_EQ(m->soundVolume, c.soundVolume);
    EXPECT_TRUE(m->isSound);
  }
  // A missing file must give an empty result and not a default record, so that a caller can tell
  // the two apart.
  vw::Files::Remove(DataFile("PlayerFile.json"));
  EXPECT_FALSE(ActualPlayerModel::ReadFromFile());
}

TEST_F(ProgressFile, SoundStartsOnButTheFileKeepsItsValueUntilTheNextSave) {
  const std::string stored = R"({"maxLevel":23,"currentLevel":2,"soundVolume":55,"isSound":false})";
  WriteData("PlayerFile.json", stored);
  Build(kPlayerScene);
  EXPECT_TRUE(Live().isSound);
  EXPECT_EQ(Live().soundVolume, 55.0f);
  // Checked before any save: the live record already says sound on while the file still says
  // false, byte for byte.
  EXPECT_EQ(ReadData("PlayerFile.json"), stored);
  References::player->SaveUpdates();
  // The save writes the full record in fixed key order. The two keys the file lacked appear with
  // their defaults, and 55 becomes 55.0.
  EXPECT_EQ(
      ReadData("PlayerFile.json"),
      R"({"maxLevel":23,"currentLevel":2,"lastLevelPlayed":0,"language":null,"soundVolume":55.0,"isSound":true})");
}

TEST_F(ProgressFile, WritesShortestVolumesAndEscapedLanguages) {
  struct Case {
    float volume;
    const char* text;
  };
  // The texts are the shortest that give the same float back: 0.1f is "0.1", not the longer digits
  // of its double value. Whole numbers keep ".0", and 1e-7 is spelled out without an exponent.
  for (Case c : {Case{100, "100.0"}, Case{0, "0.0"}, Case{0.5f, "0.5"}, Case{0.1f, "0.1"},
                 Case{33.333332f, "33.333332"}, Case{79.99999f, "79.99999"}, Case{1e-7f, "0.0000001"}}) {
    ActualPlayerModel m;
    m.soundVolume = c.volume;
    std::string json = m.ToJson();
    // The comma is part of the searched text, so extra digits after the expected ones would make
    // the search fail.
    EXPECT_NE(json.find(std::string("\"soundVolume\":") + c.text + ","), std::string::npos) << json;
    std::string error;
    // Exact equality on purpose: the short text must lose nothing on the way back.
    EXPECT_EQ(ActualPlayerModel::FromJson(json, error)->soundVolume, c.volume);
  }

  // The literal is split after \xA7 because a hex escape takes every hex digit that follows, and
  // the "a" of "ais" would be one.
  const std::string tricky =
      "Fr\"an\\\xC3\xA7"
      "ais\n\t/\x01 \xE4\xB8\xAD\xE6\x96\x87";
  Build(kPlayerScene);
  Live().language = tricky;
  References::player->SaveUpdates();
  std::string file = ReadData("PlayerFile.json");
  // Quote, backslash, newline, tab and the control byte are escaped, while the slash and the UTF-8
  // bytes stay as they are.
  EXPECT_NE(file.find(R"("language":"Fr\"an\\)"
                      "\xC3\xA7"
                      R"(ais\n\t/\u0001 )"),
            std::string::npos)
      << file;
  // A byte order mark is accepted when reading but must not be written.
  EXPECT_NE(file.substr(0, 3), "\xEF\xBB\xBF");
  auto back = ActualPlayerModel::ReadFromFile();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->language, tricky);
}

TEST_F(ProgressFile, ABadFileIsKeptAsideAndTheGameStartsWithNewProgress) {
  // Three kinds of damage: text that is no JSON, valid JSON that is not an object, and values or
  // nesting beyond the limits. The two strings with a NUL need their lengths given, as a plain
  // literal would end at that byte. With 21, the second keeps a complete 18-byte object, the NUL
  // and two bytes more.
  const std::string bad[] = {"",
                             R"({"maxLevel":23,"currentLe)",
                             std::string("\x00\xFF\xFE\x01garbage", 11),
                             "[1,2,3]",
                             "null",
                             R"({"currentLevel":1e309})",
                             std::string("{\"currentLevel\":3}\0{\"x\":1}", 21),
                             std::string(300, '[') + std::string(300, ']')};
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    ResetGameStatics();
    // Kept files are numbered upwards, so the one from the previous pass must go for this pass to
    // get number 1 again.
    vw::Files::Remove(DataFile("PlayerFile.json.corrupt-1"));
    WriteData("PlayerFile.json", text);
    auto objects = Build(kPlayerScene);
    ASSERT_TRUE(References::player);
    EXPECT_EQ(Live().currentLevel, 0);
    EXPECT_EQ(ReadData("PlayerFile.json"), kNewRecord);
    EXPECT_EQ(ReadData("PlayerFile.json.corrupt-1"), text);
    vw::Destroy(objects[0]);
    Frame();
  }
  // A second bad file does not overwrite the first one kept.
  ResetGameStatics();
  // The loop removes corrupt-1 only at the start of a pass, so the last one is still there and
  // this file has to take number 2.
  WriteData("PlayerFile.json", "{");
  Build(kPlayerScene);
  EXPECT_EQ(ReadData("PlayerFile.json.corrupt-2"), "{");
  EXPECT_EQ(ReadData("PlayerFile.json"), kNewRecord);
}

TEST_F(ProgressFile, AnInterruptedSaveLeavesThePreviousFile) {
  const std::string before =
      R"({"maxLevel":23,"currentLevel":4,"lastLevelPlayed":4,"language":null,"soundVolume":100.0,"isSound":true})";
  WriteData("PlayerFile.json", before);
  Build(kPlayerScene);
  Live().currentLevel = 9;
  // Nothing here clears the flag, yet the second save below must succeed, so it has to fail one
  // write only.
  vw::Files::failBeforeRenameForTest = true;
  References::player->SaveUpdates();
  EXPECT_EQ(ReadData("PlayerFile.json"), before);
  EXPECT_EQ(CountLog(vw::LogLevel::Error,
                     "cannot save progress to " + DataFile("PlayerFile.json") + "; the previous file stays"),
            1);
  // The disk must still say 4 while the live record already holds 9.
  auto m = ActualPlayerModel::ReadFromFile();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->currentLevel, 4);
  // The failed save must not cost the player the change: it is still in memory and reaches the
  // file this time.
  References::player->SaveUpdates();
  EXPECT_EQ(ActualPlayerModel::ReadFromFile()->currentLevel, 9);
}

}  // namespace
}  // namespace gametest
