// The data folder through the real executable: the progress file read key by key, damaged and
// hostile files, the settings file, the single-instance lock and failed saves.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <optional>

#include "ExeFixture.h"

namespace hardening {
namespace {

using DataFolder = ExeTest;

constexpr const char* kNewRecord =
    R"({"maxLevel":23,"currentLevel":0,"lastLevelPlayed":0,"language":null,"soundVolume":100.0,"isSound":true})";

// The live progress record as the dump shows it.
vw::Json DumpedModel(const std::string& dumpText) {
  vw::Json dump = vw::Json::parse(dumpText);
  for (const vw::Json& o : dump["objects"])
    for (const vw::Json& c : o["components"])
      if (c["type"] == "PlayerController") return c["model"];
  return nullptr;
}

TEST_F(DataFolder, EachProgressKeyIsReadOnItsOwn) {
  struct Case {
    const char* file;
    int maxLevel, currentLevel, lastLevelPlayed;
    std::optional<std::string> language;
    float soundVolume;
    std::vector<std::string> warnedKeys;  // each named by exactly one warning
  };
  const Case cases[] = {
      {R"({"currentLevel":7.0})", 23, 7, 0, std::nullopt, 100, {}},
      {R"({"currentLevel":5,"isSound":1})", 23, 5, 0, std::nullopt, 100, {"isSound"}},
      {R"({"currentLevel":4000000000,"lastLevelPlayed":3})", 23, 0, 3, std::nullopt, 100, {"currentLevel"}},
      {R"({"currentLevel":23,"lastLevelPlayed":-4})",
       23,
       22,
       0,
       std::nullopt,
       100,
       {"currentLevel", "lastLevelPlayed"}},
      {R"({"currentLevel":"7","maxLevel":7.5,"lastLevelPlayed":2})",
       23,
       0,
       2,
       std::nullopt,
       100,
       {"currentLevel", "maxLevel"}},
      {R"({"maxLevel":18446744073709551615,"currentLevel":1})", 23, 1, 0, std::nullopt, 100, {"maxLevel"}},
      {R"({"language":5,"soundVolume":150,"currentLevel":2})",
       23,
       2,
       0,
       std::nullopt,
       100,
       {"language", "soundVolume"}},
      {R"({"language":"French","soundVolume":-3.5})", 23, 0, 0, "French", 0, {"soundVolume"}},
      {R"({"soundVolume":1e300,"currentLevel":22})", 23, 22, 0, std::nullopt, 100, {"soundVolume"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::remove_all(dir_ / "data");
    std::filesystem::create_directories(dir_ / "data");
    Write("data/PlayerFile.json", c.file);
    ASSERT_EQ(RunScene("Menus", "--frames 2 --dump 2:" + Path("dump.json")), 0) << Read("out.txt");
    vw::Json m = DumpedModel(Read("dump.json"));
    ASSERT_TRUE(m.is_object()) << Read("dump.json").substr(0, 200);
    EXPECT_EQ(m["maxLevel"], c.maxLevel);
    EXPECT_EQ(m["currentLevel"], c.currentLevel);
    EXPECT_EQ(m["lastLevelPlayed"], c.lastLevelPlayed);
    EXPECT_EQ(m["language"], c.language ? vw::Json(*c.language) : vw::Json(nullptr));
    EXPECT_EQ(m["soundVolume"].get<float>(), c.soundVolume);
    for (const char* key :
         {"maxLevel", "currentLevel", "lastLevelPlayed", "language", "soundVolume", "isSound"}) {
      bool warned = std::find(c.warnedKeys.begin(), c.warnedKeys.end(), key) != c.warnedKeys.end();
      EXPECT_EQ(CountOutput("PlayerFile.json: \"" + std::string(key) + "\""), warned ? 1 : 0) << key;
    }
    // Nothing was thrown away: the file stays as it was until the next save.
    EXPECT_EQ(Read("data/PlayerFile.json"), c.file);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data/PlayerFile.json.corrupt-1"));
  }
}

// Files that are not regular, or too large, are refused at once (no blocking read, no unbounded
// read) and kept aside; the game starts with new progress and default settings.
TEST_F(DataFolder, HostileFilesAreKeptAsideWithoutHanging) {
  for (const char* name : {"PlayerFile.json", "settings.json"}) {
    for (const char* kind : {"fifo", "zero", "folder", "huge"}) {
      SCOPED_TRACE(std::string(name) + " as " + kind);
      std::filesystem::remove_all(dir_ / "data");
      std::filesystem::create_directories(dir_ / "data");
      std::string file = Path(std::string("data/") + name);
      const std::string k = kind;
      if (k == "fifo") {
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
      } else if (k == "zero") {
        std::filesystem::create_symlink("/dev/zero", file);
      } else if (k == "folder") {
        std::filesystem::create_directories(file);
      } else {
        Write(std::string("data/") + name, "{\"a\":\"" + std::string(2 << 20, 'x') + "\"}");
      }
      ASSERT_EQ(RunScene("Menus", "--frames 2", 20), 0) << Read("out.txt");
      EXPECT_EQ(CountOutput(std::string(name) + ".corrupt-1"), 1) << Read("out.txt");
      EXPECT_EQ(Read("data/PlayerFile.json"), kNewRecord);
      EXPECT_TRUE(std::filesystem::exists(file + ".corrupt-1"));
    }
  }
}

TEST_F(DataFolder, ABadSettingsFileIsKeptAsideAndSettingsAreWrittenOnlyOnChange) {
  for (const char* bad : {"{\"showMobileInput\":", "[1,2]", "{\"fullscreen\":1e300,\"x\":1e309}"}) {
    SCOPED_TRACE(bad);
    std::filesystem::remove_all(dir_ / "data");
    std::filesystem::create_directories(dir_ / "data");
    Write("data/settings.json", bad);
    ASSERT_EQ(RunScene("Menus", "--frames 2"), 0) << Read("out.txt");
    EXPECT_EQ(Read("data/settings.json.corrupt-1"), bad);
    EXPECT_EQ(CountOutput("warning: " + Path("data/settings.json")), 1) << Read("out.txt");
  }
  // Nothing changed, so the file is not rewritten (its odd spacing survives).
  const std::string same = R"({ "showMobileInput" : 1, "keep": "me" })";
  Write("data/settings.json", same);
  ASSERT_EQ(RunScene("Menus", "--frames 2"), 0) << Read("out.txt");
  EXPECT_EQ(Read("data/settings.json"), same);
}

// Numbers that do not fit read as the fallback instead of converting out of range.
TEST_F(DataFolder, SettingsNumbersOutOfRangeReadAsTheFallback) {
  Write(
      "data/settings.json",
      R"({"huge":1e300,"big":1e10,"low":-1e300,"whole":7.0,"text":"x","max":18446744073709551615,"f":3.5})");
  vw::Files::SetDataFolder(Path("data"));
  for (const char* key : {"huge", "big", "low", "text", "max", "absent"})
    EXPECT_EQ(vw::Settings::GetInt(key, -9), -9) << key;
  EXPECT_EQ(vw::Settings::GetInt("whole"), 7);
  EXPECT_EQ(vw::Settings::GetInt("f"), 3);
  EXPECT_EQ(vw::Settings::GetFloat("huge", -9), -9);
  EXPECT_EQ(vw::Settings::GetFloat("big"), 1e10f);
  vw::Files::SetDataFolder(Path("elsewhere"));
}

TEST_F(DataFolder, ASecondInstanceRunsReadOnly) {
  // Hold the lock as a running game would; the second game writes nothing, not even a first record.
  int fd = ::open(Path("data/.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(RunScene("Menus", "--frames 2"), 0) << Read("out.txt");
  EXPECT_EQ(CountOutput("another Veilwood is using the data folder"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data/PlayerFile.json"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data/settings.json"));
  ::close(fd);
  // With the lock free, the first run's save happens as usual.
  ASSERT_EQ(RunScene("Menus", "--frames 2"), 0) << Read("out.txt");
  EXPECT_EQ(Read("data/PlayerFile.json"), kNewRecord);
  // Writes leave no temporary file behind.
  for (auto& e : std::filesystem::directory_iterator(dir_ / "data"))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(DataFolder, EverySaveFailingIsAFailedRun) {
  // A data folder inside a file cannot be written at all.
  Write("plain", "x");
  int status = Run("--headless --scene Menus --frames 2 --data-dir '" + Path("plain/data") + "'");
  EXPECT_EQ(status, 3) << Read("out.txt");
  EXPECT_EQ(CountOutput("no save into the data folder"), 1) << Read("out.txt");
}

}  // namespace
}  // namespace hardening
