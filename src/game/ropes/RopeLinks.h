#pragma once
// On every link of a rope: sets up the link's hinge and collider, keeps its body in line with the
// rope's mode (hanging freely or swung by MoveRope), and mounts the character when her hand
// touches the link.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class LastRope;
class PlayerController2;

class RopeLinks : public vw::Behaviour {
  VW_COMPONENT(RopeLinks, vw::Behaviour)
 public:
  vw::Ref<LastRope> lastRope;
  vw::Ref<PlayerController2> playerController;
  float ropeLinksMass = 50;
  float ropeGravityScale = 1;
  RigidbodyRef rb2d;
  bool movingRope = false;
  vw::Vec2 originalPosition;
  int numberOfTransformsPerSegment = 0;
  int transformIndexToAttachToInEachSegment = 0;
  vw::Vec2 contactPoint;
  float distance = 0;
  float closestDistance = 0;
  bool optimizations = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;

  void CheckForMovingRope();
  void AssignPlayerOnRopePosition();
  void MountRope();

 private:
  vw::Transform* RopeObject() const { return transform->Parent(); }
};
