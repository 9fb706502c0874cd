// The cart level through the real executable, on its restart run: the first cart carries the girl
// while she stands on its back pedal; the stone ball is harmless behind its gate, deadly on the
// hill, gone in the gap's shaft; it kills her, and the restart finds it back behind the gate.
#include "LevelRun.h"

namespace {

using namespace levelrun;

double X(const json& o) {
  return o["worldPosition"][0];
}

TEST(Level8Cart, CartCarriesHerAndTheBallKillsOnlyOnItsStretch) {
  LevelRun run("level8cart", 8, Solution("Level8Restart.txt"), 1930, {200, 250, 1330, 1530, 1700, 1930});
  ASSERT_TRUE(run.Ok()) << run.Command();
  auto dump = [&](int f) { return run.Dump(f); };

  // Riding: the pedal is pressed, the cart rolls forward and she keeps her place on its deck.
  json a = dump(200), b = dump(250);
  const json* pedal = FindComponent(*FindAtPath(b, "Cart Yard/ButtonForward"), "WagenButton");
  ASSERT_NE(pedal, nullptr);
  EXPECT_TRUE((*pedal)["activeButton"].get<bool>());
  double rolled = X(*FindAtPath(b, "Cart Yard")) - X(*FindAtPath(a, "Cart Yard"));
  EXPECT_GT(rolled, 2);
  EXPECT_NEAR(X(*FindAtPath(b, "•PlayGround/Girl")) - X(*FindAtPath(a, "•PlayGround/Girl")), rolled, 0.05);

  struct Stage {
    int frame;
    const char* tag;  // nullptr: the ball is gone
  } stages[] = {{1330, "Pushable"}, {1530, "Losing"}, {1700, nullptr}, {1930, "Pushable"}};
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.frame);
    json d = dump(s.frame);
    const json* ball = FindNamed(d, "Ball");
    if (!s.tag) {
      EXPECT_EQ(ball, nullptr);
      continue;
    }
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ((*ball)["tag"], s.tag);
  }
  json again = dump(1930);
  EXPECT_NEAR(X(*FindNamed(again, "Ball")), 135.2, 0.01) << "back behind its gate after the restart";
  EXPECT_NEAR(X(*FindAtPath(again, "•PlayGround/Girl")), 90, 0.01) << "at the kerb's checkpoint";

  std::string log = run.Log();
  EXPECT_NE(log.find("the girl dies by Ball"), std::string::npos) << log;
}

}  // namespace
