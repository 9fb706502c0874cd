// A run recorded with --record replays to the very same state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The data directory takes its name from the dump's stem, so a.json runs on data-a and b.json on
// data-b and neither run sees what the other saved. The result is the raw status of std::system,
// where 0 means success.
int RunLevel0(const fs::path& dir, const std::string& script, const std::string& extra,
              const fs::path& dump) {
  std::ostringstream cmd;
  cmd << '"' << VW_EXE_PATH << "\" --headless --level 0 --frames 900 --input \"" << script
      << "\" --data-dir \"" << (dir / ("data-" + dump.stem().string())).string() << "\" --dump 900:\""
      << dump.string() << "\" " << extra << " > /dev/null 2>&1";
  return std::system(cmd.str().c_str());
}

TEST(Record, TheRecordingReplaysToTheSameDump) {
  fs::path dir = fs::temp_directory_path() / ("vwrecord" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Keys, a pad and a touch, so every kind of event goes through the recording.
  fs::path played = dir / "played.txt";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the executable reads it.
  std::ofstream(played)
      << std::string(ReadAll(fs::path(VW_CONTENT_DIR) / "solutions/Level0.txt")) +
             "700 pad add 0\n701 pad axis 0 leftStick/x -0.3333333\n720 touch tap 0 200.5 600.25\n"
             "730 click \u2022PlayGround/LevelScreen/PauseButton\n";
  fs::path recording = dir / "recording.txt";
  ASSERT_EQ(RunLevel0(dir, played.string(), "--record \"" + recording.string() + "\"", dir / "a.json"), 0);
  ASSERT_EQ(RunLevel0(dir, recording.string(), "", dir / "b.json"), 0);
  std::string script = ReadAll(recording);
  EXPECT_NE(script.find("# recorded: --level 0"), std::string::npos);
  EXPECT_NE(script.find("#! frames 900"), std::string::npos);
  // The value passes through a float, and nine significant digits are enough to read the same
  // float back.
  EXPECT_NE(script.find("701 pad axis 0 leftStick/x -0.333333313"), std::string::npos) << script;
  // The tap sent at frame 720 is recorded with its release one frame later.
  EXPECT_NE(script.find("721 touch up 0 200.5 600.25"), std::string::npos) << script;
  std::string a = ReadAll(dir / "a.json"), b = ReadAll(dir / "b.json");
  // Two missing dumps would both read as empty and compare equal.
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the replay of the recording differs from the recorded run";
  fs::remove_all(dir);
}

}  // namespace
