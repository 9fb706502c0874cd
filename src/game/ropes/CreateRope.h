#pragma once
// On the first link of a rope: spawns the other links from templates when the level starts, gives
// each link its attach points and joins them with hinges, the last one to the character's body.
// Its settings are read by every link of the rope and by the last link.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/Joint2D.h"

class PlayerMovement;

enum class RopeType { leatherRope = 0, chainRope = 1 };

class CreateRope : public vw::Behaviour {
  VW_COMPONENT(CreateRope, vw::Behaviour)
 public:
  RopeType ropeType = RopeType::leatherRope;
  vw::Ref<vw::GameObject> rope;
  vw::Ref<vw::GameObject> newRope;
  const vw::Prefab* emptyPointTemplate = nullptr;  // "AutoRopeAttachPosition"
  vw::Ref<PlayerMovement> playerMovement;
  vw::Vec3 linkOneOriginalPosition;
  vw::Quat linkOneOriginalRotation;
  vw::Ref<vw::GameObject> player;
  vw::Vec2 spawnLocation;
  float spawnLocationOffset = 0;
  float ropeAttachPosition = 0;
  float segmentSize = 0;
  vw::Ref<vw::HingeJoint2D> hingeJoint2D;
  vw::Ref<vw::DistanceJoint2D> distanceJoint2D;
  int ropeSegments = 1;
  bool DontSwing = false;
  bool hideLastRope = false;
  bool alwaysMountToLowerPosition = false;
  bool autoAssignRopeAttachPositions = false;
  int numberOfRopeAttachPositions = 3;
  float ropeAttachPositionOffset = 0;
  bool climbable = false;
  float ropeLinksMass = 50;
  float ropeLinksGravityScale = 1;
  bool instantMount = false;
  float playerMountSpeed = 5;
  float playerSlideSpeedOnRope = 0.2f;
  float reconnectCooldownTime = 0.5f;
  bool holdButtonToMove = false;
  float playerX_AxisOffset = 0;
  float playerY_AxisOffset = 0;
  float leaveRopeGravityScale = 7;
  bool optimizations = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  void BuildRope();
  void ConnectRope();
  void AssignRopePositions(vw::GameObject* link);

 private:
  vw::Transform* RopeObject() const;
  void FindPlayer();
  bool rebuildPending_ = false;
};

VW_ENUM_NAMES(RopeType, "leatherRope", "chainRope")
