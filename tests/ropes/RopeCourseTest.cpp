// Ropes on the rope course: building, grabbing, climbing, swinging and letting go.
#include "RopeCourseFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/flow/GameView.h"
#include "game/ropes/MoveRope.h"

namespace ropetest {
namespace {

using vw::GameObject;
using vw::Transform;

// Compares the ropes built at load with their expected shape: link count, names, spacing, the
// joint for the girl, generated grab points and sprites.
TEST_F(RopeCourse, TheBuilderSpawnsLinksOneSpriteHeightApartFromTheirTemplates) {
  LoadRopes();
  struct Case {
    const char* rope;
    int links;
    const char* lastName;
  } cases[] = {{"ClimbRope", 6, "LastRope (5)"},
               {"AutoRope", 5, "AutoAssignLastRope (4)"},
               {"ShortRope", 1, "Link (0)"}};
  // Names count from 0, so six links end in "(5)". ShortRope has one link, which is first and last
  // at once: it keeps the name "Link (0)", yet must still carry LastRope.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rope);
    Transform* links = LinksOf(c.rope);
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(links->ChildCount(), c.links);
    EXPECT_EQ(links->GetChild(c.links - 1)->gameObject->name, c.lastName);
    EXPECT_NE(links->GetChild(c.links - 1)->gameObject->GetComponent<LastRope>(), nullptr);
    // Neighbours overlap by 0.01, and the tolerance of 0.001 is tight enough to notice if that
    // overlap were lost. A rope of one link has no neighbours and passes through the loop
    // unchecked.
    float height = links->GetChild(0)->gameObject->GetComponent<vw::SpriteRenderer>()->GetBounds().Size().y;
    for (int k = 1; k < c.links; ++k)
      EXPECT_NEAR(links->GetChild(k - 1)->Position().y - links->GetChild(k)->Position().y, height - 0.01f,
                  1e-3f);
    // The last hinge waits for the girl, switched off until she grabs.
    auto* hold = links->GetChild(c.links - 1)->gameObject->GetComponent<vw::HingeJoint2D>();
    EXPECT_EQ(hold->ConnectedBody(), body_);
    EXPECT_FALSE(hold->Enabled());
  }
  // Generated points run evenly from the top margin to the bottom one: (1.5 - 0.2) / 2 apart.
  Transform* link = LinksOf("AutoRope")->GetChild(2);
  // Three points leave two gaps of 0.65, centred on the link, which puts them at 0.65, 0 and
  // -0.65.
  ASSERT_EQ(link->ChildCount(), 3);
  float expected[] = {0.65f, 0, -0.65f};
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(link->GetChild(j)->LocalPosition().y, expected[j], 1e-4f);
  // Spawned links take the first link's look, not the template's.
  Transform* chain = LinksOf("ChainRope");
  EXPECT_EQ(chain->GetChild(3)->gameObject->GetComponent<vw::SpriteRenderer>()->sprite.path,
            chain->GetChild(0)->gameObject->GetComponent<vw::SpriteRenderer>()->sprite.path);
}

// The length is changed while she hangs on the rope, so the rebuild has to let her go as well: her
// hands must be free and her parent must no longer be a link. The links are looked up anew after
// the rebuild, since those found before it may be gone.
TEST_F(RopeCourse, AChangedLengthRebuildsTheRope) {
  LoadRopes();
  GrabFrom("SpotClimb");
  ASSERT_TRUE(LastOf("ClimbRope")->connected);
  LinksOf("ClimbRope")->GetChild(0)->gameObject->GetComponent<CreateRope>()->ropeSegments = 3;
  Frame(3);
  EXPECT_EQ(LinksOf("ClimbRope")->ChildCount(), 3);
  EXPECT_FALSE(hands_->alreadyConnected);
  EXPECT_EQ(girl_->transform->Parent()->gameObject->name, "\xE2\x80\xA2PlayGround");
}

TEST_F(RopeCourse, JumpingAtAClimbableRopeHangsHerOnItAndUpAndDownClimbWithinItsEnds) {
  LoadRopes();
  GrabFrom("SpotClimb");
  LastRope* last = LastOf("ClimbRope");
  ASSERT_TRUE(last->connected);
  EXPECT_TRUE(hands_->alreadyConnected);
  EXPECT_EQ(girl_->transform->Parent()->Parent(), LinksOf("ClimbRope"));
  int grabbed = last->positionNumber;
  // Points are numbered from 0 at the top, so climbing up lowers positionNumber and the lowest
  // point has the highest index.
  int lowest = static_cast<int>(last->newPlayerRopePositions.size()) - 1;
  int fewest = grabbed, most = grabbed;
  // Runs after every frame, so a step past either end shows up even if it is corrected before the
  // checks below.
  auto track = [&](int) {
    fewest = std::min(fewest, last->positionNumber);
    most = std::max(most, last->positionNumber);
  };
  Run("1 key hold upArrow 30", 31, track);
  // One point per arrival: 0.5 apart at 3 units a second is at most one point every 10 frames.
  EXPECT_LT(last->positionNumber, grabbed);
  // Thirty frames allow three points at that pace; the fourth is slack for one that was about to
  // be reached.
  EXPECT_GE(last->positionNumber, grabbed - 4);
  // Both holds last well beyond the time needed to reach the end, so she also spends frames
  // pushing against it, where the index must stay put.
  Run("1 key hold upArrow 400", 401, track);
  EXPECT_EQ(last->positionNumber, 0);
  Run("1 key hold downArrow 600", 601, track);
  EXPECT_EQ(last->positionNumber, lowest);
  EXPECT_EQ(fewest, 0);
  EXPECT_EQ(most, lowest);
  EXPECT_TRUE(last->connected);
  // The on-screen buttons climb and let go the same way.
  GameView* view = cc_->gameController->gameView.Get();
  ASSERT_NE(view, nullptr);
  // The flag stays set until the test clears it, as a held button would. Left on, it would go on
  // asking for the climb during the jump below.
  view->moveUp = true;
  Frame(30);
  view->moveUp = false;
  EXPECT_LT(last->positionNumber, lowest);
  view->Jump = true;
  Frame();
  view->Jump = false;
  EXPECT_FALSE(last->connected);
}

TEST_F(RopeCourse, ANonClimbableRopeHoldsHerAtItsLastPointWhateverTheInput) {
  LoadRopes();
  GrabFrom("SpotStiff");
  LastRope* last = LastOf("StiffRope");
  ASSERT_TRUE(last->connected);
  int end = static_cast<int>(last->newPlayerRopePositions.size()) - 1;
  EXPECT_EQ(last->positionNumber, end);
  // The check runs in each of the 140 frames, so it also covers the pause between the two keys and
  // the frames after the second.
  Run("1 key hold upArrow 60\n70 key hold downArrow 60", 140,
      [&](int) { EXPECT_EQ(last->positionNumber, end); });
}

TEST_F(RopeCourse, MountingBelowTheHandFallsBackToTheLastLinksLowestPointOnlyOnTheLastLink) {
  LoadRopes();
  Transform* links = LinksOf("LowerRope");
  LastRope* last = LastOf("LowerRope");
  auto* lastLink = links->GetChild(links->ChildCount() - 1)->gameObject->GetComponent<RopeLinks>();
  auto* firstLink = links->GetChild(0)->gameObject->GetComponent<RopeLinks>();
  // A hand below every point of the link: none lies below it.
  for (RopeLinks* link : {lastLink, firstLink}) {
    // The link and the hand's position are filled in directly, so the choice of point can be
    // tested without a real collision.
    link->lastRope = last;
    link->contactPoint = {75, -100};
  }
  // A marker value: it shows whether the call below wrote to the index or left it alone.
  last->positionNumber = 4;
  firstLink->AssignPlayerOnRopePosition();
  EXPECT_EQ(last->positionNumber, 4) << "kept";
  lastLink->AssignPlayerOnRopePosition();
  // With three points to a link, the lowest point of the nth link has index 3n - 1.
  EXPECT_EQ(last->positionNumber, 3 * links->ChildCount() - 1);
  // A hand between two points of the first link takes the one below it.
  firstLink->contactPoint = {75,
                             links->GetChild(0)->GetChild(1)->Position().y + 0.2f + last->playerY_AxisOffset};
  // With the offset taken off, the hand is 0.2 above point 1 and below point 0, so index 1
  // replaces the one the last link left.
  firstLink->AssignPlayerOnRopePosition();
  EXPECT_EQ(last->positionNumber, 1);
}

TEST_F(RopeCourse, JumpingOffRaisesGravityForOneFrameAndTheRopeWaitsOutItsCooldown) {
  LoadRopes();
  GrabFrom("SpotClimb");
  LastRope* last = LastOf("ClimbRope");
  ASSERT_TRUE(last->connected);
  // Only one frame is run, because the raised gravity lasts no longer: the next frame already
  // brings it back from 7 to 3.
  Run("1 key tap space", 1);
  EXPECT_FALSE(last->connected);
  EXPECT_FALSE(hands_->alreadyConnected);
  EXPECT_FALSE(last->canConnect);
  EXPECT_FLOAT_EQ(body_->GravityScale(), 7);
  EXPECT_EQ(girl_->transform->Parent()->gameObject->name, "\xE2\x80\xA2PlayGround");
  Frame();
  EXPECT_FLOAT_EQ(body_->GravityScale(), 3);
  // Falling back through the rope during the cooldown does not grab it.
  int frames = 0;
  // The limit of 120 frames keeps the test from hanging if the rope never becomes ready.
  while (!last->canConnect && frames < 120) {
    EXPECT_FALSE(last->connected);
    Frame();
    ++frames;
  }
  // One frame has already passed since the jump before counting starts, so two frames of slack are
  // allowed.
  EXPECT_NEAR(frames / 60.0f, last->reconnectCooldownTime, 2.0f / 60.0f);
}

TEST_F(RopeCourse, AHandTouchWhileAlreadyOnARopeDoesNothing) {
  LoadRopes();
  GrabFrom("SpotClimb");
  ASSERT_TRUE(LastOf("ClimbRope")->connected);
  vw::Collider2D* hand = nullptr;
  for (Transform* child : girl_->transform->Children())
    if (child->gameObject->name == "Hand") hand = child->gameObject->GetComponent<vw::Collider2D>();
  ASSERT_NE(hand, nullptr);
  // The trigger is called directly, since she hangs on ClimbRope and StiffRope's links are out of
  // her hand's reach.
  LinksOf("StiffRope")->GetChild(5)->gameObject->GetComponent<RopeLinks>()->OnTriggerEnter2D(*hand);
  EXPECT_FALSE(LastOf("StiffRope")->connected);
}

TEST_F(RopeCourse, SwingingPlaysTheSoundOfTheRopesKind) {
  struct Case {
    const char* spot;
    const char* rope;
    const char* sound;
    const char* other;
  } cases[] = {{"SpotClimb", "ClimbRope", "RopeSwing", "ChainSwing"},
               {"SpotChain", "ChainRope", "ChainSwing", "RopeSwing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rope);
    LoadRopes();
    GrabFrom(c.spot);
    ASSERT_TRUE(LastOf(c.rope)->connected);
    auto* audio = AudioManager::instance.Get();
    ASSERT_NE(audio, nullptr);
    // Stopped first, so that a sound begun during the grab is not taken for the swing's.
    audio->Stop(c.sound);
    // Only ten of the twenty held frames are played, so the sound is checked while she is still
    // swinging.
    Run("1 key hold leftArrow 20", 10);
    EXPECT_TRUE(audio->played(c.sound));
    EXPECT_FALSE(audio->played(c.other));
    // Each rope gets a fresh course. The SetUp after the last case leaves a live fixture for the
    // TearDown that GoogleTest runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(RopeCourse, DyingWhileHangingLetsHerGoOnTheNextFrame) {
  LoadRopes();
  GrabFrom("SpotClimb");
  LastRope* last = LastOf("ClimbRope");
  ASSERT_TRUE(last->connected);
  cc_->DeadBy(GameObject::Find("PitLosing"));
  Frame();
  EXPECT_FALSE(last->connected);
  EXPECT_FALSE(hands_->alreadyConnected);
  // Child 5 is the last of the six links, the one whose hinge held her. Left enabled, it would
  // keep pulling on her body after the rope had let go.
  EXPECT_FALSE(LinksOf("ClimbRope")->GetChild(5)->gameObject->GetComponent<vw::HingeJoint2D>()->Enabled());
  EXPECT_EQ(girl_->transform->Parent()->gameObject->name, "\xE2\x80\xA2PlayGround");
}

TEST_F(RopeCourse, ASwingCarriesHerOverAGapThatAJumpCannotCross) {
  LoadRopes();
  // A plain running jump from the edge falls into the pit.
  PlaceAt("SpotGap");
  // Clearing the flag alone could wear off with the cooldown; 100 seconds outlast the 200 frames,
  // about 3.3 seconds, of this jump.
  LastOf("GapRope")->canConnect = false;
  LinksOf("GapRope")->GetChild(0)->gameObject->GetComponent<CreateRope>()->reconnectCooldownTime = 100;
  Run("1 key hold rightArrow 200\n24 key tap space", 200);
  EXPECT_TRUE(PlayerModel::isDead);
  // She is dead and the rope is disabled, so the second attempt needs a new course. LoadRopes then
  // fetches the girl and her components again, as the earlier pointers no longer hold.
  TearDown();
  SetUp();
  // Grab the rope, swing towards the far side and let go at the top of the swing.
  LoadRopes();
  PlaceAt("SpotGap");
  // The run and the first tap match the failed attempt, so the rope makes the difference. She
  // hangs from about frame 24 until the second tap at 175, and the right key stays down through
  // the landing.
  Run("1 key hold rightArrow 300\n24 key tap space\n175 key tap space", 260);
  EXPECT_FALSE(PlayerModel::isDead);
  EXPECT_GT(X(), 37);
  EXPECT_TRUE(model_->m_Grounded);
}

TEST_F(RopeCourse, ASelfSwingingRopeStartsStraightSwingsBetweenItsBoundsAndWeighsNothingForHer) {
  LoadRopes();
  GrabFrom("SpotClimb");
  LastRope* last = LastOf("ClimbRope");
  ASSERT_TRUE(last->connected);
  Transform* links = LinksOf("ClimbRope");
  auto* mover = links->gameObject->GetComponent<MoveRope>();
  mover->SetEnabled(true);
  // Gives the mover time to start, which frees her and makes the links light and weightless.
  Frame(2);
  // Starting to swing lets her go, and the rope can be taken again at once.
  EXPECT_FALSE(last->connected);
  EXPECT_TRUE(last->canConnect);
  auto* second = links->GetChild(1)->gameObject->GetComponent<RopeLinks>();
  EXPECT_FLOAT_EQ(second->rb2d->Mass(), 1);
  EXPECT_FLOAT_EQ(second->rb2d->GravityScale(), 0);
  // Both start at 0, the angle of a straight rope, and widen over 300 frames, or five seconds. The
  // direction is compared with the one at the start, and |= keeps a reversal on record even after
  // the rope turns back.
  float lo = 0, hi = 0;
  bool reversed = false, wasClockwise = mover->movingClockwise;
  for (int f = 0; f < 300; ++f) {
    Frame();
    float z = links->GetChild(0)->Rotation().z;
    lo = std::min(lo, z);
    hi = std::max(hi, z);
    reversed |= mover->movingClockwise != wasClockwise;
  }
  EXPECT_TRUE(reversed);
  // The rope turns at 0.3 either way; 0.06 allows for what it overshoots before the turn takes
  // hold.
  EXPECT_LT(hi, 0.3f + 0.06f);
  EXPECT_GT(lo, -0.3f - 0.06f);
  // Held on it she weighs next to nothing; letting go gives her weight back.
  last->connected = true;
  Frame();
  EXPECT_LT(body_->Mass(), 0.001f);
  // Her hold was set by flag rather than by a grab, so the dismount is called by hand too. It must
  // restore her mass of 1, or she would carry the tiny one into her next moves.
  last->DismountRope();
  EXPECT_FLOAT_EQ(body_->Mass(), 1);
  // With the mover off, the links must get back the mass of 6 and the gravity they hang with.
  mover->SetEnabled(false);
  Frame();
  EXPECT_FLOAT_EQ(second->rb2d->Mass(), 6);
  EXPECT_FLOAT_EQ(second->rb2d->GravityScale(), 1);
}

}  // namespace
}  // namespace ropetest
