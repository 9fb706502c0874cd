// Drives the real executable, as players and CI do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/InputScript.h"
#include "engine/core/Files.h"

namespace {

// The process id in the directory name keeps two test processes running at once from writing over
// each other's files. Creating a directory that already exists is not an error, so calls can
// repeat.
std::string Temp(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("vwrun-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// The command goes through the shell, which does the redirection and splits the arguments at
// spaces; a path containing a space would arrive as two arguments.
int RunGame(const std::string& args) {
  std::string cmd = std::string(VW_EXE_PATH) + " " + args + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  // std::system gives a wait status, not an exit code. WEXITSTATUS has meaning only after a normal
  // exit, so any other ending becomes -1, which no expected code equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const std::string& path) {
  std::string s;
  vw::Files::ReadText(path, s);
  return s;
}

TEST(Runner, SameArgumentsGiveByteIdenticalDumps) {
  std::string a = Temp("a.json"), b = Temp("b.json"), script = Temp("script.txt");
  vw::Files::WriteTextAtomic(script, "# a key held for a while\n5 key hold space 20\n+30 focus lost\n");
  std::string args =
      "--headless --scene Sample --frames 90 --seed 7 --input " + script + " --data-dir " + Temp("data");
  // The first run also dumps at frame 45 and the second does not, so the comparison shows too that
  // taking a dump leaves the later frames unchanged.
  ASSERT_EQ(RunGame(args + " --dump 90:" + a + " --dump 45:" + a + ".45"), 0);
  ASSERT_EQ(RunGame(args + " --dump 90:" + b), 0);
  std::string first = Read(a);
  // Two empty texts would compare equal as well, so the first must be shown to hold something.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, Read(b));
  // Frame 45 must differ from frame 90; otherwise equal dumps could come from output that does not
  // follow the game at all.
  EXPECT_NE(first, Read(a + ".45"));
  EXPECT_NE(first.find("\"legs\""), std::string::npos);
}

// Status 2 is for a scene or script that cannot be used, status 1 for an unknown option.
TEST(Runner, ABadSceneOrScriptExitsWithStatusTwo) {
  std::string script = Temp("bad-script.txt");
  vw::Files::WriteTextAtomic(script, "10 key press space\n");
  EXPECT_EQ(RunGame("--headless --scene NoSuchScene --frames 2"), 2);
  EXPECT_EQ(RunGame("--headless --scene Sample --frames 2 --input " + script), 2);
  EXPECT_EQ(RunGame("--headless --frobnicate"), 1);
}

TEST(InputScript, ParsesEveryEventKindAndRejectsBadLines) {
  vw::InputScript s;
  std::string error;
  ASSERT_TRUE(
      s.Parse("1 key tap a\n2 pad add 0\n+1 pad hold 0 buttonSouth 3\n4 pad axis 0 leftStick/x -0.5\n"
              "5 mouse click 10 20\n6 touch down 1 5 6\n7 click Canvas/Play\n8 quit\n",
              error))
      << error;
  ASSERT_EQ(s.EventsAt(1).size(), 1u);
  // Short forms expand into later events: the tap at 1 releases at 2, "+1" counts from the line
  // before (2 + 1 = 3), and a hold of 3 frames from there releases at 6.
  EXPECT_EQ(s.EventsAt(2).size(), 2u);  // key up from the tap, pad added
  EXPECT_EQ(s.EventsAt(3)[0].control, "buttonSouth");
  EXPECT_EQ(s.EventsAt(6).size(), 3u);  // pad release after 3 frames, mouse up, touch down
  EXPECT_FLOAT_EQ(s.EventsAt(4)[0].value, -0.5f);
  EXPECT_EQ(s.EventsAt(7)[0].text, "Canvas/Play");
  for (const char* bad :
       {"x key down a", "3 key smash a", "3 pad axis 0 leftStick/x", "3 teleport", "0 quit"}) {
    vw::InputScript t;
    EXPECT_FALSE(t.Parse(bad, error)) << bad;
    EXPECT_NE(error.find("line 1"), std::string::npos);
  }
}

}  // namespace
