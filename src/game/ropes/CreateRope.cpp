/*
 * Builds a hanging rope from its first link and keeps it at the configured length. Awake measures
 * the link, BuildRope spawns the others below it under the shared parent, and ConnectRope then
 * hinges each child to the next, so building has to come first. The last hinge is aimed at the
 * character but stays off until a grab. Unless optimizations is set, Update compares the child
 * count with ropeSegments; on a difference it strips the rope to its first link and rebuilds it in
 * the following Update.
 */
#include "game/ropes/CreateRope.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/PlayerMovement.h"
#include "game/ropes/LastRope.h"

using namespace vw;

VW_REGISTER(CreateRope) {
  t.Field("ropeType", &CreateRope::ropeType)
      .State("rope", &CreateRope::rope)
      .State("newRope", &CreateRope::newRope)
      .State("playerMovement", &CreateRope::playerMovement)
      .State("linkOneOriginalPosition", &CreateRope::linkOneOriginalPosition)
      .State("linkOneOriginalRotation", &CreateRope::linkOneOriginalRotation)
      .State("player", &CreateRope::player)
      .State("spawnLocation", &CreateRope::spawnLocation)
      .State("spawnLocationOffset", &CreateRope::spawnLocationOffset)
      .State("ropeAttachPosition", &CreateRope::ropeAttachPosition)
      .State("segmentSize", &CreateRope::segmentSize)
      .State("hingeJoint2D", &CreateRope::hingeJoint2D)
      .State("distanceJoint2D", &CreateRope::distanceJoint2D)
      .Field("ropeSegments", &CreateRope::ropeSegments)
      .Field("DontSwing", &CreateRope::DontSwing)
      .Field("hideLastRope", &CreateRope::hideLastRope)
      .Field("alwaysMountToLowerPosition", &CreateRope::alwaysMountToLowerPosition)
      .Field("autoAssignRopeAttachPositions", &CreateRope::autoAssignRopeAttachPositions)
      .Field("numberOfRopeAttachPositions", &CreateRope::numberOfRopeAttachPositions)
      .Field("ropeAttachPositionOffset", &CreateRope::ropeAttachPositionOffset)
      .Field("climbable", &CreateRope::climbable)
      .Field("ropeLinksMass", &CreateRope::ropeLinksMass)
      .Field("ropeLinksGravityScale", &CreateRope::ropeLinksGravityScale)
      .Field("instantMount", &CreateRope::instantMount)
      .Field("playerMountSpeed", &CreateRope::playerMountSpeed)
      .Field("playerSlideSpeedOnRope", &CreateRope::playerSlideSpeedOnRope)
      .Field("reconnectCooldownTime", &CreateRope::reconnectCooldownTime)
      .Field("holdButtonToMove", &CreateRope::holdButtonToMove)
      .Field("playerX_AxisOffset", &CreateRope::playerX_AxisOffset)
      .Field("playerY_AxisOffset", &CreateRope::playerY_AxisOffset)
      .Field("leaveRopeGravityScale", &CreateRope::leaveRopeGravityScale)
      .Field("optimizations", &CreateRope::optimizations)
      .Method("BuildRope", &CreateRope::BuildRope)
      .Method("ConnectRope", &CreateRope::ConnectRope);
}

namespace {

// A link without a sprite counts as height 0.
float SpriteHeight(const GameObject* link) {
  auto* sr = link ? link->GetComponent<SpriteRenderer>() : nullptr;
  return sr ? sr->GetBounds().Size().y : 0.0f;
}

}  // namespace

// This component sits on the first link, so the parent is the object that holds all links as its
// children.
Transform* CreateRope::RopeObject() const {
  return transform->Parent();
}

void CreateRope::FindPlayer() {
  if (player) return;
  player = GameObject::FindWithTag("Player");
  // playerMovement is filled only for ropes with DontSwing set; elsewhere it stays empty.
  if (player && DontSwing) playerMovement = player->GetComponent<PlayerMovement>();
}

void CreateRope::Awake() {
  // The starting pose is saved because a rebuild happens after the link has swung, and the new
  // rope has to hang from the original place.
  linkOneOriginalPosition = transform->Position();
  linkOneOriginalRotation = transform->Rotation();
  // Loaded before BuildRope, which reaches AssignRopePositions and uses it there.
  emptyPointTemplate = Resources::Load("AutoRopeAttachPosition");
  FindPlayer();
  if (Transform* ropeObject = RopeObject())
    if (Transform* holder = ropeObject->Parent())
      if (holder->ChildCount() > 0) distanceJoint2D = holder->GetChild(0)->GetComponent<DistanceJoint2D>();
  // Links are spaced slightly less than a sprite height so that they overlap: a height of 1 gives
  // a spacing of 0.99.
  spawnLocationOffset = SpriteHeight(gameObject) - 0.01f;
  BuildRope();
  ConnectRope();
}

void CreateRope::Start() {
  // The character may come later in the scene than the rope: connect it now.
  if (!player) {
    FindPlayer();
    // Running this a second time only renews the joint settings, now with the character's body for
    // the last hinge.
    ConnectRope();
  }
}

void CreateRope::BuildRope() {
  Transform* ropeObject = RopeObject();
  if (!ropeObject) return;
  // In automatic mode the first link needs generated points too. Otherwise its existing children
  // are the pattern copied to the other links.
  if (autoAssignRopeAttachPositions) AssignRopePositions(gameObject);
  auto* ownSprite = GetComponent<SpriteRenderer>();
  // ropeSegments includes the first link, so one fewer is spawned: with 5 the index runs from 0 to
  // 3, and 3 makes the last link.
  for (int i = 0; i + 1 < ropeSegments; ++i) {
    if (i >= ropeObject->ChildCount()) break;
    // Child i is the link directly above the new one. This works because each spawned link joins
    // the parent's children in order.
    spawnLocation = ropeObject->GetChild(i)->Position().XY() - Vec2{0, spawnLocationOffset};
    bool last = i == ropeSegments - 2;
    const char* name = last ? (autoAssignRopeAttachPositions ? "AutoAssignLastRope" : "LastRope")
                            : (autoAssignRopeAttachPositions ? "AutoAssignRopeLink" : "RopeLink");
    const Prefab* templ = Resources::Load(name);
    if (!templ) return;
    GameObject* link =
        Instantiate(*templ, {spawnLocation.x, spawnLocation.y, 0}, Quat::Identity(), ropeObject);
    link->name = std::string(name) + " (" + std::to_string(i + 1) + ")";
    newRope = link;
    link->transform->SetLocalScale(transform->LocalScale());
    // The templates take over the first link's look, so changing that one sprite or colour
    // restyles the whole rope.
    if (auto* sr = link->GetComponent<SpriteRenderer>(); sr && ownSprite) {
      sr->sprite = ownSprite->sprite;
      sr->color = ownSprite->color;
    }
    AssignRopePositions(link);
  }
}

void CreateRope::AssignRopePositions(GameObject* link) {
  if (!link) return;
  if (!autoAssignRopeAttachPositions) {
    // Points are matched by child index, and only as many as both links have.
    int n = std::min(link->transform->ChildCount(), transform->ChildCount());
    for (int k = 0; k < n; ++k)
      link->transform->GetChild(k)->SetLocalPosition(transform->GetChild(k)->LocalPosition());
    return;
  }
  float h = SpriteHeight(gameObject);
  // Points run evenly from top to bottom, inset by half the offset at each end. With height 2,
  // offset 0.5 and three points, they start at 0.75 and step by 0.75: 0.75, 0 and -0.75.
  ropeAttachPosition = h * 0.5f - 0.5f * ropeAttachPositionOffset;
  segmentSize = h - ropeAttachPositionOffset;
  int count = numberOfRopeAttachPositions;
  for (int k = 0; k < count; ++k) {
    Vec3 at = link->transform->Position() + Vec3{0, ropeAttachPosition, 0};
    // If the template can't be loaded, a plain object takes its place, since only the position
    // matters here; it is set explicitly below.
    GameObject* point = emptyPointTemplate
                            ? Instantiate(*emptyPointTemplate, at, Quat::Identity(), link->transform)
                            : Engine::Get().CreateGameObject("AutoRopeAttachPosition", link->transform);
    point->transform->SetPosition(at);
    // With a single point there is no step, and the test also avoids dividing by zero.
    if (count > 1) ropeAttachPosition -= segmentSize / static_cast<float>(count - 1);
  }
}

void CreateRope::ConnectRope() {
  Transform* ropeObject = RopeObject();
  if (!ropeObject) return;
  // A rope that came out shorter than configured is still joined along the links it has.
  int links = std::min(ropeSegments, ropeObject->ChildCount());
  auto* playerBody = player ? player->GetComponent<Rigidbody2D>() : nullptr;
  for (int k = 0; k < links; ++k) {
    auto* hinge = ropeObject->GetChild(k)->GetComponent<HingeJoint2D>();
    hingeJoint2D = hinge;
    // A child without a hinge is passed over and the chain continues with the next one.
    if (!hinge) continue;
    if (k + 1 < links) {
      hinge->SetConnectedBody(ropeObject->GetChild(k + 1)->GetComponent<Rigidbody2D>());
    } else {
      // The hold on the character waits for a grab.
      hinge->SetEnabled(false);
      hinge->SetConnectedBody(playerBody);
      if (distanceJoint2D)
        distanceJoint2D->SetConnectedBody(ropeObject->GetChild(k)->GetComponent<Rigidbody2D>());
    }
  }
}

void CreateRope::Update() {
  if (optimizations) return;
  Transform* ropeObject = RopeObject();
  if (!ropeObject) return;
  // Second half of a rebuild: the first link goes back to its saved pose at rest, and only then
  // are new links measured from it.
  if (rebuildPending_) {
    rebuildPending_ = false;
    transform->SetPosition(linkOneOriginalPosition);
    transform->SetRotation(linkOneOriginalRotation);
    if (auto* body = GetComponent<Rigidbody2D>()) {
      body->SetVelocity({0, 0});
      body->SetAngularVelocity(0);
    }
    BuildRope();
    ConnectRope();
    return;
  }
  if (ropeObject->ChildCount() == ropeSegments) return;
  // The rope changed length: let the character go and start again from the first link.
  if (auto* last = ropeObject->gameObject->GetComponentInChildren<LastRope>(); last && last->connected)
    last->DismountRope();
  // Runs from the end so that the remaining indices stay valid, and stops at 1 because child 0
  // carries this component.
  for (int i = ropeObject->ChildCount() - 1; i >= 1; --i) Destroy(ropeObject->GetChild(i)->gameObject);
  // BuildRope finds links by child index, so the old ones have to be out of the parent's list
  // before it runs again.
  rebuildPending_ = true;
}
