// Ropes on the rope course: building, grabbing, climbing, swinging and letting go.
#include "RopeCourseFixture.h"

namespace ropetest {
namespace {

TEST_F(RopeCourse, JumpingAtARopeGrabsIt) {
  LoadRopes();
  GrabFrom("SpotClimb");
  LastRope* last = LastOf("ClimbRope");
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->connected);
  EXPECT_TRUE(hands_->alreadyConnected);
  std::printf("x %f y %f pos %d parent %s\n", X(), Y(), last->positionNumber,
              girl_->transform->Parent() ? girl_->transform->Parent()->gameObject->name.c_str() : "-");
}

}  // namespace
}  // namespace ropetest
