/*
 * Holds the character on a rope, moves her along it and lets her go. Start lists the attach points
 * of all links from top to bottom, and positionNumber selects the one she hangs from. While
 * connected is set, Update parents her to that point's link, MoveAndRotatePlayer places her and
 * pins a hinge, and HandlePlayerPosition picks the next point once she has arrived. DismountRope
 * undoes all of this and starts a cooldown before canConnect is set again; gravity is put back by
 * a later pass through Update.
 */
#include "game/ropes/LastRope.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/physics/Joint2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/flow/GameView.h"
#include "game/input/InputManger.h"
#include "game/mechanisms/PlayerController2.h"
#include "game/player/CharacterController2D.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerMovement.h"
#include "game/ropes/MoveRope.h"

using namespace vw;

VW_REGISTER(LastRope) {
  t.State("ropeType", &LastRope::ropeType)
      .State("DontSwing", &LastRope::DontSwing)
      .State("newPlayerRopePositions", &LastRope::newPlayerRopePositions)
      .State("positionNumber", &LastRope::positionNumber)
      .State("canConnect", &LastRope::canConnect)
      .State("connected", &LastRope::connected)
      .State("numberOfTransformsPerSegment", &LastRope::numberOfTransformsPerSegment)
      .State("movingRope", &LastRope::movingRope)
      .State("firstConnection", &LastRope::firstConnection)
      .State("reconnectElapsedTime", &LastRope::reconnectElapsedTime)
      .State("resetGravity", &LastRope::resetGravity)
      .State("originalPlayerGravityScale", &LastRope::originalPlayerGravityScale)
      .State("originalPlayerMass", &LastRope::originalPlayerMass)
      .State("player", &LastRope::player)
      .State("playerController", &LastRope::playerController)
      .State("playerMovement", &LastRope::playerMovement)
      .State("characterController2D", &LastRope::characterController2D)
      .State("lookPosition", &LastRope::lookPosition)
      .State("hideLastRope", &LastRope::hideLastRope)
      .State("alwaysMountToLowerPosition", &LastRope::alwaysMountToLowerPosition)
      .State("climbable", &LastRope::climbable)
      .State("instantMount", &LastRope::instantMount)
      .State("holdButtonToMove", &LastRope::holdButtonToMove)
      .Field("ropeLinksMass", &LastRope::ropeLinksMass)
      .Field("ropeLinksGravityScale", &LastRope::ropeLinksGravityScale)
      .State("playerMountSpeed", &LastRope::playerMountSpeed)
      .State("reconnectCooldownTime", &LastRope::reconnectCooldownTime)
      .State("playerX_AxisOffset", &LastRope::playerX_AxisOffset)
      .State("playerY_AxisOffset", &LastRope::playerY_AxisOffset)
      .State("playerSlideSpeedOnRope", &LastRope::playerSlideSpeedOnRope)
      .State("leaveRopeGravityScale", &LastRope::leaveRopeGravityScale)
      .State("optimizations", &LastRope::optimizations)
      .State("gameController", &LastRope::gameController)
      .State("playerParent", &LastRope::playerParent)
      .Method("DismountRope", &LastRope::DismountRope);
}

namespace {

// One frame's input, read once and passed on.
struct RopeInput {
  Vec2 axis;
  // The any flag covers the four directions but not jump.
  bool right = false, left = false, up = false, down = false, vertical = false, any = false;
  bool screenLeftOrRight = false;
  bool jump = false;
};

// Axis and on-screen buttons are merged, and a missing manager or view counts as no input.
// Opposite directions can both be true when the two sources disagree.
RopeInput ReadInput(const GameController* gc) {
  RopeInput in;
  InputManger* im = InputManger::_instance.Get();
  GameView* view = gc ? gc->gameView.Get() : nullptr;
  if (im) in.axis = im->movementAxis;
  bool vr = view && view->moveRight, vl = view && view->moveLeft;
  bool vu = view && view->moveUp, vd = view && view->moveDown;
  in.right = in.axis.x > 0 || vr;
  in.left = in.axis.x < 0 || vl;
  in.up = in.axis.y > 0 || vu;
  in.down = in.axis.y < 0 || vd;
  in.vertical = in.axis.y != 0 || vu || vd;
  in.any = in.right || in.left || in.vertical;
  in.screenLeftOrRight = vl || vr;
  in.jump = (im && im->GetButton("jump")) || (view && view->Jump);
  return in;
}

}  // namespace

// The settings sit on the rope's first child. The result is null for a link without a parent or a
// first child without that component.
CreateRope* LastRope::Settings() const {
  Transform* ropeObject = transform->Parent();
  if (!ropeObject || ropeObject->ChildCount() == 0) return nullptr;
  return ropeObject->GetChild(0)->GetComponent<CreateRope>();
}

Rigidbody2D* LastRope::PlayerBody() const {
  return player ? player->GetComponent<Rigidbody2D>() : nullptr;
}

Animator* LastRope::PlayerAnimator() const {
  return player ? player->GetComponent<Animator>() : nullptr;
}

HingeJoint2D* LastRope::HoldJoint() const {
  return GetComponent<HingeJoint2D>();
}

// The usable range ends before a hidden last link. Five links with three points make 15 entries:
// the last index is 14 with numberOfTransformsPerSegment at 0, and 11 when it is 3. An empty list
// gives a negative result, which the range checks elsewhere catch.
int LastRope::LastIndex() const {
  return static_cast<int>(newPlayerRopePositions.size()) - numberOfTransformsPerSegment - 1;
}

// A link is found through its point: the parent of the current attach point is the link being
// held.
Transform* LastRope::HoldingLink() const {
  if (positionNumber < 0 || positionNumber >= static_cast<int>(newPlayerRopePositions.size())) return nullptr;
  Transform* point = newPlayerRopePositions[static_cast<size_t>(positionNumber)].Get();
  return point ? point->Parent() : nullptr;
}

void LastRope::CheckForCreateRopeScript() {
  CreateRope* s = Settings();
  if (!s) return;
  climbable = s->climbable;
  leaveRopeGravityScale = s->leaveRopeGravityScale;
  playerSlideSpeedOnRope = s->playerSlideSpeedOnRope;
  reconnectCooldownTime = s->reconnectCooldownTime;
  holdButtonToMove = s->holdButtonToMove;
  playerX_AxisOffset = s->playerX_AxisOffset;
  playerY_AxisOffset = s->playerY_AxisOffset;
  alwaysMountToLowerPosition = s->alwaysMountToLowerPosition;
  instantMount = s->instantMount;
  playerMountSpeed = s->playerMountSpeed;
  // Once this is copied as true, Update stops calling this method, so the settings stay as they
  // were at that moment.
  optimizations = s->optimizations;
}

void LastRope::Awake() {
  CheckForCreateRopeScript();
}

void LastRope::Start() {
  player = GameObject::FindWithTag("Player");
  if (GameObject* pg = GameObject::Find("\xE2\x80\xA2PlayGround"))
    gameController = pg->GetComponent<GameController>();
  if (player) {
    // Kept so that DismountRope can put her back where she was in the hierarchy.
    playerParent = player->transform->Parent();
    if (auto* body = PlayerBody()) {
      // The values from before any rope contact; mass and gravity are changed while she is on a
      // rope and go back to these.
      originalPlayerGravityScale = body->GravityScale();
      originalPlayerMass = body->Mass();
    }
    playerController = player->GetComponent<PlayerController2>();
    characterController2D = player->GetComponent<CharacterController2D>();
    playerMovement = player->GetComponent<PlayerMovement>();
  }
  if (CreateRope* s = Settings()) {
    // These three are read once here and aren't refreshed by CheckForCreateRopeScript.
    DontSwing = s->DontSwing;
    ropeType = s->ropeType;
    hideLastRope = s->hideLastRope;
  }
  if (hideLastRope) {
    if (auto* sr = GetComponent<SpriteRenderer>()) sr->SetEnabled(false);
    if (auto* capsule = GetComponent<CapsuleCollider2D>()) capsule->SetEnabled(false);
    // The hidden link's points still enter the list below, but this count makes LastIndex stop
    // short of them.
    numberOfTransformsPerSegment = transform->ChildCount();
  }
  newPlayerRopePositions.clear();
  // This link's number of points sets the limit for every link. Index 0 is the first point of the
  // first link and higher numbers lie further down.
  int perLink = transform->ChildCount();
  if (Transform* ropeObject = transform->Parent())
    for (Transform* link : ropeObject->Children())
      for (int k = 0; k < perLink && k < link->ChildCount(); ++k)
        newPlayerRopePositions.emplace_back(link->GetChild(k));
}

void LastRope::Update() {
  RopeInput in = ReadInput(gameController.Get());
  if (!optimizations) CheckForCreateRopeScript();
  // Guarded by the hang, so a death elsewhere leaves the character alone.
  if (PlayerModel::isDead && connected) DismountRope();
  // Counts up to the cooldown and then stops, leaving canConnect true until the next dismount.
  if (reconnectElapsedTime >= reconnectCooldownTime)
    canConnect = true;
  else
    reconnectElapsedTime += Time::deltaTime;

  Animator* anim = PlayerAnimator();
  Rigidbody2D* body = PlayerBody();
  if (connected) {
    if (playerController) playerController->alreadyConnected = true;
    if (DontSwing && characterController2D) characterController2D->DontSwing = true;
    if (anim) {
      anim->SetBool("RopeAttached", true);
      anim->SetBool("IsJumping", false);
    }
    // Left and right both use the SwingRight pose, and vertical input suppresses it.
    if ((in.right || in.left) && !in.vertical) {
      if (anim) {
        anim->SetBool("SwingRight", true);
        anim->SetBool("SwingLeft", false);
      }
      if (AudioManager* audio = AudioManager::instance.Get()) {
        const char* sound = ropeType == RopeType::chainRope ? "ChainSwing" : "RopeSwing";
        // The check keeps the swing sound from being restarted every frame while a direction is
        // held.
        if (!audio->played(sound)) audio->Play(sound);
      }
    }
    if (!in.any) {
      if (anim) {
        anim->SetBool("SwingRight", false);
        anim->SetBool("SwingLeft", false);
        anim->SetFloat("VerticalSpeed", 0);
      }
    } else if (in.vertical && !in.screenLeftOrRight) {
      if (anim) {
        anim->SetFloat("VerticalSpeed", 0.8f);
        anim->SetBool("SwingRight", false);
        anim->SetBool("SwingLeft", false);
      }
    }
    // Has to happen before MoveAndRotatePlayer, which does nothing unless she is already a child
    // of the link that owns her point.
    if (player && player->transform->Parent() != HoldingLink()) ChangePlayerParentAndScale();
    // On a rope that can't be climbed she is held at the lowest usable point.
    if (!climbable) positionNumber = LastIndex();
    MoveAndRotatePlayer();
  } else if (resetGravity) {
    // DismountRope sets this flag, and the first pass through here without a connection restores
    // normal gravity.
    resetGravity = false;
    if (body) body->SetGravityScale(originalPlayerGravityScale);
  }

  if (in.jump && connected) {
    // Dismounting comes first because it restores the mass and switches the hinges off; the jump
    // force added afterwards would otherwise act on a body still held.
    DismountRope();
    if (DontSwing && characterController2D) characterController2D->DontSwing = false;
    // Stays in effect until the branch above restores the original gravity in a later Update.
    if (body) body->SetGravityScale(leaveRopeGravityScale);
    if (playerMovement) playerMovement->ropeJump();
  }

  Transform* ropeObject = transform->Parent();
  MoveRope* mover = ropeObject ? ropeObject->GetComponent<MoveRope>() : nullptr;
  if (!mover || !mover->Enabled()) {
    movingRope = false;
    if (connected && body) body->SetMass(originalPlayerMass);
  } else {
    // While a mover drives the rope, her mass is lowered so that she doesn't weigh it down.
    if (connected && body) body->SetMass(RopeTuning::kWeightlessMass);
    // True only in the first frame after the mover becomes active, so she is let go once and can
    // grab again while it runs.
    if (!movingRope) {
      DismountRope();
      // Must follow DismountRope, which zeroes the elapsed time. Setting it to the full cooldown
      // lets the next Update allow a grab at once.
      reconnectElapsedTime = reconnectCooldownTime;
    }
    movingRope = true;
  }
}

void LastRope::DismountRope() {
  if (player) {
    player->transform->SetParent(playerParent.Get());
    // On the rope her rotation follows the link, so she is set upright after leaving it.
    player->transform->SetRotation(Quat::Identity());
  }
  resetGravity = true;
  reconnectElapsedTime = 0;
  canConnect = false;
  connected = false;
  if (playerController) playerController->alreadyConnected = false;
  // Either hinge may be the active one, depending on which link she held, so both are switched
  // off.
  if (HingeJoint2D* hold = HoldJoint()) hold->SetEnabled(false);
  if (grip_) grip_->SetEnabled(false);
  if (Animator* anim = PlayerAnimator()) anim->SetBool("RopeAttached", false);
  if (Rigidbody2D* body = PlayerBody()) body->SetMass(originalPlayerMass);
}

void LastRope::ChangePlayerParentAndScale() {
  Transform* link = HoldingLink();
  if (!player || !link) return;
  player->transform->SetParent(link, true);
  float x = InputManger::_instance ? InputManger::_instance->movementAxis.x : 0.0f;
  // With the axis centred the last look direction is kept.
  if (x != 0) lookPosition = x > 0 ? 1.0f : -1.0f;
}

/*
 * The hold: a hinge at her hands on the link she holds, so the links below hang free from it. On
 * the last link that is the last link's own hinge to her; higher up it is a grip hinge on her (the
 * last link's hinge would tie the rope's tail back up to her hands). Pinned again at every new
 * pose, so it never pulls against the placing.
 */
void LastRope::PinHold(Transform* point) {
  HingeJoint2D* hold = HoldJoint();
  Transform* link = point->Parent();
  Vec3 hands = point->Position();
  if (link == transform) {
    if (grip_) grip_->SetEnabled(false);
    if (hold) {
      if (!hold->Enabled()) hold->SetEnabled(true);
      hold->SetAutoConfigureConnectedAnchor(true);
      // This hinge belongs to the link, which is also the point's parent, so the point's local
      // position is already in the right space.
      hold->SetAnchor(point->LocalPosition().XY());
    }
    return;
  }
  if (hold && hold->Enabled()) hold->SetEnabled(false);
  // Created on first need and then kept; later grabs only enable, disable or redirect it.
  if (!grip_) grip_ = player->AddComponent<HingeJoint2D>();
  auto* linkBody = link->GetComponent<Rigidbody2D>();
  if (!grip_ || !linkBody) return;
  grip_->SetAutoConfigureConnectedAnchor(true);
  // The body is assigned only when she has moved to a different link.
  if (grip_->ConnectedBody() != linkBody) grip_->connectedBody = linkBody;
  if (!grip_->Enabled()) grip_->SetEnabled(true);
  // The grip belongs to her, so the world position of her hands is converted into her own space,
  // unlike the anchor on the last link.
  grip_->SetAnchor(player->transform->InverseTransformPoint(hands).XY());
}

/*
 * Places the character on her attach point, in the holding link's space. Moving onto the point
 * and along the rope is rate-limited (mount and slide speeds); the tilt follows the link at once.
 * Her place along the link is written every frame, so the physics never carries her off it.
 */
void LastRope::MoveAndRotatePlayer() {
  if (!player || positionNumber < 0 || positionNumber >= static_cast<int>(newPlayerRopePositions.size()))
    return;
  Transform* point = newPlayerRopePositions[static_cast<size_t>(positionNumber)].Get();
  Transform* pt = player->transform;
  // Local coordinates only compare if both share a parent, so nothing is placed until she has been
  // attached to the right link.
  if (!point || pt->Parent() != point->Parent()) return;
  float T = point->LocalPosition().y + playerY_AxisOffset;
  float y = pt->LocalPosition().y;
  if (!Mathf::Approximately(y, T)) {
    float next = T;
    if (!(firstConnection && climbable && instantMount)) {
      // The mount speed applies to the first approach on a climbable rope, the slide speed to
      // everything else. At speed 5 and 0.02 s, she moves 0.1 per frame.
      float speed = firstConnection && climbable ? playerMountSpeed : playerSlideSpeedOnRope;
      next = Mathf::MoveTowards(y, T, speed * Time::deltaTime);
    }
    y = next;
  }
  pt->SetLocalPosition({playerX_AxisOffset, y, 0});
  pt->SetLocalRotation(point->LocalRotation());
  // Follows the placing, because the anchors are taken from the pose just written.
  PinHold(point);
  // Input can select another point only after she has reached the current one, so she climbs from
  // point to point without skipping.
  if (Mathf::Approximately(y, T) && climbable) {
    firstConnection = false;
    HandlePlayerPosition();
  }
}

// Up lowers the index because the list starts at the top. The index stays between 0 and LastIndex,
// up wins if both are held, and without holdButtonToMove nothing changes. If the new point lies on
// another link, the next Update changes her parent.
void LastRope::HandlePlayerPosition() {
  InputManger* im = InputManger::_instance.Get();
  GameView* view = gameController && gameController->gameView ? gameController->gameView.Get() : nullptr;
  float ay = im ? im->movementAxis.y : 0.0f;
  if ((ay > 0 || (view && view->moveUp)) && holdButtonToMove && positionNumber > 0)
    --positionNumber;
  else if ((ay < 0 || (view && view->moveDown)) && holdButtonToMove && positionNumber < LastIndex())
    ++positionNumber;
}
