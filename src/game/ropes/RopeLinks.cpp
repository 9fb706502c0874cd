/*
 * Configures one rope link from settings shared by the whole rope, then switches its body between
 * free hanging and driven swinging. When the character's hand enters the link's trigger, the
 * contact point is turned into an attach point index counted along the whole rope. That index and
 * the connected flags are written to the rope's LastRope, which all links share. Start has to run
 * first, since it finds the body, the character and the attach point count that the later steps
 * use.
 */
#include "game/ropes/RopeLinks.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/mechanisms/PlayerController2.h"
#include "game/ropes/CreateRope.h"
#include "game/ropes/LastRope.h"
#include "game/ropes/MoveRope.h"

using namespace vw;

VW_REGISTER(RopeLinks) {
  t.State("lastRope", &RopeLinks::lastRope)
      .State("playerController", &RopeLinks::playerController)
      .State("ropeLinksMass", &RopeLinks::ropeLinksMass)
      .State("ropeGravityScale", &RopeLinks::ropeGravityScale)
      .State("rb2d", &RopeLinks::rb2d)
      .State("movingRope", &RopeLinks::movingRope)
      .State("originalPosition", &RopeLinks::originalPosition)
      .State("numberOfTransformsPerSegment", &RopeLinks::numberOfTransformsPerSegment)
      .State("transformIndexToAttachToInEachSegment", &RopeLinks::transformIndexToAttachToInEachSegment)
      .State("contactPoint", &RopeLinks::contactPoint)
      .State("distance", &RopeLinks::distance)
      .State("closestDistance", &RopeLinks::closestDistance)
      .State("optimizations", &RopeLinks::optimizations);
}

namespace {

// Bounds extents are half sizes. Without a sprite the result is 0, which puts the anchor at the
// link's own origin.
float HalfSpriteHeight(const SpriteRenderer* sr) {
  return sr ? sr->GetBounds().extents.y : 0.0f;
}

}  // namespace

void RopeLinks::Start() {
  rb2d = GetComponent<Rigidbody2D>();
  numberOfTransformsPerSegment = transform->ChildCount();
  if (GameObject* p = GameObject::FindWithTag("Player"))
    playerController = p->GetComponent<PlayerController2>();
  // Recorded before CheckForMovingRope at the end of Start, which may already move the link back
  // to this position.
  originalPosition = transform->Position().XY();
  Transform* ropeObject = RopeObject();
  if (!ropeObject) return;
  // Each link hangs from the one above at its bottom end.
  float e = HalfSpriteHeight(ropeObject->gameObject->GetComponentInChildren<SpriteRenderer>());
  auto hinges = GetComponents<HingeJoint2D>();
  if (!hinges.empty()) hinges[0]->SetAnchor({0, -e});
  bool first = ropeObject->ChildCount() > 0 && ropeObject->GetChild(0) == transform;
  // Links after the first copy the first capsule found in the rope, so they share one collider
  // shape; a link that is itself the model is skipped.
  if (!first) {
    auto* mine = GetComponent<CapsuleCollider2D>();
    auto* model = ropeObject->gameObject->GetComponentInChildren<CapsuleCollider2D>();
    if (mine && model && mine != model) {
      mine->SetSize(model->Size());
      mine->SetOffset(model->Offset());
    }
  } else if (hinges.size() > 1) {
    // The first link's second hinge is anchored at its top end, opposite the one set above.
    hinges[1]->SetAnchor({0, HalfSpriteHeight(GetComponent<SpriteRenderer>())});
  }
  // A CreateRope on the first link takes precedence over the LastRope values. With neither, the
  // field defaults stay.
  CreateRope* settings =
      ropeObject->ChildCount() > 0 ? ropeObject->GetChild(0)->GetComponent<CreateRope>() : nullptr;
  if (settings) {
    optimizations = settings->optimizations;
    ropeLinksMass = settings->ropeLinksMass;
    ropeGravityScale = settings->ropeLinksGravityScale;
  } else if (auto* last = ropeObject->gameObject->GetComponentInChildren<LastRope>()) {
    optimizations = last->optimizations;
    ropeLinksMass = last->ropeLinksMass;
    ropeGravityScale = last->ropeLinksGravityScale;
  }
  CheckForMovingRope();
}

void RopeLinks::Update() {
  // With optimizations on, the check made in Start is the only one this class makes, so enabling
  // or disabling MoveRope later is not picked up here.
  if (!optimizations) CheckForMovingRope();
}

void RopeLinks::CheckForMovingRope() {
  Transform* ropeObject = RopeObject();
  auto* mover = ropeObject ? ropeObject->GetComponent<MoveRope>() : nullptr;
  // Without a MoveRope on the parent, the body keeps the mass and gravity it already has.
  if (!mover || !rb2d) return;
  if (!mover->Enabled()) {
    movingRope = false;
    rb2d->SetMass(ropeLinksMass);
    rb2d->SetGravityScale(ropeGravityScale);
    return;
  }
  rb2d->SetMass(1);
  rb2d->SetGravityScale(0);
  // Runs only on the change to swinging; repeating it on each call would hold the link at its rest
  // position.
  if (!movingRope) {
    // A swung rope starts straight, from its rest layout.
    movingRope = true;
    transform->SetRotation(Quat::Identity());
    transform->SetPosition({originalPosition.x, originalPosition.y, transform->Position().z});
    rb2d->SetVelocity({0, 0});
    rb2d->SetAngularVelocity(0);
  }
}

void RopeLinks::OnTriggerEnter2D(Collider2D& other) {
  if (!other.gameObject->CompareTag("playerHand")) return;
  if (!playerController || playerController->alreadyConnected) return;
  Transform* ropeObject = RopeObject();
  if (!ropeObject) return;
  lastRope = ropeObject->gameObject->GetComponentInChildren<LastRope>();
  if (!lastRope || !lastRope->canConnect) return;
  // Must precede AssignPlayerOnRopePosition, which compares this point's height with the attach
  // points.
  contactPoint = Physics2D::ClosestPoint(other, other.transform->Position().XY());
  AssignPlayerOnRopePosition();
  MountRope();
  if (auto* mover = ropeObject->GetComponent<MoveRope>(); mover && mover->Enabled())
    if (auto* body = other.gameObject->GetComponentInParent<Rigidbody2D>())
      body->SetMass(RopeTuning::kWeightlessMass);
}

void RopeLinks::AssignPlayerOnRopePosition() {
  Transform* ropeObject = RopeObject();
  LastRope* last = lastRope.Get();
  if (!ropeObject || !last) return;
  int n = numberOfTransformsPerSegment;
  if (!last->climbable) {
    // A rope that can't be climbed is held at its very last point: 10 links of 3 points give 3 *
    // 10 - 1 = 29.
    last->positionNumber = n * ropeObject->ChildCount() - 1;
    return;
  }
  float P = last->playerY_AxisOffset;
  int childCount = transform->ChildCount();
  closestDistance = std::numeric_limits<float>::infinity();
  // One past the last child index, so it can't clash with a real point.
  int chosen = childCount;  // none
  auto point = [&](int j) { return transform->GetChild(j)->Position().y; };
  if (last->alwaysMountToLowerPosition) {
    for (int j = 0; j < n && j < childCount; ++j) {
      // Points above the contact are passed over, so the nearest one at or below it wins. With no
      // offset, contact at 2.0 and points at 2.3, 1.9 and 1.5, the choice is 1.9.
      if (contactPoint.y < point(j) + P) continue;
      float d = contactPoint.y - point(j) + P;
      distance = d;
      if (closestDistance >= d) {
        closestDistance = d;
        chosen = j;
      }
    }
    int index = transform->GetSiblingIndex();
    int links = ropeObject->ChildCount();
    bool lastLink = index == links - 1;
    bool aboveHidden = last->hideLastRope && index == links - 2;
    // No usable link follows below, so a contact under all points takes this link's
    // lowest-numbered fallback from the end, n - 1. The n > 0 test keeps the index from becoming
    // -1.
    if (chosen == childCount && (lastLink || aboveHidden) && n > 0) chosen = n - 1;
  } else {
    for (int j = 0; j < n && j < childCount; ++j) {
      float d = std::fabs(contactPoint.y - point(j) + P);
      distance = d;
      // On equal distances the later child wins.
      if (closestDistance >= d) {
        closestDistance = d;
        chosen = j;
      }
    }
  }
  transformIndexToAttachToInEachSegment = chosen;
  if (chosen == childCount) return;
  // Index along the whole rope: with 3 points per link, point 1 of the link at sibling index 2 is
  // 3 * 2 + 1 = 7.
  last->positionNumber = n * transform->GetSiblingIndex() + chosen;
}

void RopeLinks::MountRope() {
  LastRope* last = lastRope.Get();
  Transform* ropeObject = RopeObject();
  if (!last || !ropeObject) return;
  last->connected = true;
  last->firstConnection = true;
  auto hinges = ropeObject->gameObject->GetComponentsInChildren<HingeJoint2D>();
  // When the rope has one hinge more than it has links, this index is the last hinge: 10 links and
  // 11 hinges give index 10. The size check covers ropes without the extra hinge.
  size_t index = static_cast<size_t>(ropeObject->ChildCount());
  if (index < hinges.size()) hinges[index]->SetEnabled(true);
}
