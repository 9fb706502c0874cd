// The girl on the movement test course, driven by runner input scripts.
#include <algorithm>
#include <cmath>

#include "CourseFixture.h"
#include "engine/animation/Animator.h"
#include "game/flow/PauseView.h"
#include "game/menus/LevelSelectorView.h"

namespace playertest {
namespace {

// Plays input scripts against the loaded course and checks how the girl's model, body and
// surroundings respond. A test loads the scene, usually puts her at a named spot, and plays a
// script; the per-frame callback copies passing states into locals, which are judged once the
// script is over. Static state such as the playing level is set before Load. Frame numbers in the
// callbacks are tied to the timing of the script being played, so changing a script means checking
// them again.
TEST_F(Course, WalkingRampsFromHalfToFullSpeed) {
  LevelSelectorView::thePlayingLevel = 2;
  Load();
  Frame(20);
  ASSERT_TRUE(model_->m_Grounded);
  int firstAcc = 0;
  float early = 0, late = 0;
  Play("walk.txt", 100, [&](int f) {
    // Keeps only the first value seen above 50. Expecting 51 means the ramp was caught one unit
    // past half, so a start at full speed or a coarser step would fail.
    if (!firstAcc && model_->acc > 50) firstAcc = model_->acc;
    if (f == 12) early = body_->Velocity().x;
    if (f == 90) late = body_->Velocity().x;
  });
  EXPECT_EQ(firstAcc, 51);
  EXPECT_EQ(model_->acc, 100);
  EXPECT_GT(early, 4.0f);
  EXPECT_LT(early, 8.0f);
  EXPECT_NEAR(late, 10.0f, 0.05f);
  EXPECT_TRUE(model_->m_FacingRight);
}

TEST_F(Course, AJumpInTheAirIsIgnoredAndAnUngroundedOneWaitsForGround) {
  Load();
  Frame(20);
  girl_->transform->SetPosition({20, 6, 0});
  // Clearing the velocity makes the fall start from rest, whatever she was doing before the move.
  body_->SetVelocity({0, 0});
  Play("air_jump.txt", 30);
  EXPECT_EQ(move_->PressedJump, 0) << "pressed while falling";
  Frame(30);
  ASSERT_TRUE(model_->m_Grounded);
  EXPECT_LT(body_->Velocity().y, 0.5f) << "no jump after landing";

  // A request accepted on ground whose physics step finds no ground stays pending.
  girl_->transform->SetPosition({20, 6, 0});
  body_->SetVelocity({0, 0});
  Frame(2);
  // The request below must be set while she is off the ground, or it would be performed at once
  // and prove nothing about waiting.
  ASSERT_FALSE(model_->m_Grounded);
  move_->PressedJump = 1;
  Frame(10);
  EXPECT_EQ(move_->PressedJump, 1);
  float rise = 0;
  // Stops as soon as the upward speed passes 5, so the jump is seen near its start; the 60 frames
  // bound the wait if it never comes.
  for (int i = 0; i < 60 && rise <= 5; ++i) {
    Frame();
    rise = std::max(rise, body_->Velocity().y);
  }
  EXPECT_EQ(move_->PressedJump, 0);
  EXPECT_GT(rise, 5.0f) << "the jump is performed once grounded";
}

TEST_F(Course, ALadderNeedsTheHandAndIsLeftBySidewaysInput) {
  Load();
  PlaceAt("Spot Ladder");
  bool attachedBeforeUp = false, attached = false;
  float climbed = 0;
  int leftAt = 0;
  Play("ladder.txt", 150, [&](int f) {
    if (f < 40) attachedBeforeUp |= model_->isLadderAttached;
    // A sample from the middle of the climb. Gravity has to be off here and back at 3 once she has
    // left, or she would sink on the ladder or float after it.
    if (f == 95) {
      attached = model_->isLadderAttached;
      climbed = Y();
      EXPECT_FLOAT_EQ(body_->GravityScale(), 0);
      EXPECT_NEAR(X(), 100, 0.1f) << "centred on the ladder";
    }
    // Holds the first frame off the ladder. Starting after frame 100 keeps the time before the
    // climb, when she is also unattached, from being taken for leaving.
    if (f > 100 && !leftAt && !model_->isLadderAttached) leftAt = f;
  });
  EXPECT_FALSE(attachedBeforeUp) << "walking in from below without climbing input";
  EXPECT_TRUE(attached);
  EXPECT_GT(climbed, 2.0f);
  // 0.3 s of sideways input is 15 physics steps, 18 frames.
  EXPECT_GE(leftAt, 116);
  // The steps and frames above work out at 50 and 60 a second, which don't line up one to one, so
  // a span of six frames is accepted.
  EXPECT_LE(leftAt, 121);
  EXPECT_FLOAT_EQ(body_->GravityScale(), 3);
  EXPECT_TRUE(model_->dontAttachToLadder);
}

TEST_F(Course, WithoutTheHandTheLadderIsNotTaken) {
  Load();
  PlaceAt("Spot Ladder");
  girl_->transform->Find("Hand")->gameObject->SetActive(false);
  bool attached = false;
  // Ends at frame 95, where the same script has her attached when the hand is active, so the hand
  // is the only difference.
  Play("ladder.txt", 95, [&](int) { attached |= model_->isLadderAttached; });
  EXPECT_FALSE(attached);
}

TEST_F(Course, PushingLightensTheBoxAndStepppingOffRestoresIt) {
  Load();
  PlaceAt("Spot Box");
  auto* box = BodyOf("Box Heavy");
  float startX = box->Position().x;
  float pushedMass = 0;
  bool pushing = false;
  Play("push.txt", 140, [&](int f) {
    // Frame 79 lies within the push. By frame 140 she has let go, so the mass of 10 has to be read
    // here, before it returns to 500.
    if (f == 79) pushedMass = box->Mass(), pushing = model_->isPushing;
  });
  EXPECT_TRUE(pushing);
  EXPECT_FLOAT_EQ(pushedMass, 10);
  EXPECT_GT(box->Position().x, startX + 1);
  EXPECT_FALSE(model_->isPushing);
  EXPECT_FLOAT_EQ(box->Mass(), 500);
}

TEST_F(Course, ALightBoxStaysLightAfterThePush) {
  Load();
  PlaceAt("Spot Box Light");
  auto* box = BodyOf("Box Light");
  float pushedMass = 0;
  Play("push.txt", 140, [&](int f) {
    if (f == 79) pushedMass = box->Mass();
  });
  // The 10 given to a pushed heavy box must not be applied here: it would make a box of 4 heavier
  // to push.
  EXPECT_FLOAT_EQ(pushedMass, 4);
  EXPECT_FLOAT_EQ(box->Mass(), 4);
}

TEST_F(Course, APullDrivesTheBoxAtHalfSpeed) {
  Load();
  PlaceAt("Spot Box");
  auto* box = BodyOf("Box Heavy");
  bool pulling = false;
  float girlV = 0, boxV = 0, boxX0 = 0;
  Play("pull.txt", 190, [&](int f) {
    // The start is taken at frame 75 rather than at loading, so the distance checked at the end
    // covers only the later part of the script.
    if (f == 75) boxX0 = box->Position().x;
    if (f == 180) pulling = model_->isPulling, girlV = body_->Velocity().x, boxV = box->Velocity().x;
  });
  EXPECT_TRUE(pulling);
  EXPECT_TRUE(model_->m_FacingRight) << "a pull never turns the girl";
  // Half the full walking speed of 10, and negative because she backs away to the left while still
  // facing right.
  EXPECT_NEAR(girlV, -5.0f, 0.3f);
  EXPECT_NEAR(boxV, girlV, 0.5f);
  EXPECT_LT(box->Position().x, boxX0 - 3);
}

// What a ledge script showed, with 0 meaning not seen yet. The callbacks fill a field only while
// it is 0, so it keeps the first sighting; grabbedAt is a frame number, the other two are readings
// of hangingCNT.
struct LedgeRun {
  int grabbedAt = 0;
  int cntAtClimb = 0;
  int cntAtDrop = 0;
};

TEST_F(Course, ALedgeIsClimbedOnTheEleventhFrameWithUp) {
  Load();
  PlaceAt("Spot Ledge");
  LedgeRun r;
  Play("ledge_climb.txt", 140, [&](int f) {
    if (!r.grabbedAt && model_->goToHigh) r.grabbedAt = f;
    if (!r.cntAtClimb && model_->goTo) r.cntAtClimb = move_->hangingCNT;
  });
  ASSERT_GT(r.grabbedAt, 0);
  // The counter is read on the first frame that shows goTo, so this pins the delay before a climb;
  // a drop needs only 6.
  EXPECT_EQ(r.cntAtClimb, 11);
  EXPECT_FALSE(model_->goTo) << "the climb ends";
  EXPECT_NEAR(X(), 170.3f, 0.7f);
  EXPECT_NEAR(Y(), 5, 0.3f) << "standing on the wall";
  // Only a Dynamic body answers to gravity and forces, so a climb that ended in another type would
  // leave her stuck in place.
  EXPECT_EQ(body_->BodyType(), vw::RigidbodyType2D::Dynamic);
  EXPECT_FALSE(model_->isHanging);
}

TEST_F(Course, ALedgeIsDroppedOnTheSixthFrameWithDown) {
  Load();
  PlaceAt("Spot Ledge");
  LedgeRun r;
  float hangY = 0;
  Play("ledge_drop.txt", 100, [&](int f) {
    if (!r.grabbedAt && model_->goToHigh) r.grabbedAt = f;
    // Two frames after the grab she has been moved to her hanging place. With the ledge at 5.2 and
    // her origin 3.4 below it, that is a height of 1.8.
    if (r.grabbedAt && f == r.grabbedAt + 2) hangY = Y();
    if (!r.cntAtDrop && model_->isDropping) r.cntAtDrop = move_->hangingCNT;
  });
  ASSERT_GT(r.grabbedAt, 0);
  EXPECT_NEAR(hangY, 5.2f - 3.4f, 0.3f);
  EXPECT_EQ(r.cntAtDrop, 6);
  EXPECT_FALSE(model_->isDropping) << "landed again";
  EXPECT_LT(Y(), 0.5f);
}

TEST_F(Course, ALedgeFacedAwayFromIsNotGrabbed) {
  Load();
  PlaceAt("Spot Ledge");
  bool grabbed = false, jumped = false;
  Play("ledge_away.txt", 110, [&](int) {
    grabbed |= model_->goToHigh;
    // Shows that she did leave the ground; without a jump, the missing grab would say nothing
    // about facing.
    jumped |= Y() > 1.5f;
  });
  EXPECT_TRUE(jumped);
  EXPECT_FALSE(model_->m_FacingRight);
  EXPECT_FALSE(grabbed);
}

TEST_F(Course, TwoHazardsInOneStepKillOnce) {
  LevelSelectorView::thePlayingLevel = 3;
  Load();
  PlaceAt("Spot Spikes");
  Play("hazard.txt", 90);
  EXPECT_TRUE(PlayerModel::isDead);
  int deaths = 0;
  // rfind with position 0 matches only at the start of the line, and the result adds 0 or 1. The
  // log is counted because isDead looks the same after one death or two.
  for (auto& l : log_) deaths += l.rfind("the girl dies by", 0) == 0;
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(girl_->GetComponent<vw::Animator>()->GetBool("IsDead"));
  EXPECT_NEAR(body_->Velocity().x, 0, 0.3f);
}

TEST_F(Course, ADeadlyAreaInsideASafeZoneDoesNotKill) {
  Load();
  PlaceAt("Spot Safe");
  Play("hazard.txt", 90);
  EXPECT_FALSE(PlayerModel::isDead);
  // Being past the area rules out a pass in which she simply never reached it.
  EXPECT_GT(X(), 272) << "walked through";
}

TEST_F(Course, ACheckpointOnBuildIndexNineWritesSlotSeven) {
  Load(9);
  PlaceAt("Spot CheckPoint");
  Play("walk.txt", 60);
  EXPECT_TRUE(References::reachedCheckPoint);
  // Build index 9 fills slot 7, two lower, so a change to that offset shows up here.
  EXPECT_FLOAT_EQ(References::x[7], 360);
  EXPECT_FLOAT_EQ(References::y[7], 2);
}

TEST_F(Course, TheLeverIsWorkedWithTheActionHeld) {
  Load();
  PlaceAt("Spot Lever");
  bool attached = false, working = false;
  Play("lever.txt", 50, [&](int f) {
    if (f == 48) {
      attached = model_->isLeverAttached;
      working = girl_->GetComponent<vw::Animator>()->GetBool("IsPushingLever");
    }
  });
  EXPECT_TRUE(attached);
  EXPECT_TRUE(working);
}

TEST_F(Course, OnLevelOneTheGirlNeverTurns) {
  // On level 1 she must keep facing right under the script that leaves her facing left in the
  // ledge test.
  LevelSelectorView::thePlayingLevel = 1;
  Load();
  Frame(20);
  Play("ledge_away.txt", 70);
  EXPECT_TRUE(model_->m_FacingRight);
}

TEST_F(Course, TheGamepadWalksAndJumps) {
  Load();
  Frame(20);
  float top = 0;
  // The peak is kept because she may be back on the ground when the script ends.
  Play("pad.txt", 100, [&](int) { top = std::max(top, Y()); });
  EXPECT_GT(X(), 5);
  EXPECT_GT(top, 1.5f);
}

TEST_F(Course, ASlideCarriesTheGirlDownTheSlopeUntilItsEnd) {
  Load();
  PlaceAt("Spot Slide");
  auto* anim = girl_->GetComponent<vw::Animator>();
  int startedAt = 0, endedAt = 0;
  float startY = 0, coastV = 0;
  bool coasting = false;
  Play("slide.txt", 150, [&](int f) {
    if (!startedAt && model_->isSliding) startedAt = f, startY = Y();
    // Takes the first frame after the start on which the slide is off; a later slide would not
    // overwrite it.
    if (startedAt && !endedAt && !model_->isSliding) endedAt = f;
    if (f == 60) coasting = model_->isSliding && anim->GetBool("IsSliding"), coastV = body_->Velocity().x;
  });
  ASSERT_GT(startedAt, 0);
  EXPECT_GT(startY, 3.5f) << "the slide starts at the top";
  EXPECT_TRUE(coasting) << "still sliding after the key is let go";
  EXPECT_GT(coastV, 5.0f) << "the slide drives her without input";
  ASSERT_GT(endedAt, startedAt);
  EXPECT_FALSE(anim->GetBool("IsSliding"));
  EXPECT_TRUE(model_->m_FacingRight);
  EXPECT_GT(X(), 138) << "reached the end area";
  EXPECT_LT(Y(), 0.5f) << "at the foot of the slope";
}

TEST_F(Course, CancelOpensAndClosesThePauseAndTimeStandsStill) {
  Load();
  Frame(20);
  auto* pause = vw::GameObject::Find("Pause Menu");
  ASSERT_NE(pause, nullptr);
  vw::GameObject* screen = pause->GetComponent<PauseView>()->screen.Get();
  ASSERT_NE(screen, nullptr);
  float x0 = X();
  bool openPaused = false, openShown = false;
  float openScale = 1, pausedX = 0;
  Play("pause.txt", 80, [&](int f) {
    // Frame 8 falls between the two cancels and frame 45 is still inside the pause. Play counts
    // frames rather than game time, so the script runs on at time scale 0 and its second cancel is
    // still read.
    if (f == 8)
      openPaused = References::paused, openScale = vw::Time::timeScale, openShown = screen->ActiveSelf();
    if (f == 45) pausedX = X();
  });
  EXPECT_TRUE(openPaused);
  EXPECT_FLOAT_EQ(openScale, 0);
  EXPECT_TRUE(openShown);
  EXPECT_NEAR(pausedX, x0, 0.01f) << "walking input does nothing while paused";
  EXPECT_FALSE(References::paused);
  EXPECT_FLOAT_EQ(vw::Time::timeScale, 1);
  EXPECT_FALSE(screen->ActiveSelf());
  Play("walk.txt", 30);
  EXPECT_GT(X(), x0 + 1) << "walks again once closed";
}

// The lift shuttles right; its ledge is the wall ledge's twin.
TEST_F(Course, AHangingGirlFollowsAMovingLedge) {
  Load();
  PlaceAt("Spot Platform");
  auto* ledge = vw::GameObject::Find("Lift Ledge");
  ASSERT_NE(ledge, nullptr);
  int grabbedAt = 0;
  float ledgeX0 = 0, worst = 0;
  Play("platform_hang.txt", 200, [&](int f) {
    if (!grabbedAt && model_->goToHigh) grabbedAt = f, ledgeX0 = ledge->transform->Position().x;
    // The first three frames after the grab are skipped so that moving into place doesn't count as
    // drift. She should hang at (-0.5, -3.4) from the ledge: an offset of (-0.52, -3.39) gives a
    // worst error of 0.02.
    if (grabbedAt && f > grabbedAt + 3 && model_->goToHigh) {
      vw::Vec3 d = girl_->transform->Position() - ledge->transform->Position();
      worst = std::max({worst, std::abs(d.x + 0.5f), std::abs(d.y + 3.4f)});
    }
  });
  ASSERT_GT(grabbedAt, 0);
  EXPECT_TRUE(model_->goToHigh) << "still hanging";
  // A ledge that stood still would keep the error small without her following anything.
  EXPECT_GT(ledge->transform->Position().x - ledgeX0, 1.0f) << "the ledge moved";
  EXPECT_LT(worst, 0.05f);
}

TEST_F(Course, AClimbOntoALedgeOfTheRiddenPlatformArrivesInItsOwnCoordinates) {
  Load();
  PlaceAt("Spot Platform");
  auto* lift = vw::GameObject::Find("Lift platform");
  auto* ledge = vw::GameObject::Find("Lift Ledge");
  ASSERT_NE(ledge, nullptr);
  // Riders are seated by the platform's own area in the levels; here the test seats her.
  girl_->transform->SetParent(lift->transform, true);
  int finishedAt = 0;
  bool climbing = false;
  float arrival = 0, liftX = 0, girlX = 0;
  Play("ledge_climb.txt", 200, [&](int f) {
    climbing |= model_->goTo;
    // goTo is also false before the climb, so the end counts only once climbing has been seen. The
    // distance uses local positions, which the lift's own motion doesn't change.
    if (climbing && !finishedAt && !model_->goTo) {
      finishedAt = f;
      arrival =
          vw::Vec2::Distance(girl_->transform->LocalPosition().XY(), ledge->transform->LocalPosition().XY());
      liftX = lift->transform->Position().x, girlX = X();
    }
  });
  ASSERT_GT(finishedAt, 0);
  EXPECT_LE(arrival, 0.5f);
  // The climb ends within 0.5 of the ledge. A value of 0.48 passes, while 0.3 would mean it ran on
  // after coming within reach.
  EXPECT_GT(arrival, 0.45f) << "finished on the first frame within reach";
  EXPECT_EQ(girl_->transform->Parent(), lift->transform);
  EXPECT_NEAR(girl_->transform->LocalPosition().y, 2.5f, 0.3f) << "standing on the lift";
  EXPECT_FALSE(model_->isHanging);
  EXPECT_EQ(body_->BodyType(), vw::RigidbodyType2D::Dynamic);
  // Compares shifts since the climb ended: if the lift has gone 2 further, she must have gone 2 as
  // well, within 0.3. The last check makes sure the lift did move.
  EXPECT_NEAR(X() - girlX, lift->transform->Position().x - liftX, 0.3f) << "rides along";
  EXPECT_NE(lift->transform->Position().x, liftX);
}

}  // namespace
}  // namespace playertest
