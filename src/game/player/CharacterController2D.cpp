/*
 * Carries out the player character's physics and turns engine callbacks into changes of the shared
 * PlayerModel. FixedUpdate refreshes the ground flags, Update runs the push logic, and the trigger
 * and collision handlers record what she touches and start ladders, ledges, slides, pulls or
 * death. Move and MoveVertical then steer the rigidbody from those flags. Timed effects run as
 * routines that wait and then write the model or the animator, so state can change well after the
 * call that caused it. Once PlayerModel::isDead is set, the frame and physics updates and the
 * enter and stay handlers do nothing more.
 */
#include "game/player/CharacterController2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/flow/GameView.h"
#include "game/flow/References.h"
#include "game/input/InputManger.h"
#include "game/mechanisms/InteractableObjectsController.h"
#include "game/mechanisms/LeverController.h"
#include "game/menus/LevelSelectorView.h"
#include "game/player/Edge.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerMovement.h"

using namespace vw;

// The distance-keeping pair pulledBox_ and pullGap_ is not registered; Move measures it afresh
// when a pull begins.
VW_REGISTER(CharacterController2D) {
  t.Field("circleRadius", &CharacterController2D::circleRadius)
      .Field("circleOffset", &CharacterController2D::circleOffset)
      .Field("playerMovement", &CharacterController2D::playerMovement)
      .State("audioManager", &CharacterController2D::audioManager)
      .Field("model", &CharacterController2D::model)
      .State("colliders", &CharacterController2D::colliders)
      .Field("gameController", &CharacterController2D::gameController)
      .State("pushableObject", &CharacterController2D::pushableObject)
      .State("DontSwing", &CharacterController2D::DontSwing)
      .State("ladderTouch", &CharacterController2D::ladderTouch)
      .State("groundTouching", &CharacterController2D::groundTouching)
      .State("moveDirection", &CharacterController2D::moveDirection)
      .State("noMove", &CharacterController2D::noMove)
      .State("pushableTouched", &CharacterController2D::pushableTouched)
      .State("isGrounded", &CharacterController2D::isGrounded)
      .State("updateOnce", &CharacterController2D::updateOnce)
      .State("pushableRigi", &CharacterController2D::pushableRigi)
      .Method("TakeControll", &CharacterController2D::TakeControll)
      .Method("StartCarryInsidePushable", &CharacterController2D::StartCarryInsidePushable)
      .Method("StopCarryInsidePushable", &CharacterController2D::StopCarryInsidePushable);
}

namespace {

// Tags whose colliders never count as ground.
constexpr std::array<const char*, 24> kNotGround = {
    "Ladder",         "Rope",           "Player",  "Interactable", "playerHand", "BallDeadStart",
    "DontDJump",      "BallDeadEnd",    "NoLose",  "CheckPoint",   "BeginSlide", "BeginSlideR",
    "BeginSlideL",    "EndSlide",       "Trigger", "HidePlace",    "WindArea",   "Lever",
    "DeathCharacter", "InsidePushable", "Edge",    "remove",       "lastRope",   "InsideBall"};

// Compares whole tags, so "Box" would not match "BoxBig". NameHas below is looser and finds a part
// anywhere in the object's name, with case mattering.
bool NotGround(const std::string& tag) {
  return std::any_of(kNotGround.begin(), kNotGround.end(), [&](const char* t) { return tag == t; });
}
bool NameHas(const GameObject* o, const char* part) {
  return o->name.find(part) != std::string::npos;
}
// Can be null, so Axis and Button answer with a zero vector and false instead of failing. The same
// fallback lets the on-screen controls work alone.
InputManger* Input() {
  return InputManger::_instance.Get();
}
Vec2 Axis() {
  auto* in = Input();
  return in ? in->movementAxis : Vec2{};
}
bool Button(const char* name) {
  auto* in = Input();
  return in && in->GetButton(name);
}

// How a pulled box is held at her side.
struct PullTuning {
  // At 0.5 half the drift is taken back in a step: a box 0.2 units off is steered to close 0.1.
  // Higher values correct harder.
  float holdGain = 0.5f;  // share of the box's drift from its pulled distance taken back per step (0..1)
};
constexpr PullTuning kPull{};

// Set while this character switches its own collider: the engine reports the exits at once, and a
// hanging character must keep the ledge it hangs from.
bool g_switchingCollider = false;

}  // namespace

// Helpers ---------------------------------------------------------------------------------------

Animator* CharacterController2D::Anim() const {
  // The animator chosen by PlayerMovement wins; the component on this object is the fallback. With
  // neither, SetBool silently does nothing.
  if (playerMovement && playerMovement->animator) return playerMovement->animator.Get();
  return GetComponent<Animator>();
}
GameView* CharacterController2D::View() const {
  return gameController ? gameController->gameView.Get() : nullptr;
}
void CharacterController2D::SetBool(const char* name, bool value) const {
  if (auto* a = Anim()) a->SetBool(name, value);
}
void CharacterController2D::Play(const char* sound) const {
  if (auto* a = AudioManager::instance.Get()) a->Play(sound);
}
void CharacterController2D::Stop(const char* sound) const {
  if (auto* a = AudioManager::instance.Get()) a->Stop(sound);
}
bool CharacterController2D::Played(const char* sound) const {
  auto* a = AudioManager::instance.Get();
  return a && a->played(sound);
}
// Action, right, left and vertical input each combine the on-screen view with the input manager,
// and either source is enough. Right and left can therefore both be true in one frame.
bool CharacterController2D::ActionHeld() const {
  GameView* v = View();
  return (v && v->Action) || Button("action");
}
bool CharacterController2D::RightInput() const {
  GameView* v = View();
  return Axis().x > 0 || (v && v->moveRight);
}
bool CharacterController2D::LeftInput() const {
  GameView* v = View();
  return Axis().x < 0 || (v && v->moveLeft);
}
bool CharacterController2D::VerticalInput() const {
  GameView* v = View();
  return Axis().y != 0 || (v && (v->moveUp || v->moveDown));
}
// Reads the model without a null check, as many methods here do. The engine callbacks test the
// model first, so new callers from outside must make sure it is set.
bool CharacterController2D::TowardsFacingInput() const {
  return model->m_FacingRight ? RightInput() : LeftInput();
}
bool CharacterController2D::AgainstFacingInput() const {
  return model->m_FacingRight ? LeftInput() : RightInput();
}
// A box at exactly her x counts as in front for neither facing, since both comparisons are strict.
bool CharacterController2D::InFront(Vec3 b) const {
  float cx = transform->Position().x;
  return (b.x > cx && model->m_FacingRight) || (b.x < cx && !model->m_FacingRight);
}
// Refuses boxes whose origin lies more than 0.3 below hers, such as one she stands on. At y 5, a
// box at 4.8 passes and one at 4 does not.
bool CharacterController2D::LevelWith(Vec3 b) const {
  return b.y >= transform->Position().y - 0.3f;
}
// True when she moves away from the object or stands still. With her at x 10 and a box at 12,
// moving left clears moveDirection and gives true; moving right gives false unless noMove is set.
bool CharacterController2D::isPullObject(Vec2 otherPos) {
  float cx = transform->Position().x;
  return (otherPos.x > cx && (!moveDirection || noMove)) || (otherPos.x < cx && (moveDirection || noMove));
}
Transform* CharacterController2D::LevelRoot() const {
  return gameController ? gameController->transform : nullptr;
}
// The children are gathered first and moved afterwards, because reparenting inside the first loop
// would change the child list while it is being indexed.
void CharacterController2D::ReleaseAttachedBoxes() {
  std::vector<Transform*> out;
  for (int i = 0; i < transform->ChildCount(); ++i) {
    Transform* c = transform->GetChild(i);
    if (NameHas(c->gameObject, "Box") || NameHas(c->gameObject, "Rock")) out.push_back(c);
  }
  for (Transform* c : out) c->SetParent(LevelRoot(), true);
}
// The attached box is handled by reference because its name may contain neither "Box" nor "Rock".
// PullAttached stays set here; callers clear or replace it afterwards.
void CharacterController2D::Release() {
  if (model->PullAttached) model->PullAttached->transform->SetParent(LevelRoot(), true);
  ReleaseAttachedBoxes();
}
// Besides mirroring her, this raises model->Flipped for 0.05 seconds through FlipEnum. Call Flip
// directly when that short signal is not wanted, as PushOrPullLever does.
void CharacterController2D::Turn() {
  Flip();
  model->Flipped = true;
  StartCoroutine(FlipEnum());
}
void CharacterController2D::SetBodyColliderEnabled(bool on) {
  for (Collider2D* c : GetComponents<Collider2D>()) {
    // Trigger colliders stay on, so ladders, ledges and hazards can still be sensed while the
    // solid body is off.
    if (c->IsTrigger()) continue;
    g_switchingCollider = true;
    c->SetEnabled(on);
    g_switchingCollider = false;
  }
}

// Lifecycle -------------------------------------------------------------------------------------

void CharacterController2D::Awake() {
  // References assigned beforehand are kept; missing ones are looked up on the same object.
  // Without a PlayerModel the later callbacks return early.
  if (!model) model = GetComponent<PlayerModel>();
  if (!playerMovement) playerMovement = GetComponent<PlayerMovement>();
  if (model) model->m_Rigidbody2D = GetComponent<Rigidbody2D>();
  moveDirection = true;
}

// isDead is static and outlives a single character, so it must be cleared here or a new one would
// start out dead and ignore her updates.
void CharacterController2D::Start() {
  // The ground circle is the prefab's: it must stay inside the body's width, or a wall's face
  // counts as ground and every jump against it jumps again.
  PlayerModel::isDead = false;
  audioManager = AudioManager::instance;
  // A character placed mirrored starts facing left.
  if (model && transform->LocalScale().x <= -1) model->m_FacingRight = !model->m_FacingRight;
}

void CharacterController2D::FixedUpdate() {
  if (!model) return;
  model->currentPos = transform->Position();
  if (PlayerModel::isDead) return;
  // Must come before the airborne test below, which would otherwise use the previous step's
  // isGrounded.
  CheckForLand();
  if (!isGrounded && !model->goTo && !model->isSliding) SetBool("IsJumping", true);
  // A check is started on each living step and finishes a second later, so the landing pose is
  // tested repeatedly, not just once at touchdown.
  StartCoroutine(CheckGroundLanding(1));
  // Returns boxes that are still her children although no pull is active, so they stop travelling
  // with her.
  if (!model->PullAttached) ReleaseAttachedBoxes();
}

void CharacterController2D::Update() {
  if (!model || PlayerModel::isDead) return;
  PushFrame();
}

// Ground ----------------------------------------------------------------------------------------

void CharacterController2D::CheckForLand() {
  Vec3 p = transform->Position();
  // With the default values the centre is 0.85 above her origin and the radius 0.7, so the circle
  // reaches from 0.15 to 1.55 above it.
  Physics2D::OverlapCircleAll({p.x, p.y + circleOffset}, circleRadius, groundHits_, model->m_WhatIsGround);
  colliders.assign(groundHits_.begin(), groundHits_.end());
  int count = 0;
  // The colliders list keeps every hit, but only hits on other objects with a tag outside
  // kNotGround are counted. Both grounded flags are written together and must stay equal.
  for (Collider2D* c : groundHits_)
    if (c->gameObject != gameObject && !NotGround(c->gameObject->tag)) ++count;
  model->m_Grounded = isGrounded = count > 0;
}

// The flags are read after the wait, so a jump, hang or slide begun in the meantime keeps its
// pose.
Routine CharacterController2D::CheckGroundLanding(float sec) {
  co_await Wait(sec);
  if (isGrounded && !model->isHanging && !model->isJumping && !model->isSliding) SetBool("IsJumping", false);
}

// Motion ----------------------------------------------------------------------------------------

void CharacterController2D::Move(float move) {
  PlayerModel& m = *model;
  if (m.stopMoving) return;
  // Turning
  bool freeToTurn = !m.isPulling && !m.isHanging && !(m.isPushing && ActionHeld()) &&
                    LevelSelectorView::thePlayingLevel != 1;
  // A negative reflect means input and travel have opposite signs: pressing right gives a move of
  // zero or less, and she turns if she faces right. At zero neither branch applies and she keeps
  // her facing.
  float reflect = playerMovement ? playerMovement->reflect : 1.0f;
  bool right = RightInput(), left = LeftInput();
  bool turn = false;
  if (reflect > 0)
    turn = (move >= 0 && !m.m_FacingRight && right) || (move <= 0 && m.m_FacingRight && left);
  else if (reflect < 0)
    turn = right ? (move <= 0 && m.m_FacingRight) : (left && move >= 0 && !m.m_FacingRight);
  if (freeToTurn && turn && !m.GoLeft) Turn();
  if (m.LadderAttached) return;
  // Acceleration: half speed on the first step, full after 50
  m.acc = move == 0 ? 50 : m.acc + 1;
  m.acc = std::min(m.acc, 100);
  int k = std::max(m.acc, 50);
  move = static_cast<float>(k) * move / 100.0f;
  if (m.isPulling) move *= 0.5f;
  // Leaving here in the air keeps noMove and moveDirection from the last step that got past this
  // line, and the pull test reads those two.
  if (!m.m_Grounded && !m.m_AirControl) return;
  // The band absorbs rounding around zero. moveDirection is true for zero as well, so noMove is
  // what tells standing still from walking right.
  noMove = move > -0.0001f && move < 0.0001f;
  moveDirection = move >= 0;
  Rigidbody2D* rb = m.m_Rigidbody2D.Get();
  if (rb && !m.isLadderAttached && !DontSwing) {
    // The input is scaled by ten into a speed: a move of 4 at full acceleration aims at 40, or 20
    // while pulling. The vertical part repeats the current speed, so falling is not damped.
    Vec3 target{move * 10, rb->Velocity().y, 0};
    Vec3 v = Vec3::SmoothDamp(Vec3(rb->Velocity()), target, m.m_Velocity, m.m_MovementSmoothing,
                              Mathf::Infinity, Time::fixedDeltaTime);
    rb->SetVelocity(v.XY());
    if (m.isPulling && m.PullAttached)
      if (auto* box = m.PullAttached->GetComponent<Rigidbody2D>()) {
        Vec3 bv = Vec3::SmoothDamp(v, target, m.m_Velocity, m.m_MovementSmoothing, Mathf::Infinity,
                                   Time::fixedDeltaTime);
        // The ground's friction slows the box within every step, so a velocity alone lets it trail
        // until it leaves her reach and the pull ends; steer it back to the distance it had when
        // the pull began.
        float girlX = transform->Position().x;
        // A different box means a new pull, so the gap is measured once here and then held. It is
        // signed: a box to her left gives a negative value.
        if (pulledBox_.Get() != box) {
          pulledBox_ = box;
          pullGap_ = box->Position().x - girlX;
        }
        // Suppose she is at 10, the gap is 1.5 and the box at 11.3. The drift is 0.2, and with a
        // 0.02 second step the correction adds 0.2 * 0.5 / 0.02 = 5 units per second, which covers
        // 0.1 in that step.
        float drift = girlX + pullGap_ - box->Position().x;
        bv.x += drift * kPull.holdGain / Time::fixedDeltaTime;
        box->SetVelocity(bv.XY());
      }
    // Forgetting the box makes the next pull measure a new gap, even when it is the same box
    // again.
    if (!m.isPulling) pulledBox_ = nullptr;
    // The Played test starts the footsteps once and lets them run on, rather than restarting them
    // in each step.
    if (!m.isPulling && !m.isPushing && move != 0 && m.m_Grounded && !m.isSliding && !Played("Walking"))
      Play("Walking");
  }
  m.isHiding = ActionHeld() && m.canHide;
}

// Keeps the horizontal speed and eases the vertical one towards move. It shares m_Velocity, the
// smoothing memory, with Move.
void CharacterController2D::MoveVertical(float move) {
  Rigidbody2D* rb = model->m_Rigidbody2D.Get();
  if (!rb) return;
  Vec2 cur = rb->Velocity();
  Vec3 v = Vec3::SmoothDamp(Vec3(cur), Vec3{cur.x, move, 0}, model->m_Velocity, model->m_MovementSmoothing,
                            Mathf::Infinity, Time::fixedDeltaTime);
  rb->SetVelocity(v.XY());
}

// The facing flag and the sign of the x scale must change together. Start relies on the same link
// when it reads a mirrored scale as facing left.
void CharacterController2D::Flip() {
  model->m_FacingRight = !model->m_FacingRight;
  Vec3 s = transform->LocalScale();
  transform->SetLocalScale({-s.x, s.y, s.z});
}

Routine CharacterController2D::FlipEnum() {
  co_await Wait(0.05f);
  model->Flipped = false;
}

// Ladders ---------------------------------------------------------------------------------------

void CharacterController2D::startCollidingWithLadder() {
  model->justAttachedToLadder = true;
  model->isLadderAttached = true;
  if (Rigidbody2D* rb = model->m_Rigidbody2D.Get()) {
    rb->SetGravityScale(0);
    rb->SetVelocity({0, 0});
    SetBool("LadderAttached", true);
    if (!model->m_Grounded) {
      SetBool("IsJumping", false);
      rb->SetAngularVelocity(0);
    }
  }
  StartCoroutine(toLadder());
  StartCoroutine(arrivedToLadder());
}

Routine CharacterController2D::toLadder() {
  co_await EndOfFrame();
  model->goingToLadder = true;
  if (Rigidbody2D* rb = model->m_Rigidbody2D.Get()) rb->SetVelocity({0, 0});
  // Steps of 0.17 towards a window 0.2 wide cannot jump back and forth across it. From 0.5 away
  // the distances run 0.33, 0.16, then 0.01 past the centre, which ends the loop. Clearing
  // LadderAttached ends it too.
  while (model->LadderAttached &&
         std::fabs(model->LadderAttached->transform->Position().x - transform->Position().x) >= 0.1f) {
    co_await EndOfFrame();
    // Walking input is held at zero while she is being centred, so it does not work against the
    // steps.
    if (playerMovement) playerMovement->horizontalMove = 0;
    GameObject* ladder = model->LadderAttached.Get();
    float step = ladder && ladder->transform->Position().x > transform->Position().x ? 0.17f : -0.17f;
    transform->Translate({step, 0, 0});
  }
  model->goingToLadder = false;
}

Routine CharacterController2D::arrivedToLadder() {
  co_await Wait(0.5f);
  model->justAttachedToLadder = false;
}

void CharacterController2D::LeaveLadder() {
  model->LadderAttached = nullptr;
  model->isLadderAttached = false;
  SetBool("LadderAttached", false);
  // Gravity becomes a fixed 3, not the value from before the climb. A different normal gravity
  // scale would have to be changed here as well.
  if (Rigidbody2D* rb = model->m_Rigidbody2D.Get()) rb->SetGravityScale(3);
}

void CharacterController2D::AttachLadder(GameObject* ladder) {
  model->LadderAttached = ladder;
  startCollidingWithLadder();
}

// Levers and small operations -------------------------------------------------------------------

void CharacterController2D::PushOrPullLever(GameObject* lever) {
  if (!lever) return;
  float lx = lever->transform->Position().x, cx = transform->Position().x;
  // Turns her towards the lever first, unless GoLeft is set. This happens even when a drag lever
  // that is already pressed makes the call return just below.
  if (((lx <= cx && model->m_FacingRight) || (lx > cx && !model->m_FacingRight)) && !model->GoLeft) Flip();
  auto* lc = lever->GetComponent<LeverController>();
  if (lc && lc->isDragLeverType && lc->pressed) return;
  SetBool("IsPushingLever", true);
  StartCoroutine(StopPushingLever());
  if (lc) lc->OnPress(transform->Position().XY());
}

Routine CharacterController2D::StopPushingLever() {
  co_await Wait(0.5f);
  SetBool("IsPushingLever", false);
}

// Carrying, pushing, pulling and jumping each rule a lever out.
bool CharacterController2D::GetIfCanPushLever() {
  if (model->isCarryInsidePushable || model->isPushing || model->isPulling) return false;
  return !model->isJumping;
}

void CharacterController2D::TakeControll() {
  // While this is set, Move and PushOrPullLever leave her facing alone.
  model->GoLeft = true;
}

void CharacterController2D::PushInDirection(Vec2 dir, float pow) {
  // Move returns at once while stopMoving is set; without it, its smoothing would pull her speed
  // back towards the input and use up the push. Control returns after one second.
  model->stopMoving = true;
  StartCoroutine(stopMovingIE());
  if (Rigidbody2D* rb = model->m_Rigidbody2D.Get()) rb->AddForce(dir * pow);
}

Routine CharacterController2D::stopMovingIE() {
  co_await Wait(1);
  model->stopMoving = false;
}

void CharacterController2D::StartCarryInsidePushable() {
  model->isCarryInsidePushable = true;
  if (model->InsidePushable)
    if (auto* c = model->InsidePushable->GetComponent<InteractableObjectsController>())
      c->StartCarryOn(gameObject);
}

void CharacterController2D::StopCarryInsidePushable() {
  model->isCarryInsidePushable = false;
  if (model->InsidePushable)
    if (auto* c = model->InsidePushable->GetComponent<InteractableObjectsController>()) c->StopCarryOn();
}

Vec2 CharacterController2D::GetActualPosition() {
  Vec3 p = transform->Position();
  return {p.x, p.y + 2.3f};
}

// An object at exactly her x counts as on her side for both facings, unlike in InFront. Null gives
// false.
bool CharacterController2D::SameSide(GameObject* other) {
  if (!other) return false;
  float ox = other->transform->Position().x, cx = transform->Position().x;
  return model->m_FacingRight ? ox >= cx : ox <= cx;
}

// Death -----------------------------------------------------------------------------------------

void CharacterController2D::DeadBy(GameObject* other) {
  if (PlayerModel::isDead) return;  // a second cause in the same moment changes nothing
  Play("Die");
  // ClimbHigh switched the solid collider off for the hang, so it has to come back on before she
  // dies.
  if (model->isHanging) SetBodyColliderEnabled(true);
  if (Played("Sliding")) Stop("Sliding");
  SetBool("IsPushingRight", false);
  SetBool("IsPullingRight", false);
  SetBool("IsJumping", false);
  Rigidbody2D* rb = model->m_Rigidbody2D.Get();
  // An object with BlackFill in its name takes her body out of the simulation entirely.
  if (other && NameHas(other, "BlackFill") && rb) rb->SetSimulated(false);
  SetBool("JumpOnEdgeHigh", false);
  if (auto* a = AudioManager::instance.Get()) a->StopSarahSound();
  PlayerModel::isDead = true;
  Log::Info("the girl dies by " + (other ? other->name : std::string("nothing")));
  float wait = 0;
  // A DeathCharacter brings its own sound and a zero wait, without the IsDead pose. Other causes
  // show the pose for 0.5 seconds on level 1 and 2 seconds elsewhere.
  if (other && other->CompareTag("DeathCharacter")) {
    Play("DeathSlash");
  } else {
    SetBool("IsDead", true);
    wait = LevelSelectorView::thePlayingLevel == 1 ? 0.5f : 2.0f;
  }
  StartCoroutine(waitForGoToDeathScene(wait));
  if (rb) {
    rb->SetVelocity({0, 0});
    rb->SetAngularVelocity(0);
  }
}

Routine CharacterController2D::waitForGoToDeathScene(float time) {
  co_await Wait(time);
  if (gameController) gameController->ShowDeathScene();
}

// Ledges ----------------------------------------------------------------------------------------

bool CharacterController2D::FacesEdgeSide(GameObject* edge) const {
  auto* e = edge ? edge->GetComponent<Edge>() : nullptr;
  if (!e) return false;
  return (model->m_FacingRight && e->isRight()) || (!model->m_FacingRight && !e->isRight());
}

void CharacterController2D::TriggerEdge(GameObject* other) {
  if (model->isJumping && FacesEdgeSide(other)) ClimbHigh(other);
}

// Ledges up to 3.1 above her origin count as low: at y 2 the limit is 5.1. The object must not be
// null.
bool CharacterController2D::IsThisEdgeLow(GameObject* other) {
  return transform->Position().y + 3.1f >= other->transform->Position().y;
}

// Starts a hang from a jump. Facing right, a ledge at (10, 8) gives a destination of (9.5, 4.6);
// facing left it gives (10.7, 4.6). fromEdgeX and fromEdgeY keep the same offset relative to the
// ledge.
void CharacterController2D::ClimbHigh(GameObject* other) {
  model->goToHigh = true;
  SetBool("JumpOnEdgeHigh", true);
  SetBodyColliderEnabled(false);
  float o = model->m_FacingRight ? -0.5f : 0.7f;
  Vec3 e = other->transform->Position();
  model->dest = {e.x + o, e.y - 3.4f};
  model->fromEdgeX = o;
  model->fromEdgeY = -3.4f;
  model->isHanging = true;
}

void CharacterController2D::ClimbLow(GameObject* /*other*/) {
  SetBool("JumpOnEdgeLow", true);
  model->goTo = true;
}

bool CharacterController2D::edgeOnTheSameSide() {
  return FacesEdgeSide(model->Edge.Get());
}

// The ledge is forgotten 0.3 seconds after the call, so code running in between still sees it.
Routine CharacterController2D::cancelEdge() {
  co_await Wait(0.3f);
  model->Edge = nullptr;
  model->EdgeHere = false;
}

// Contacts --------------------------------------------------------------------------------------

void CharacterController2D::OnTriggerEnter2D(Collider2D& col) {
  if (!model) return;
  GameObject* other = col.gameObject;
  PlayerModel& m = *model;
  const std::string& tag = other->tag;
  // Hazards come first, so that a deadly contact leaves before it can attach her to something.
  // Inside a NoLose area noLosing holds this off.
  if (tag == "Losing" && !m.noLosing) DeadBy(other);
  if (PlayerModel::isDead) return;
  if (tag == "Lever") {
    m.isLeverAttached = true;
    m.LeverAttached = other;
  }
  if (tag == "Ladder" && ladderTouch && !m.dontAttachToLadder && !m.isLadderAttached) {
    // Walking in without climbing input attaches only when coming from above.
    if (!VerticalInput() && !m.isJumping) {
      if (transform->Position().y > other->transform->Position().y) AttachLadder(other);
    } else {
      AttachLadder(other);
    }
  }
  // TriggerEdge may switch her collider off, and the exit this reports arrives inside the call.
  // The g_switchingCollider guard in OnTriggerExit2D keeps that exit from undoing EdgeHere. While
  // dropping, ledges are ignored.
  if (tag == "Edge" && !m.isDropping) {
    m.EdgeHere = true;
    TriggerEdge(other);
    m.Edge = other;
  }
  if (tag == "BeginSlideL" || tag == "BeginSlideR") {
    bool toRight = tag == "BeginSlideR";
    // Tested apart from isSliding, so a second slide marker met during a slide can still turn her
    // without restarting the sound.
    if (m.m_FacingRight != toRight) Turn();
    if (!m.isSliding) {
      SetBool("IsSliding", true);
      SetBool("IsJumping", false);
      m.SlidingSide = toRight;
      m.isSliding = true;
      Play("Sliding");
      Stop("Walking");
    }
  }
  if (tag == "EndSlide") {
    SetBool("IsSliding", false);
    Stop("Sliding");
    m.isSliding = false;
  }
  if (tag == "InsidePushable") {
    m.InsidePushable = other;
    m.isInsidePushableAttached = true;
  }
  if (tag == "CheckPoint") {
    // Build index 2 maps to slot 0 and index 5 to slot 3. Lower indexes give a negative slot,
    // which must be rejected before the cast to an unsigned type.
    int slot = SceneManager::GetActiveScene().buildIndex - 2;
    // A scene outside the level range has no slot to write.
    if (slot >= 0 && slot < References::kLevelSlots) {
      Vec3 p = other->transform->Position();
      References::x[static_cast<size_t>(slot)] = p.x;
      References::y[static_cast<size_t>(slot)] = p.y;
      References::reachedCheckPoint = true;
    }
    if (LevelSelectorView::thePlayingLevel == 0) References::boxLvl1 = true;
    if (LevelSelectorView::thePlayingLevel == 7 && other->name == "ExtraCheckPoint")
      References::boxLVL8 = true;
  }
  if (tag == "NoLose") m.noLosing = true;
  if (tag == "InsideBall") {
    m.isInsideBall = true;
    SetBool("IsPushingRight", false);
  }
  if (tag == "PushInWagen" && m.m_FacingRight) SetBool("PushJustHere", true);
}

void CharacterController2D::OnTriggerStay2D(Collider2D& col) {
  if (!model || PlayerModel::isDead) return;
  GameObject* other = col.gameObject;
  PlayerModel& m = *model;
  // Covers a ladder she entered without attaching: pressing up or down later, still inside it,
  // attaches her. The isLadderAttached test keeps this from repeating on later steps.
  if (other->tag == "Ladder" && ladderTouch && !m.dontAttachToLadder && !m.isLadderAttached &&
      VerticalInput())
    AttachLadder(other);
  if (other->tag == "Pushable") PullStay(other);
}

void CharacterController2D::OnTriggerExit2D(Collider2D& col) {
  if (!model) return;
  GameObject* other = col.gameObject;
  PlayerModel& m = *model;
  const std::string& tag = other->tag;
  if (tag == "Lever") {
    m.isLeverAttached = false;
    m.LeverAttached = nullptr;
  }
  if (tag == "Ladder" && !ladderTouch) LeaveLadder();
  // An exit caused by her own collider being switched is skipped, because a hanging character
  // still needs this ledge.
  if (tag == "Edge" && !g_switchingCollider) {
    m.Edge = nullptr;
    m.EdgeHere = false;
  }
  if (tag == "Pushable") {
    // Leaving the box's trigger ends the pull: it goes back to the level before the reference is
    // dropped, otherwise it would stay her child.
    if (m.isPulling) {
      SetBool("IsPullingRight", false);
      SetBool("fromPushToPull", false);
      SetBool("fromPullToPush", false);
      other->transform->SetParent(LevelRoot(), true);
      m.PullAttached = nullptr;
      pushableObject = nullptr;
      m.isPulling = false;
    } else {
      // The sign tells whether the box is behind her. Facing right with the box at 8 and her at
      // 10, dx is -2 and the push pose ends; otherwise the pull flags are cleared.
      float dx = pushableObject ? pushableObject->Position().x - transform->Position().x : 0;
      if (pushableObject && (m.m_FacingRight ? dx < 0 : dx > 0)) {
        SetBool("IsPushingRight", false);
      } else {
        SetBool("IsPullingRight", false);
        SetBool("fromPushToPull", false);
        SetBool("fromPullToPush", false);
      }
    }
  }
  if (tag == "InsidePushable") {
    m.InsidePushable = nullptr;
    m.isInsidePushableAttached = false;
    if (m.isCarryInsidePushable) StopCarryInsidePushable();
  }
  if (tag == "NoLose") m.noLosing = false;
  if (tag == "InsideBall") m.isInsideBall = false;
  if (tag == "PushInWagen") SetBool("PushJustHere", false);
}

void CharacterController2D::OnCollisionEnter2D(const Collision2D& c) {
  if (!model || PlayerModel::isDead) return;
  GameObject* other = c.gameObject;
  if (!other) return;
  PlayerModel& m = *model;
  if (other->tag == "Losing") DeadBy(other);
  if (PlayerModel::isDead) return;
  if (other->tag == "Pushable") {
    Vec3 b = other->transform->Position();
    // Remembers the box and arms PushFrame through updateOnce. The push itself waits for the
    // action and direction input.
    if (LevelWith(b) && !m.isJumping && !m.isPulling && !m.isInsideBall && InFront(b)) {
      pushableObject = other->transform;
      pushableRigi = c.rigidbody ? c.rigidbody : other->GetComponent<Rigidbody2D>();
      pushableTouched = true;
      updateOnce = true;
    }
  }
  // Any solid contact ends a jump, a hang or a climb, except ropes and ladders.
  if ((m.isHanging || m.isJumping || m.isLadderAttached) && other->tag != "Rope" && other->tag != "Ladder") {
    groundTouching = true;
    m.isHanging = false;
    if (playerMovement) playerMovement->OnLanding(true);
  }
}

void CharacterController2D::OnCollisionExit2D(const Collision2D& c) {
  if (!model) return;
  model->SomeThingRight = false;
  groundTouching = false;
  GameObject* other = c.gameObject;
  if (other && other->tag == "Pushable" && pushableRigi) {
    Rigidbody2D* rb = pushableRigi.Get();
    // Gives back the weight PushFrame took: 10 becomes 500 again. A box still at 500 lies outside
    // the range and is left as it is.
    if (rb->Mass() > 5 && rb->Mass() < 100) rb->SetMass(rb->Mass() * 50);
    SetBool("IsPushingRight", false);
    SetBool("fromPushToPull", false);
    SetBool("fromPullToPush", false);
    pushableTouched = false;
    model->isPushing = false;
    pushableRigi = nullptr;
    pushableObject = nullptr;
  }
}

// Pushing and pulling ---------------------------------------------------------------------------

void CharacterController2D::PushFrame() {
  PlayerModel& m = *model;
  if (m.isJumping) {
    pushableTouched = false;
    m.isPushing = false;
  }
  if (updateOnce) {
    if (!pushableTouched) {
      SetBool("IsPushingRight", false);
      return;
    }
    if (pushableObject && pushableRigi && !m.isJumping &&
        std::fabs(pushableObject->Position().y - transform->Position().y) > 1.5f && ActionHeld() &&
        TowardsFacingInput()) {
      Rigidbody2D* rb = pushableRigi.Get();
      // Lightens the box so she can move it, for instance from 500 to 10. OnCollisionExit2D
      // multiplies by the same 50, so the two factors must be changed together.
      if (rb->Mass() > 100 && rb->Mass() < 1300) rb->SetMass(rb->Mass() / 50);
      SetBool("IsPushingRight", true);
      SetBool("fromPushToPull", false);
      SetBool("fromPullToPush", false);
      m.isPushing = true;
      updateOnce = false;
    }
  }
  // While she touches the box, the push pose lasts until she presses the opposite way; without
  // contact it is cleared.
  if (pushableTouched && !AgainstFacingInput()) return;
  SetBool("IsPushingRight", false);
}

// Called while she is inside a box's trigger, it moves between pulling, pushing and neither. On
// level ground it starts, keeps or ends a pull; the last branch turns a running push into a pull.
void CharacterController2D::PullStay(GameObject* box) {
  PlayerModel& m = *model;
  Vec3 b = box->transform->Position();
  bool level = LevelWith(b), front = InFront(b);
  if (level && m.m_Grounded && !m.isJumping && !m.isPushing && !m.isInsideBall && front) {
    if (ActionHeld() && isPullObject(b.XY())) {
      if (m.isPulling) return;
      SetBool("IsPushingRight", false);
      SetBool("IsPullingRight", true);
      SetBool("fromPushToPull", false);
      SetBool("fromPullToPush", false);
      // Earlier boxes are let go before the new one is attached, so she does not drag two along.
      Release();
      box->transform->SetParent(transform, true);
      m.PullAttached = box;
      m.isPulling = true;
      return;
    }
    GameView* v = View();
    // Reached while pulling when the pull condition no longer holds. Without the view's Action the
    // box is dropped; with it held, she has begun to move towards the box, and the pull becomes a
    // push.
    if (m.isPulling && !(v && v->Action)) {
      SetBool("IsPullingRight", false);
      SetBool("fromPushToPull", false);
      SetBool("fromPullToPush", false);
      Release();
      m.PullAttached = nullptr;
      m.isPulling = false;
    } else if (m.isPulling) {
      SetBool("fromPullToPush", true);
      SetBool("IsPullingRight", false);
      SetBool("IsPushingRight", true);
      SetBool("fromPushToPull", false);
      Release();
      m.PullAttached = nullptr;
      m.isPulling = false;
      m.isPushing = true;
    }
    return;
  }
  // With the box at 12 and her at 10, pushing right makes isPullObject false. Reversing to the
  // left, or stopping, makes it true and changes the push into a pull while the action is held.
  if (level && !m.isJumping && m.isPushing && isPullObject(b.XY()) && ActionHeld() && !m.isInsideBall &&
      front && !m.isPulling) {
    m.isPushing = false;
    m.isPulling = true;
    SetBool("fromPushToPull", true);
    SetBool("IsPushingRight", false);
    SetBool("IsPullingRight", true);
    SetBool("fromPullToPush", false);
    Release();
    box->transform->SetParent(transform, true);
    m.PullAttached = box;
  }
}
