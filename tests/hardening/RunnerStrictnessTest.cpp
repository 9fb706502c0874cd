// The runner refuses bad arguments and scripts with a message, and fails a run whose outputs
// were not all written.
#include "ExeFixture.h"
#include "app/InputScript.h"

namespace hardening {
namespace {

using RunnerStrictness = ExeTest;

TEST_F(RunnerStrictness, BadArgumentsExitWithStatusTwo) {
  // Each entry is a single option with a value that must be refused: text after a number, a sign
  // or fraction where it does not belong, values out of range, or an empty part. The last seed is
  // 2^64, one more than the largest unsigned 64-bit number.
  const char* cases[] = {
      "--frames 10abc",     "--frames 1e3",
      "--frames -1",        "--frames 99999999999999999999",
      "--level 1.9",        "--level -1",
      "--level 2147483646", "--dt 0.5abc",
      "--dt nan",           "--dt 0",
      "--dt 1e300",         "--size 100x100x100",
      "--size 8x8",         "--size x100",
      "--seed -1",          "--seed 18446744073709551616",
      "--scene ''",         "--dump 0:out.json",
      "--dump 5x:out.json", "--screenshot :shot.png",
      "--drawing opengl",   "--drawing ''",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    // Run is called directly because RunScene would add its own --scene and --data-dir. The
    // command goes through the shell, so '' reaches the program as an empty argument. A run that
    // accepted the value and went on past 60 seconds would give 124, not 2.
    EXPECT_EQ(Run(std::string("--headless ") + args), 2) << Read("out.txt");
    EXPECT_EQ(CountOutput("bad value for"), 1) << Read("out.txt");
  }
  // The counterpart: 2^64 - 1 is still a valid seed, so the limit must not be one too low.
  EXPECT_EQ(
      Run("--headless --level 0 --frames 1 --seed 18446744073709551615 --data-dir '" + Path("data") + "'"), 0)
      << Read("out.txt");
}

TEST_F(RunnerStrictness, OutputsThatWereNeverWrittenFailTheRun) {
  // Three frames, and a log in the test folder where the messages are looked for.
  const std::string base = "--frames 3 --log '" + Path("run.log") + "' ";
  struct Case {
    std::string args, message;
  };
  // Two outputs are due on frames the run does not reach, which can be known only when it ends.
  // The other two are due in time, but their folder is never created. All must give status 3,
  // apart from the 2 for bad arguments.
  const Case cases[] = {
      {"--dump 4:" + Path("late.json"), "was never written: the run ended after frame 3"},
      {"--screenshot 9:" + Path("late.png"), "was never written: the run ended after frame 3"},
      {"--dump 2:" + Path("missing/d.json"), "cannot write the dump"},
      {"--screenshot 2:" + Path("missing/s.png"), "cannot write the screenshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(RunScene("Sample", base + c.args), 3) << Read("out.txt");
    EXPECT_NE(Read("run.log").find(c.message), std::string::npos) << Read("run.log");
  }
  // With the log itself impossible to open, the message has to be found in the captured console
  // output instead.
  EXPECT_EQ(RunScene("Sample", "--frames 3 --log '" + Path("missing/run.log") + "'"), 3);
  EXPECT_EQ(CountOutput("cannot open the log file"), 1);
  // Frame 3 of a three-frame run is its last and still counts, so this dump is written and the
  // status is 0.
  EXPECT_EQ(RunScene("Sample", base + "--dump 3:" + Path("ok.json")), 0) << Read("out.txt");
}

TEST_F(RunnerStrictness, ScriptInputFilesMustBeRegularAndSmall) {
  ASSERT_EQ(::mkfifo(Path("fifo.txt").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", Path("zero.txt"));
  // "data" is the folder that SetUp makes.
  for (const char* name : {"fifo.txt", "zero.txt", "data"}) {
    SCOPED_TRACE(name);
    // Twenty seconds are plenty for a refusal. A run that blocked on the FIFO or read the device
    // without end would be stopped with 124 and fail here.
    EXPECT_EQ(RunScene("Sample", "--frames 2 --input '" + Path(name) + "'", 20), 2) << Read("out.txt");
    EXPECT_EQ(CountOutput("not a regular file"), 1) << Read("out.txt");
  }
}

// Each line on its own, as the first line of a script.
TEST(InputScriptStrictness, RejectsBadLinesAndValuesNearTheLimits) {
  // 9223372036854775807 is the largest signed 64-bit number, so adding even one frame to it would
  // overflow. The texts with several lines first add a pad, so that the fault lies in the last
  // line: an unknown button or axis, a value out of range, or a pad already removed.
  const char* bad[] = {
      "1 key down notAKey",
      "1 key tap Space",
      "9223372036854775807 key tap a",
      "1 key hold a 9223372036854775807",
      "+9223372036854775807 key down a",
      "1000000000 key tap a",
      "1 key hold a 0",
      "1 key hold a -5",
      "1 mouse click nan 10",
      "1 mouse move 10 inf",
      "1000000000 mouse click 1 1",
      "1 touch down -1 5 5",
      "1 touch tap 0 1e50 5",
      "1 pad down 0 buttonSouth",
      "1 pad add -1",
      "1 pad add 0\n2 pad down 0 buttonUp",
      "1 pad add 0\n2 pad axis 0 leftStick/z 0.5",
      "1 pad add 0\n2 pad axis 0 leftStick/x nan",
      "1 pad add 0\n2 pad axis 0 leftStick/x 2",
      "1 pad add 0\n2 pad remove 0\n3 pad tap 0 buttonSouth",
      "1 resize 0 100",
      "1 resize -5 100",
      "1 resize nan 100",
      "1 resize 100 100000",
      "1 command teleport Somewhere",
      "1 command",
      "1 frobnicate",
      "01x key tap a",
  };
  for (const char* text : bad) {
    // A fresh script for each text, so pads added by one cannot make a later one valid.
    vw::InputScript s;
    std::string error;
    EXPECT_FALSE(s.Parse(text, error)) << text;
    EXPECT_EQ(error.rfind("line ", 0), 0u) << text << " -> " << error;
  }
  vw::InputScript ok;
  std::string error;
  // Lines need not be in frame order: frame 1 follows 999999998 here. The pad is added before it
  // is used, as the cases above demand.
  ASSERT_TRUE(
      ok.Parse("999999998 key tap a\n+1 mouse click 0 0\n1 pad add 3\n2 pad hold 3 dpad/up 5\n"
               "3 resize 640 360\n4 command click Canvas/Play\n",
               error))
      << error;
  // Two more than the largest frame number written in the script, so the later events that a tap
  // or click brings are counted too.
  EXPECT_EQ(ok.LastFrame(), 1000000000);
  EXPECT_EQ(ok.EventsAt(4)[0].text, "Canvas/Play");
}

}  // namespace
}  // namespace hardening
