// How the girl feels to steer on the course: walls are never climbed, a ladder's top is stepped off,
// a pull holds as long as it is held, and every jump at a ledge within reach grabs it.
#include <algorithm>
#include <string>

#include "CourseFixture.h"

namespace playertest {
namespace {

struct WallCase {
  const char* spot;  // where she starts, left of the wall
  float face;        // the wall's left face
  float top;         // the wall's top
};

TEST_F(Course, RepeatedJumpsAgainstAWallNeverClimbIt) {
  // The short wall can't be jumped; the boundary and a heavy box stand in for every other face
  // she can press into.
  const WallCase walls[] = {
      {"Spot Short Wall", 430, 3.6f}, {"Spot Box", 203.5f, 3.6f}, {"Spot East End", 560, 22}};
  for (const WallCase& w : walls) {
    SCOPED_TRACE(w.spot);
    Load();
    PlaceAt(w.spot);
    float groundY = Y(), highest = Y();
    bool onTop = false;
    Play("wall_jumps.txt", 400, [&](int) {
      highest = std::max(highest, Y());
      onTop |= X() > w.face && Y() > groundY + 1;
    });
    EXPECT_FALSE(onTop);
    EXPECT_LT(highest - groundY, 3.0f) << "never higher than one jump";
    EXPECT_GT(highest - groundY, 1.5f) << "the jumps did happen";
  }
}

TEST_F(Course, HoldingUpAtALaddersTopStepsOntoTheFloor) {
  Load();
  PlaceAt("Spot Ladder");
  bool reachedTop = false, droppedBack = false;
  int attaches = 0;
  bool wasAttached = false;
  Play("ladder_top.txt", 440, [&](int) {
    if (model_->isLadderAttached && !wasAttached) ++attaches;
    wasAttached = model_->isLadderAttached;
    if (Y() > 9) reachedTop = true;
    if (reachedTop && Y() < 8.5f) droppedBack = true;
  });
  EXPECT_TRUE(reachedTop);
  EXPECT_FALSE(droppedBack) << "no drop and regrab at the top";
  EXPECT_EQ(attaches, 1);
  EXPECT_FALSE(model_->isLadderAttached);
  EXPECT_TRUE(model_->m_Grounded);
  EXPECT_NEAR(Y(), 12.05f, 0.1f) << "standing on the floor above";
  EXPECT_GT(X(), 101.5f);
  EXPECT_FLOAT_EQ(body_->GravityScale(), 3);
}

TEST_F(Course, ALongPullHoldsTheBoxAtItsDistance) {
  Load();
  PlaceAt("Spot Box");
  auto* box = BodyOf("Box Heavy");
  float gap = 0, widest = 0;
  bool started = false, broke = false;
  Play("long_pull.txt", 320, [&](int f) {
    if (f == 90) {
      started = model_->isPulling;
      gap = box->Position().x - X();
    }
    if (f > 90 && f < 318) {
      broke |= !model_->isPulling;
      widest = std::max(widest, std::abs(box->Position().x - X() - gap));
    }
  });
  ASSERT_TRUE(started);
  EXPECT_FALSE(broke) << "the pull lasts while the action is held";
  EXPECT_LT(widest, 0.25f) << "the box keeps its distance instead of trailing";
  EXPECT_LT(X(), 190.0f) << "she walked a long way";
}

TEST_F(Course, EveryJumpAtALedgeWithinReachGrabsIt) {
  // Standing starts at several distances from the face, and running starts that take off at
  // several distances: each one must end hanging.
  const float face = 470, half = 0.6f;
  struct Start {
    float gap;  // from her body's front to the face
    int run;    // frames of walking before the jump
  };
  std::vector<Start> starts;
  for (float gap : {0.02f, 0.1f, 0.25f, 0.5f, 0.8f, 1.2f, 1.8f})
    for (int run : {0, 1, 3, 6}) starts.push_back({gap, run});
  for (const Start& s : starts) {
    SCOPED_TRACE("gap " + std::to_string(s.gap) + " run " + std::to_string(s.run));
    Load();
    PlaceAt("Spot Ledge Sweep");
    girl_->transform->SetPosition({face - half - s.gap, Y(), 0});
    Frame(10);
    bool grabbed = false;
    std::string text = "1 key hold d 90\n" + std::to_string(1 + s.run) + " key tap space\n";
    PlayText(text, 90, [&](int) { grabbed |= model_->goToHigh; });
    EXPECT_TRUE(grabbed);
  }
}

}  // namespace
}  // namespace playertest
