/*
 * Turns player input into character motion in two stages. Update reads the keyboard or gamepad and
 * the on-screen buttons once per frame and leaves its results as requests (horizontalMove,
 * PressedJump, ReleasedJump), which FixedUpdate then carries out through the controller and
 * StartJump. The pose and contact state they share lives in PlayerModel. Its goTo and goToHigh
 * flags divert Update into the ledge routines before ordinary movement is worked out: hangingEdge
 * holds at a ledge until it is let go or climbed, and a climb passes to movingTo, which restores
 * collider, ground state and dynamic body at the end.
 */
#include "game/player/PlayerMovement.h"

#include <cmath>
#include <string>

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/flow/GameView.h"
#include "game/flow/PauseView.h"
#include "game/flow/References.h"
#include "game/input/InputManger.h"
#include "game/mechanisms/HidePlaceController.h"
#include "game/menus/LevelSelectorView.h"
#include "game/player/CharacterController2D.h"
#include "game/player/PlayerModel.h"

using namespace vw;

VW_REGISTER(PlayerMovement) {
  t.Field("camValue1", &PlayerMovement::camValue1)
      .Field("camValue2", &PlayerMovement::camValue2)
      .Field("pauseMenu", &PlayerMovement::pauseMenu)
      .Field("controller", &PlayerMovement::controller)
      .Field("animator", &PlayerMovement::animator)
      .Field("runSpeed", &PlayerMovement::runSpeed)
      .State("horizontalMove", &PlayerMovement::horizontalMove)
      .State("PressedJump", &PlayerMovement::PressedJump)
      .State("ReleasedJump", &PlayerMovement::ReleasedJump)
      .State("StartJumpTimer", &PlayerMovement::StartJumpTimer)
      .Field("JumpTimer", &PlayerMovement::JumpTimer)
      .State("Timer", &PlayerMovement::Timer)
      .State("hangingCNT", &PlayerMovement::hangingCNT)
      .Field("paused", &PlayerMovement::paused)
      .State("reflect", &PlayerMovement::reflect)
      .State("stopMoving", &PlayerMovement::stopMoving)
      .State("timer", &PlayerMovement::timer)
      .Field("timerGoal", &PlayerMovement::timerGoal)
      .Field("lookUpcamera", &PlayerMovement::lookUpcamera)
      .State("lookUpFraming", &PlayerMovement::lookUpFraming)
      .Method("StopJump", &PlayerMovement::StopJump)
      .Method("ropeJump", &PlayerMovement::ropeJump);
}

namespace {

// Update fills this by position from the GameView, so the member order must match the order of
// that brace list. Without a view every flag stays false.
struct Flags {
  bool moveRight = false, moveLeft = false, moveUp = false, moveDown = false, Jump = false, Action = false;
};

// The manager can be absent; the two helpers below then report a centred axis and an unpressed
// button, so callers need no check of their own.
InputManger* Input() {
  return InputManger::_instance.Get();
}
Vec2 Axis() {
  auto* in = Input();
  return in ? in->movementAxis : Vec2{};
}
bool ButtonDown(const char* name) {
  auto* in = Input();
  return in && in->GetButton(name);
}
void PlaySound(const char* name, bool play) {
  if (auto* a = AudioManager::instance.Get()) play ? a->Play(name) : a->Stop(name);
}

}  // namespace

// The controller's model takes precedence over one on this object. It is looked up anew on each
// call and may be null, which is why nearly every method here starts by testing it.
PlayerModel* PlayerMovement::Model() const {
  if (controller && controller->model) return controller->model.Get();
  return GetComponent<PlayerModel>();
}

static GameView* ViewOf(CharacterController2D* c) {
  if (!c || !c->gameController) return nullptr;
  return c->gameController->gameView.Get();
}

// Only references left unset are looked up. The checkpoint position has to be applied before
// RestoreLevelObjects, because that method decides about one object from where the character
// stands.
void PlayerMovement::Start() {
  if (!controller) controller = GetComponent<CharacterController2D>();
  if (!animator) animator = GetComponent<Animator>();
  // reflect multiplies the horizontal input, so an object tagged this way walks left when the
  // player presses right.
  if (gameObject->CompareTag("Reflected")) reflect = -1;
  if (lookUpcamera) lookUpFraming = lookUpcamera->GetComponent<VirtualCamera>();
  Timer = JumpTimer;
  int level = LevelSelectorView::thePlayingLevel;
  // The level number indexes the checkpoint arrays directly, so the range test has to come before
  // the casts to size_t.
  if (References::reachedCheckPoint && level >= 0 && level < References::kLevelSlots)
    transform->SetPosition(
        {References::x[static_cast<size_t>(level)], References::y[static_cast<size_t>(level)], 0});
  RestoreLevelObjects(level);
}

void PlayerMovement::RestoreLevelObjects(int level) {
  // The callback receives the object's present position, which lets a caller keep one coordinate
  // and replace the others. A name that isn't found in the scene is skipped.
  auto place = [](const char* name, auto&& where) {
    if (auto* o = GameObject::Find(name)) o->transform->SetPosition(where(o->transform->Position()));
  };
  if (level == 0 && References::boxLvl1)
    place("WodenBox_Normal", [](Vec3) { return References::positionOfBoxLvl1; });
  // Besides the flag, this depends on the restored checkpoint: a character at x = -840 gets the
  // rock moved to (-850, 100.5), one at x = -800 leaves it where the level put it.
  if (level == 7 && References::rock && transform->Position().x <= -835.2f)
    place("BigRockLosing", [](Vec3) { return Vec3{-850, 100.5f, 0}; });
  if (level == 10) {
    // The big boxes keep their own x and only get a stored height, unlike the first level's box,
    // which returns to a recorded position.
    if (References::box1) place("Box_Big (1)", [](Vec3 p) { return Vec3{p.x, 7.2f, 0}; });
    if (References::box2 && References::leverForBox2)
      place("Box_Big (2)", [](Vec3 p) { return Vec3{p.x, 7.8f, 0}; });
    if (References::box3) place("Box_Big (3)", [](Vec3 p) { return Vec3{p.x, 8.3f, 0}; });
  }
}

// The order of the numbered steps matters: pause and carrying come first, then vertical input,
// then the two ledge states that end the frame early, and only after them horizontal movement,
// jumping, actions and the ladder.
void PlayerMovement::Update() {
  PlayerModel* m = Model();
  if (!m || !controller) return;
  // 1
  if (PlayerModel::isDead || stopMoving) return;
  // 2: a paused level stands still, timed routines included
  Time::timeScale = References::paused ? 0.0f : 1.0f;
  GameView* view = ViewOf(controller.Get());
  Flags f;
  if (view) f = {view->moveRight, view->moveLeft, view->moveUp, view->moveDown, view->Jump, view->Action};
  bool jumpFired = ButtonDown("jump");
  bool cancelFired = ButtonDown("cancel");
  bool action = ButtonDown("action");
  Vec2 axis = Axis();
  PauseView* pause = pauseMenu ? pauseMenu->GetComponent<PauseView>() : nullptr;
  // 3, 4
  if (jumpFired && References::paused && pause) pause->onClose();
  // An object tagged Reflected ignores cancel, so with both characters in a level one press
  // doesn't open the pause view and close it again.
  if (cancelFired && !gameObject->CompareTag("Reflected") && pause) {
    if (References::paused)
      pause->onClose();
    else
      pause->onOpen();
  }
  CarryWithDeviceAction(action, f.Action);
  // 5, 6
  m->VerticalSpeed = 0;
  m->VerticalMove = 0;
  // Up wins when both directions are held. The result is 1, -1 or 0, whatever the strength of the
  // stick, and later steps compare against exactly these values.
  if (axis.y > 0 || f.moveUp) {
    m->VerticalMove = 1;
    // The counter grows by one per call of hangingEdge, so at 200 this still fails and at 201 it
    // passes. Otherwise up on a ladder tries the ledge at its top.
    if (hangingCNT > 200)
      onUpButton();
    else if (m->isLadderAttached)
      ClimbOffLadderTop();
  } else {
    m->VerticalMove = (axis.y < 0 || f.moveDown) ? -1.0f : 0.0f;
  }
  // 7: look poses
  bool free = horizontalMove == 0 && !m->isJumping && !m->LadderAttached && !m->isPulling && !m->goTo;
  // The free test uses horizontalMove from the previous frame, since this frame's value is only
  // computed further down.
  if (m->VerticalMove > 0 && free) {
    // Each frame covers 5% of the remaining way, so the camera eases in: from 0.5 towards 0.4 it
    // goes to 0.495, then 0.49025. The target side depends on the facing.
    if (lookUpFraming)
      lookUpFraming->screenX =
          Mathf::Lerp(lookUpFraming->screenX, m->m_FacingRight ? camValue1 : camValue2, 0.05f);
    if (animator) animator->SetBool("lookUp", true), animator->SetBool("lookDown", false);
  } else if (m->VerticalMove < 0 && free) {
    if (animator) animator->SetBool("lookDown", true), animator->SetBool("lookUp", false);
  } else {
    if (lookUpFraming) lookUpFraming->screenX = Mathf::Lerp(lookUpFraming->screenX, 0.5f, 0.05f);
    if (animator) animator->SetBool("lookUp", false), animator->SetBool("lookDown", false);
  }
  // 8
  if (m->goTo) {
    // A climb owns the whole frame. Returning here keeps input from moving the character or
    // requesting a jump in the middle of it.
    movingTo();
    return;
  }
  // 9, 10
  if ((jumpFired || f.Jump) && m->goToHigh) m->VerticalMove = 1;
  // Jump was turned into up just above, so either one climbs. The call passes 1 to climb, 0 to
  // keep hanging and -1 to let go.
  if (m->goToHigh) {
    hangingEdge(m->VerticalMove > 0 ? 1 : (m->VerticalMove < 0 ? -1 : 0));
    return;
  }
  // 11: horizontal move
  if (!m->Flipped) horizontalMove = axis.x * runSpeed * reflect;
  // GoLeft supplies a leftward default and also blocks the rightward branch below, so pressing
  // right can't cancel it.
  if (m->GoLeft) horizontalMove = -runSpeed;
  if (f.moveLeft || axis.x < 0)
    horizontalMove = -runSpeed * reflect;
  else if ((f.moveRight || axis.x > 0) && !m->GoLeft)
    horizontalMove = runSpeed * reflect;
  // Away from a ledge the count starts over, so the frame delays in hangingEdge apply afresh to
  // the next one.
  if (!m->EdgeHere) hangingCNT = 0;
  // Sliding comes after the input and overrides it; the ladder check follows and overrides both.
  if (m->isSliding) horizontalMove = reflect * runSpeed * (m->SlidingSide ? 1.0f : -1.0f);
  if (m->goingToLadder || m->LadderAttached) {
    horizontalMove = 0;
    // Only the sideways velocity is removed; the vertical part is kept.
    if (auto* rb = m->m_Rigidbody2D.Get()) rb->SetVelocity({0, rb->Velocity().y});
  }
  if (animator) animator->SetFloat("Speed", std::fabs(horizontalMove));
  // 12: jump request
  if (jumpFired || (f.Jump && !(view && view->wasJumping))) {
    // A jump needs ground or a ladder and no pulling. While pushing it is allowed only at a
    // standstill, and at a ledge only during the first 15 counts. For the on-screen button,
    // wasJumping keeps a held press from asking again.
    if ((m->m_Grounded || m->isLadderAttached) && !m->isPulling && (!m->isPushing || horizontalMove == 0) &&
        (!m->EdgeHere || hangingCNT <= 15)) {
      if (animator) animator->SetBool("IsJumping", true);
      // Mode 2 selects the ladder branch of StartJump. The value also serves as the pending
      // request, which stays above zero until a jump is carried out.
      PressedJump = m->isLadderAttached ? 2 : 1;
      if (view) view->wasJumping = true;
    }
  }
  // 13: release (the device button requests and releases in one frame)
  if (jumpFired || (view && view->wasJumping && !f.Jump)) {
    // FixedUpdate handles the jump before the release, so raising both flags in one frame still
    // produces the jump.
    ReleasedJump = true;
    if (view) view->wasJumping = false;
  }
  // 14
  if (StartJumpTimer) {
    // StartJump arms this countdown. When JumpTimer has run out, the release is raised as if the
    // button had been let go, and ResetJumpTimer then refills it.
    Timer -= Time::deltaTime;
    if (Timer <= 0) ReleasedJump = true;
  }
  // 15: action
  if (action || f.Action) {
    // The lever and the hiding place are tested independently, so one press can trigger both if
    // the model reports both in reach.
    if (m->LeverAttached && controller->GetIfCanPushLever() && !m->isPulling && !m->isPushing)
      controller->PushOrPullLever(m->LeverAttached.Get());
    if (m->canHide && !m->isPushing && !m->isPulling) {
      if (m->HidePlace)
        if (auto* hide = m->HidePlace->GetComponent<HidePlaceController>())
          if (hide->anim) hide->anim->SetBool("Hiding", true);
      if (animator) animator->SetBool("isHiding", true);
    }
  }
  // 16: ladder
  if (m->isLadderAttached) {
    if (animator) animator->SetBool("IsJumping", false);
    // Down is cancelled on the ground before the next test, so of the two directions only up can
    // lift the character off the floor onto the ladder.
    if (m->m_Grounded && m->VerticalMove == -1) m->VerticalMove = 0;
    if (m->VerticalMove != 0 && m->m_Grounded) {
      if (animator) animator->SetBool("LadderAttached", true);
      m->m_Grounded = false;
    }
    // FixedUpdate passes this speed to MoveVertical. Update resets it to 0 each frame before this
    // point, so letting go of the direction stops the climb.
    m->VerticalSpeed = m->LadderSpeed * m->VerticalMove;
    if (animator) animator->SetFloat("VerticalSpeed", std::fabs(m->VerticalMove));
  }
  // 17
  if (!(m->m_Grounded && !controller->noMove)) PlaySound("Walking", false);
}

// The on-screen action button picks a carriable object up on its press and drops it on its
// release; the keyboard and gamepad action would otherwise never carry at all, leaving a desktop
// player stuck wherever a level asks for it. The device button does the same, and a drop waits
// until neither button is held.
void PlayerMovement::CarryWithDeviceAction(bool action, bool screenAction) {
  // Update has already tested the model and the controller before calling, so neither is checked
  // again here.
  PlayerModel* m = Model();
  // Comparing with last frame's state gives one true value per press and one per release: held for
  // three frames, pressed is true in the first and released in the one after the third.
  bool pressed = action && !deviceActionHeld, released = !action && deviceActionHeld;
  deviceActionHeld = action;
  if (pressed && m->isInsidePushableAttached && !m->isCarryInsidePushable)
    controller->StartCarryInsidePushable();
  else if (released && m->isCarryInsidePushable && !screenAction)
    controller->StopCarryInsidePushable();
}

// Jump requests run first, then releases, then movement. Swapping the first two would let a
// release clear the timer before the jump in the same step armed it.
void PlayerMovement::FixedUpdate() {
  PlayerModel* m = Model();
  if (!m || !controller) return;
  if (PlayerModel::isDead || m->goTo) return;
  if (PressedJump > 0) StartJump(PressedJump, false);
  if (ReleasedJump) ResetJumpTimer();
  if (m->isLadderAttached) controller->MoveVertical(m->VerticalSpeed);
  // The stored value is a speed and becomes a per-step amount here: 50 with a 0.02 s step passes
  // 1.
  controller->Move(horizontalMove * Time::fixedDeltaTime);
  // StartJump runs at the top of a later step and compares against this, so equality there means
  // the character hasn't moved since.
  m->lastPos = transform->Position();
  GameView* view = ViewOf(controller.Get());
  bool sideways = Axis().x != 0 || (view && (view->moveRight || view->moveLeft));
  if (sideways && m->LadderAttached) {
    // Holding sideways on a ladder for timerGoal seconds lets go of it, while the on-screen jump
    // does so at once. If both calls fall in one step, the second returns early, because the first
    // has cleared the ladder and ground flags.
    timer += Time::fixedDeltaTime;
    if (view && view->Jump) StartJump(2, true);
    if (timer >= timerGoal) StartJump(2, true);
  } else {
    timer = 0;
  }
}

void PlayerMovement::ResetJumpTimer() {
  ReleasedJump = false;
  StartJumpTimer = false;
  Timer = JumpTimer;
}

void PlayerMovement::StopJump() {
  ResetJumpTimer();
}

// Mode 2 is the ladder variant, any other value the plain jump. With dontJump set, the character
// leaves the ladder with no jump sound and no upward force.
void PlayerMovement::StartJump(int mode, bool dontJump) {
  PlayerModel* m = Model();
  if (!m) return;
  if (!dontJump) {
    PlaySound("Sliding", false);
    PlaySound("Jump", true);
  }
  // Not on ground: the request stays pending and is retried every physics step.
  if (!m->m_Grounded && !m->isLadderAttached) return;
  Rigidbody2D* rb = m->m_Rigidbody2D.Get();
  if (!rb) return;
  // The same force moves a heavier body less, so the mass is set before any force is added.
  rb->SetMass(1);
  // Clearing this makes further calls return at the check above until a landing sets it again.
  m->m_Grounded = false;
  m->isJumping = true;
  PlaySound("Walking", false);
  if (mode == 2) {
    // This has to be worked out before the ladder flag is cleared below. With m_JumpForce at 600,
    // a ladder jump gets 0.5 * 1000 = 500, and a mere drop gets 0.
    float f = dontJump ? 0.0f : (m->isLadderAttached ? 0.5f : 1.0f);
    if (m->isLadderAttached) {
      // A drop close to the floor skips the jump pose; a real jump, or a drop with no ground
      // contact, shows it.
      if (animator && (f > 0 || !controller->groundTouching)) animator->SetBool("IsJumping", true);
      if (animator) animator->SetBool("LadderAttached", false);
      m->isLadderAttached = false;
      m->LadderAttached = nullptr;
      // Blocks the ladder from catching the character again straight away; the routine started
      // below lifts the block after 0.75 seconds.
      m->dontAttachToLadder = true;
      rb->SetGravityScale(3);
      StartCoroutine(jumpFromLadderRoutine());
    }
    rb->AddForce({0, f * (m->m_JumpForce + 400)});
  } else {
    rb->AddForce({0, m->m_JumpForce});
    // Pressing a direction without having moved gives a sideways kick.
    if (transform->Position() == m->lastPos) {
      if (horizontalMove >= 1)
        rb->AddForce({400, 65});
      else if (horizontalMove <= -1)
        rb->AddForce({-400, 65});
    }
  }
  // Reached only when the jump really happened: the timer starts and the request is consumed. The
  // early returns above leave PressedJump set.
  StartJumpTimer = true;
  PressedJump = 0;
}

// Used when leaving a rope, where the character is neither grounded nor on a ladder, so StartJump
// would refuse. It applies the plain jump force without that check.
void PlayerMovement::ropeJump() {
  PlayerModel* m = Model();
  if (!m) return;
  if (auto* rb = m->m_Rigidbody2D.Get()) {
    rb->SetMass(1);
    rb->AddForce({0, m->m_JumpForce});
  }
  m->m_Grounded = false;
  m->isJumping = true;
  StartJumpTimer = true;
  PressedJump = 0;
  if (animator) animator->SetBool("IsJumping", true);
}

// Also called by hangingEdge at the start of a climb, with withSound false, to end the jump state
// without a landing noise.
void PlayerMovement::OnLanding(bool withSound) {
  PlayerModel* m = Model();
  if (!m) return;
  if (m->isSliding) PlaySound("Sliding", true);
  m->m_AirControl = true;
  if (withSound) PlaySound("Landing", true);
  m->isJumping = false;
  m->m_Grounded = true;
  m->isDropping = false;
  if (animator) animator->SetBool("IsJumping", false);
  if (m->isLadderAttached && animator) animator->SetBool("LadderAttached", false);
  if (m->landing) m->landing->Play();
}

Routine PlayerMovement::jumpFromLadderRoutine() {
  co_await Wait(0.75f);
  // The model is fetched again after the wait instead of being kept across it.
  if (PlayerModel* m = Model()) m->dontAttachToLadder = false;
}

// Ledges --------------------------------------------------------------------------------------

void PlayerMovement::onUpButton() {
  PlayerModel* m = Model();
  if (!m || !controller) return;
  // Up does nothing if the character faces away from the ledge. The height test then picks which
  // of the two climbs the controller starts.
  if (m->EdgeHere && m->Edge && controller->FacesEdgeSide(m->Edge.Get())) {
    if (controller->IsThisEdgeLow(m->Edge.Get()))
      controller->ClimbLow(m->Edge.Get());
    else
      controller->ClimbHigh(m->Edge.Get());
  }
}

// Leaving a ladder at its top in mid-air dropped her until the hand caught the rungs again, over and
// over; a ledge area at the top instead carries her onto the floor, facing its walkable side.
void PlayerMovement::ClimbOffLadderTop() {
  PlayerModel* m = Model();
  GameObject* edge = m ? m->Edge.Get() : nullptr;
  // Only a low edge qualifies; at any other the character simply stays on the ladder.
  if (!edge || !m->EdgeHere || !controller->IsThisEdgeLow(edge)) return;
  // onUpButton refuses when facing away, but here the character is turned round, then taken off
  // the ladder before the climb begins.
  if (!controller->FacesEdgeSide(edge)) controller->Flip();
  controller->LeaveLadder();
  m->dontAttachToLadder = true;  // the climb passes through the ladder's area with up held
  StartCoroutine(jumpFromLadderRoutine());
  controller->ClimbLow(edge);
}

static bool EdgeAlive(const Ref<GameObject>& e) {
  return e && e->ActiveInHierarchy();
}

// Runs once per frame while goToHigh is set. Each call pulls the character towards dest and counts
// up, and the count delays both letting go and climbing.
void PlayerMovement::hangingEdge(int type) {
  PlayerModel* m = Model();
  if (!m || !controller) return;
  PlaySound("Walking", false);
  Rigidbody2D* rb = m->m_Rigidbody2D.Get();
  if (!EdgeAlive(m->Edge)) {
    // The ledge went away (switched off with its box): it counts as let go.
    m->Edge = nullptr;
    m->EdgeHere = false;
  }
  if (m->Edge) {
    m->m_Grounded = false;
    // Cleared every frame so that gravity can't build up speed while hanging.
    if (rb) rb->SetVelocity({0, 0});
    // The target is refreshed only while holding, so it follows a ledge that moves.
    if (type == 0) {
      Vec3 e = m->Edge->transform->Position();
      m->dest = {e.x + m->fromEdgeX, e.y + m->fromEdgeY};
    }
  } else {
    // Without a ledge the input no longer matters and the call is treated as letting go.
    type = -1;
  }
  Vec3 p = transform->Position();
  // The step is at most 3 units per call, not per second: a target 10 units away is reached on the
  // fourth call.
  Vec2 to = Vec2::MoveTowards(p.XY(), m->dest, 3);
  transform->SetPosition({to.x, to.y, 0});
  ++hangingCNT;
  if (type == 0) return;
  if (type == -1) {
    // The count was raised above, so letting go takes effect from the sixth call. Earlier ones
    // only keep moving towards dest.
    if (hangingCNT >= 6) {
      if (animator) animator->SetBool("JumpOnEdgeHigh", false);
      controller->SetBodyColliderEnabled(true);
      m->goToHigh = false;
      m->goTo = false;
      m->isDropping = true;
      m->isHanging = true;
      ResetJumpTimer();
    }
    return;
  }
  if (hangingCNT >= 11) {
    OnLanding(false);
    if (animator) {
      animator->SetBool("IsJumping", false);
      animator->SetBool("GoUp", true);
      animator->SetBool("JumpOnEdgeHigh", false);
    }
    // Swapping the flags sends the next Update into movingTo, and goTo also makes FixedUpdate skip
    // its movement.
    m->goTo = true;
    m->goToHigh = false;
  }
}

void PlayerMovement::movingTo() {
  PlayerModel* m = Model();
  if (!m || !controller) return;
  Transform* parent = transform->Parent();
  // Under a parent whose name contains "platform" the climb is computed in the parent's local
  // space, so the platform's own motion carries both character and target along.
  bool onPlatform = parent && parent->gameObject->name.find("platform") != std::string::npos;
  Rigidbody2D* rb = m->m_Rigidbody2D.Get();
  PlaySound("Walking", false);
  m->m_Grounded = false;
  if (rb && rb->BodyType() != RigidbodyType2D::Kinematic) {
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetVelocity({0, 0});  // a kinematic body would keep drifting with what gravity gave it
  }
  // This is the share of the remaining distance covered per frame, for example 7% at 0.02 s.
  float t = Time::deltaTime * 3.5f;
  float distance = 0;
  if (onPlatform) {
    // If the ledge disappears during the climb, the last known EdgePosition stays the target.
    if (m->Edge) m->EdgePosition = parent->InverseTransformPoint(m->Edge->transform->Position()).XY();
    Vec2 to = Vec2::Lerp(transform->LocalPosition().XY(), m->EdgePosition, t);
    transform->SetLocalPosition({to.x, to.y, 0});
    distance = Vec2::Distance(to, m->EdgePosition);
    if (distance > 0.5f) return;
  } else {
    if (m->Edge) m->EdgePosition = m->Edge->transform->Position().XY();
    Vec2 to = Vec2::Lerp(transform->Position().XY(), m->EdgePosition, t);
    transform->SetPosition({to.x, to.y, 0});
    distance = Vec2::Distance(to, m->EdgePosition);
    // Easing by a fraction gets close without quite arriving, so the climb ends within a
    // tolerance: 0.6 here, 0.5 in platform space.
    if (distance > 0.6f) return;
  }
  m->goTo = false;
  m->goToHigh = false;
  if (animator) {
    animator->SetBool("JumpOnEdgeLow", false);
    animator->SetBool("JumpOnEdgeHigh", false);
    animator->SetBool("GoUp", false);
  }
  // The collider and ground state are restored before the body turns dynamic again, so that
  // physics resumes with the character standing.
  controller->SetBodyColliderEnabled(true);
  m->m_Grounded = true;
  m->isHanging = false;
  if (onPlatform) ResetJumpTimer();
  if (rb) rb->SetBodyType(RigidbodyType2D::Dynamic);
}
