// Boxes, carriable objects, trigger areas and gate switches in small built scenes.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameFixture.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Physics2D.h"
#include "game/flow/GameController.h"
#include "game/hazards/BoyDeathController.h"
#include "game/mechanisms/Box.h"
#include "game/mechanisms/BoxEdgeManager.h"
#include "game/mechanisms/GateManager.h"
#include "game/mechanisms/InteractableObjectsController.h"
#include "game/mechanisms/TriggerController.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerMovement.h"

namespace {

using vw::GameObject;
using vw::Rigidbody2D;
using vw::RigidbodyType2D;

// Builds small scenes from JSON text and checks one mechanism at a time: boxes, ledge points,
// carried objects, trigger areas and gate switches. Many tests call the component's own callbacks,
// such as OnTriggerEnter2D or Update, so that the order of contacts is exact and does not depend
// on physics; Frame is used where time has to pass. BoxJson and kFigures supply objects that
// several scenes share, and numeric ids in the JSON link components to one another, so ids must
// stay unique within a scene.
class MechanismsTest : public gametest::GameTest {
 protected:
  GameObject* Obj(const std::string& name) { return GameObject::Find(name); }
  // Gives the callbacks their argument. The object must be active and have a collider, since
  // neither result is checked.
  vw::Collider2D& Col(const std::string& name) { return *Obj(name)->GetComponent<vw::Collider2D>(); }
};

// The text in extra lands inside the components array right after the Box entry, so it must begin
// with a comma. Gravity is off, so a box keeps the height a test gives it.
std::string BoxJson(int id, const std::string& name, float mass, bool rolling,
                    const std::string& extra = "") {
  // The id is written twice, as the object's own and as the Box's sound, so each box plays through
  // the AudioSource it carries itself.
  return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
         R"(", "tag": "Pushable", "components": [
    {"type": "Rigidbody2D", "mass": )" +
         std::to_string(mass) + R"(, "gravityScale": 0},
    {"type": "BoxCollider2D", "size": [2, 2]},
    {"type": "AudioSource", "clip": "sounds/BoxSlide.wav", "loop": true},
    {"type": "Box", "rollingBall": )" +
         (rolling ? "true" : "false") + R"(, "sound": )" + std::to_string(id) + "}" + extra + "]}";
}

TEST_F(MechanismsTest, BoxWeighsFiftyTimesItsMassAndARollingBallLightensOnce) {
  Build(R"({"objects": [)" + BoxJson(1, "Ten", 10, false) + "," + BoxJson(2, "Four", 4, false) + "," +
        BoxJson(3, "Ball", 10, true) + R"(,
    {"id": 4, "name": "Girl", "tag": "Player", "components": [{"type": "BoxCollider2D"}]},
    {"id": 5, "name": "Stranger", "components": [{"type": "BoxCollider2D"}]}]})");
  // Reads the body anew on every call, so the same lambda shows the mass before and after a
  // contact.
  auto mass = [&](const char* n) { return Obj(n)->GetComponent<Rigidbody2D>()->Mass(); };
  EXPECT_FLOAT_EQ(mass("Ten"), 500);
  EXPECT_FLOAT_EQ(mass("Four"), 200);
  EXPECT_FLOAT_EQ(mass("Ball"), 500);

  Obj("Ten")->GetComponent<Box>()->OnTriggerEnter2D(Col("Girl"));  // not a ball: stays heavy
  // The ball reacts to the Player tag, not to any collider: the untagged stranger leaves it at
  // 500.
  Obj("Ball")->GetComponent<Box>()->OnTriggerEnter2D(Col("Stranger"));
  EXPECT_FLOAT_EQ(mass("Ten"), 500);
  EXPECT_FLOAT_EQ(mass("Ball"), 500);
  Obj("Ball")->GetComponent<Box>()->OnTriggerEnter2D(Col("Girl"));
  // The first touch takes the ball from 500 back to its authored 10. A second lightening would go
  // below that, which the next call rules out.
  EXPECT_FLOAT_EQ(mass("Ball"), 10);
  Obj("Ball")->GetComponent<Box>()->OnTriggerEnter2D(Col("Girl"));  // 10 is not above 15
  EXPECT_FLOAT_EQ(mass("Ball"), 10);
}

TEST_F(MechanismsTest, SlidingSoundFollowsVelocityContactsAndTheThreeSampleRing) {
  Build(R"({"objects": [)" + BoxJson(1, "Crate", 1, false) + "]}");
  GameObject* crate = Obj("Crate");
  auto* box = crate->GetComponent<Box>();
  auto* rb = crate->GetComponent<Rigidbody2D>();
  auto* src = crate->GetComponent<vw::AudioSource>();
  // One call is one sample: it places the crate and runs Update by hand, with no engine frame in
  // between that could add a sample of its own.
  auto at = [&](float x) {
    crate->transform->SetPosition({x, 0, 0});
    box->Update();
  };
  // This velocity stays for the whole test, so the downward speed is the same in the silent and
  // the sounding cases, and inAir alone makes the difference between the first two.
  rb->SetVelocity({1.5f, -3});

  box->inAir = true;  // the character touches it while it drops
  at(5);
  EXPECT_FLOAT_EQ(src->GetVolume(), 0);
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(box->cnt, 0) << "a silent frame does not advance the ring";

  box->inAir = false;  // last contact to begin was the floor
  at(5);
  EXPECT_GT(src->GetVolume(), 0);
  EXPECT_TRUE(src->IsPlaying());

  // The ring compares with the x three sliding frames back.
  at(5);
  // The first sounding call filled one slot and these two fill the others. The next call therefore
  // compares 5 with 5 and stops the sound.
  at(5);  // every slot now holds 5
  at(5);
  EXPECT_FALSE(src->IsPlaying()) << "standing still over three samples stops it";
  at(5);
  at(5);
  at(5.05f);
  EXPECT_FALSE(src->IsPlaying()) << "0.05 lies between the thresholds: stays stopped";
  // The slot due now still holds 5, so the distance is 0.1. The 5.05 from the call before sits in
  // another slot and is not compared until three calls after it was stored.
  at(5.1f);
  EXPECT_TRUE(src->IsPlaying()) << "0.1 starts it";
  at(5.1f);
  // Here the 5.05 comes round again: 5.1 against 5.05 is 0.05, the same distance that did not
  // start the sound earlier but does not stop it now.
  at(5.1f);
  EXPECT_TRUE(src->IsPlaying()) << "0.05 again: stays playing";

  box->OnCollisionEnter2D(vw::Collision2D{nullptr, nullptr, crate, nullptr, nullptr, {}, {}});
  EXPECT_FALSE(box->inAir) << "a contact with something untagged means the box rests on it";
}

TEST_F(MechanismsTest, LedgePointsRefreshOnlyWhileTheBoxSlidesWithoutFalling) {
  // Dest names object 13, the position1 child, as this ledge's destination.
  std::string ledge = R"(, "components": [{"type": "Edge", "Dest": 13}])";
  Build(R"({"objects": [
    {"id": 1, "name": "Plain", "components": [{"type": "Rigidbody2D", "gravityScale": 0},
      {"type": "BoxEdgeManager"}]},
    {"id": 10, "name": "Crate", "components": [{"type": "Rigidbody2D", "gravityScale": 0},
      {"type": "BoxEdgeManager"}], "children": [
      {"id": 11, "name": "EdgeTopLeft", "position": [-1, 1, 0])" +
        ledge + R"(},
      {"id": 12, "name": "EdgeLow", "position": [-1, -1, 0]},
      {"id": 13, "name": "position1", "position": [0, 1.5, 0]},
      {"id": 14, "name": "Label"}]}]})");
  auto* plain = Obj("Plain")->GetComponent<BoxEdgeManager>();
  EXPECT_TRUE(plain->edges.empty());
  // With no edges collected the call must simply return.
  plain->RefreshEdges();  // nothing to switch

  GameObject* crate = Obj("Crate");
  auto* mgr = crate->GetComponent<BoxEdgeManager>();
  // EdgeLow counts as an edge although it has no Edge component, while Label lands in neither list
  // and is left active.
  ASSERT_EQ(mgr->edges.size(), 2u);
  ASSERT_EQ(mgr->destinations.size(), 1u);
  // Taken from the manager's lists because a look-up by name misses inactive objects, and the low
  // edge is already off.
  GameObject* top = mgr->edges[0]->gameObject;
  GameObject* low = mgr->edges[1]->gameObject;
  EXPECT_FALSE(low->ActiveSelf()) << "below the centre";
  EXPECT_FALSE(mgr->destinations[0]->gameObject->ActiveSelf());
  EXPECT_TRUE(crate->transform->Find("Label")->gameObject->ActiveSelf());
  EXPECT_TRUE(top->ActiveSelf()) << "above the centre, destination above it";

  auto* rb = crate->GetComponent<Rigidbody2D>();
  // Switched on by hand as a marker: a refresh turns it off again, so its state after Update tells
  // whether one took place.
  low->SetActive(true);
  rb->SetVelocity({3, -3});
  mgr->Update();
  EXPECT_TRUE(low->ActiveSelf()) << "falling fast while sliding fast: no refresh";
  // The sideways speed is unchanged, so it is the end of the fall that lets the refresh through.
  rb->SetVelocity({3, 0});
  mgr->Update();
  EXPECT_FALSE(low->ActiveSelf());

  // Tumbled upside down: the former top corner is now below the centre.
  crate->transform->SetEulerAngles({0, 0, 180});
  // Half a turn takes the corner from (-1, 1) to (1, -1), below the centre.
  mgr->Update();
  EXPECT_FALSE(top->ActiveSelf());
}

TEST_F(MechanismsTest, CarryingKeepsAFixedOffsetAndFlattensDepth) {
  Build(R"({"objects": [
    {"id": 1, "name": "Girl", "tag": "Player", "position": [10, 5, 0]},
    {"id": 2, "name": "Basket", "tag": "Interactable", "position": [8, 3, 2], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0},
      {"type": "BoxCollider2D", "size": [3, 3], "isTrigger": true},
      {"type": "EdgeCollider2D"},
      {"type": "InteractableObjectsController"}]}]})");
  auto* ioc = Obj("Basket")->GetComponent<InteractableObjectsController>();
  auto* rb = Obj("Basket")->GetComponent<Rigidbody2D>();
  // The basket has two colliders, and the solid edge collider must be the one picked, not the
  // trigger box.
  ASSERT_TRUE(ioc->ColliderNotTrigger);
  EXPECT_FALSE(ioc->ColliderNotTrigger->IsTrigger());

  ioc->StartCarryOn(Obj("Girl"));
  // While carried the basket is static and its solid collider is off, so only the carrier's
  // position moves it. StopCarryOn has to undo both.
  EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Static);
  EXPECT_FALSE(ioc->ColliderNotTrigger->Enabled());
  Obj("Girl")->transform->SetPosition({20, 7, 0});
  Frame();
  vw::Vec3 p = Obj("Basket")->transform->Position();
  // The offset at pick-up is (8 - 10, 3 - 5) = (-2, -2), so a girl at (20, 7) puts the basket at
  // (18, 5). Its depth of 2 is not kept but becomes 0.
  EXPECT_FLOAT_EQ(p.x, 18);
  EXPECT_FLOAT_EQ(p.y, 5);
  EXPECT_FLOAT_EQ(p.z, 0);

  ioc->StopCarryOn();
  EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Dynamic);
  EXPECT_TRUE(ioc->ColliderNotTrigger->Enabled());
  Obj("Girl")->transform->SetPosition({30, 7, 0});
  Frame();
  // Had it still followed her, it would be at 28.
  EXPECT_LT(Obj("Basket")->transform->Position().x, 19);
  EXPECT_EQ(ioc->GetObjectType(), "Interactable");
}

TEST_F(MechanismsTest, AlwaysPushableHoldsTheBodyDynamicForItsTime) {
  Build(R"({"objects": [{"id": 1, "name": "Crate", "components": [
      {"type": "Rigidbody2D", "bodyType": "Static"}, {"type": "InteractableObjectsController"}]}]})");
  auto* ioc = Obj("Crate")->GetComponent<InteractableObjectsController>();
  auto* rb = Obj("Crate")->GetComponent<Rigidbody2D>();
  // The argument is in seconds. Until they run out, StopPushable must not make the body static.
  ioc->MakeAlwaysPushable(2);
  EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Dynamic);
  Frame(110);  // about 1.8 s
  ioc->StopPushable();
  EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Dynamic);
  // 130 frames in all, about 2.2 s, which is past the two seconds.
  Frame(20);
  EXPECT_FALSE(ioc->alwaysPushable);
  EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Dynamic) << "the end of the wait leaves the body as it is";
  ioc->StopPushable();
  EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Static);
}

// Figures for the trigger and gate scenes, one for each tag that matters there. The text has no
// comma before or after it, so the scene must end its own list with one and close the array
// itself. It takes ids 20 to 23, and the entry area refers to the crate as 22.
constexpr const char* kFigures = R"(
    {"id": 20, "name": "Girl", "tag": "Player", "components": [{"type": "BoxCollider2D"},
      {"type": "PlayerMovement"}]},
    {"id": 21, "name": "Mirror", "tag": "Reflected", "components": [{"type": "BoxCollider2D"}]},
    {"id": 22, "name": "Crate", "tag": "Pushable", "components": [
      {"type": "Rigidbody2D", "bodyType": "Static"}, {"type": "BoxCollider2D"},
      {"type": "InteractableObjectsController"}]},
    {"id": 23, "name": "Leaf", "tag": "Untagged", "components": [{"type": "BoxCollider2D"}]})";

TEST_F(MechanismsTest, ActionPressAreaWithNoTagListAdmitsEveryCollider) {
  Build(std::string(R"({"objects": [
    {"id": 1, "name": "Level", "components": [{"type": "GameController"}]},
    {"id": 2, "name": "Area", "components": [{"type": "BoxCollider2D", "isTrigger": true},
      {"type": "TriggerController", "needActionPress": true, "game": 1}]},
    {"id": 3, "name": "Picky", "components": [{"type": "BoxCollider2D", "isTrigger": true},
      {"type": "TriggerController", "needActionPress": true, "game": 1,
       "tagNamesThatAccessTrigger": ["Player"]}]},)") +
        kFigures + "]}");
  Frame();
  auto* area = Obj("Area")->GetComponent<TriggerController>();
  auto* picky = Obj("Picky")->GetComponent<TriggerController>();
  for (auto* who : {"Leaf", "Crate"}) {
    area->OnTriggerEnter2D(Col(who));
    picky->OnTriggerEnter2D(Col(who));
  }
  // The two areas differ only in the tag list: without one both the leaf and the crate count,
  // while a list with just Player turns both away.
  EXPECT_EQ(area->totInTrigger, 2);
  EXPECT_EQ(picky->totInTrigger, 0);
  area->OnTriggerExit2D(Col("Leaf"));
  EXPECT_EQ(area->totInTrigger, 1);
  EXPECT_FALSE(area->ActionEnded) << "action-press areas fire only on the action input";
  picky->OnTriggerEnter2D(Col("Girl"));
  EXPECT_EQ(picky->totInTrigger, 1);
}

TEST_F(MechanismsTest, EntryAreaFiresOnceUntilSomethingLeaves) {
  // ObjectToPush 22 is the crate from kFigures. The null in boyDeath stands for an empty slot,
  // which the area has to get past when it wakes the pursuers.
  Build(std::string(R"({"objects": [
    {"id": 1, "name": "Pursuer", "components": [{"type": "BoyDeathController"}]},
    {"id": 2, "name": "Area", "components": [{"type": "BoxCollider2D", "isTrigger": true},
      {"type": "TriggerController", "ObjectToPush": 22, "boyDeath": [1, null]}]},)") +
        kFigures + "]}");
  Frame();
  GameObject* areaObj = Obj("Area");  // look-ups miss it once it is off
  auto* area = areaObj->GetComponent<TriggerController>();
  auto* ioc = Obj("Crate")->GetComponent<InteractableObjectsController>();

  area->OnTriggerEnter2D(Col("Crate"));
  EXPECT_TRUE(ioc->alwaysPushable);
  EXPECT_TRUE(area->ActionEnded);
  EXPECT_TRUE(areaObj->ActiveSelf()) << "a box does not wake the pursuers";

  area->OnTriggerEnter2D(Col("Girl"));
  EXPECT_TRUE(areaObj->ActiveSelf()) << "already fired";

  // One exit re-arms the area even though the girl's entry has had no exit, so firing does not
  // wait for the area to be empty.
  area->OnTriggerExit2D(Col("Crate"));
  EXPECT_FALSE(area->ActionEnded);
  area->OnTriggerEnter2D(Col("Girl"));
  EXPECT_TRUE(area->ActionEnded);
  EXPECT_FALSE(areaObj->ActiveSelf()) << "waking the pursuers switches the area off";
}

TEST_F(MechanismsTest, ExitCountsEachFigureOnceAndNeverWinsForTheDead) {
  struct Case {
    const char* name;
    // How many different figures the exit needs before the level is won.
    int totSaras;
    bool dead;
    // Passed to the exit in this order; a name may repeat to stand for a second contact of the
    // same figure.
    std::vector<const char*> arrivals;
    int counted;
    bool won;
  };
  // The leaf is ignored, a repeated girl counts once, and the mirror figure makes the second. The
  // dead girl is still counted, 1 of 1, but does not win.
  const Case cases[] = {
      {"one figure", 1, false, {"Leaf", "Girl"}, 1, true},
      {"player twice", 2, false, {"Girl", "Girl"}, 1, false},
      {"both figures", 2, false, {"Girl", "Girl", "Mirror"}, 2, true},
      {"dead character", 1, true, {"Girl"}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGameStatics();
    // The old engine is destroyed before the new one is made. Assignment alone would construct the
    // second while the first still existed.
    engine_.reset();
    engine_ = std::make_unique<vw::Engine>();
    Build(std::string(R"({"objects": [
      {"id": 1, "name": "Level", "components": [{"type": "GameController", "totSaras": )") +
          std::to_string(c.totSaras) + R"(}]},
      {"id": 2, "name": "Exit", "components": [{"type": "BoxCollider2D", "isTrigger": true},
        {"type": "TriggerController", "endLevelTrigger": true, "gameController": 1}]},)" +
          kFigures + "]}");
    Frame();
    // A static, so it outlives the scene and has to be set for every case, the living ones too.
    PlayerModel::isDead = c.dead;
    auto* exit = Obj("Exit")->GetComponent<TriggerController>();
    for (const char* who : c.arrivals) exit->OnTriggerEnter2D(Col(who));
    EXPECT_EQ(exit->totSarasEnteredTrigger, c.counted);
    EXPECT_EQ(exit->ActionEnded, c.won);
    // Holds in all four cases, won or not, because the girl is among the arrivals each time.
    EXPECT_TRUE(Obj("Girl")->GetComponent<PlayerMovement>()->stopMoving) << "a figure stops at the exit";
  }
}

TEST_F(MechanismsTest, GateStaysOpenUntilBothCharacterAndBoxHaveLeft) {
  Build(std::string(R"({"objects": [
    {"id": 1, "name": "Gate", "components": [{"type": "Animator", "controller": "Gate"}],
     "children": [{"id": 5, "name": "Bars"}]},
    {"id": 2, "name": "Switch", "components": [{"type": "BoxCollider2D", "isTrigger": true},
      {"type": "GateManager", "Gate": [1], "index": 0}]},)") +
        kFigures + "]}");
  Frame();
  auto* sw = Obj("Switch")->GetComponent<GateManager>();
  auto* gate = Obj("Gate")->GetComponent<vw::Animator>();
  EXPECT_EQ(gate->CurrentStateName(), "GateClose");
  // An untagged object is not counted, so it cannot hold the gate open later.
  sw->OnTriggerEnter2D(Col("Leaf"));
  EXPECT_EQ(sw->counter, 0);
  sw->OnTriggerEnter2D(Col("Girl"));
  sw->OnTriggerEnter2D(Col("Crate"));
  // No frame runs between the contacts and this check: the switch changes the animator's state
  // inside the callback.
  EXPECT_EQ(gate->CurrentStateName(), "GateOpen");
  sw->OnTriggerExit2D(Col("Girl"));
  EXPECT_EQ(gate->CurrentStateName(), "GateOpen");
  // The box is remembered on its own, which keeps the gate open after the girl has gone. Only when
  // the crate leaves as well does it close, with the counter back at 0.
  EXPECT_TRUE(sw->PushableIn);
  sw->OnTriggerExit2D(Col("Crate"));
  EXPECT_EQ(gate->CurrentStateName(), "GateClose");
  EXPECT_EQ(sw->counter, 0);
}

}  // namespace
