#pragma once
// The last link of a rope chain: holds the character while she hangs on the rope, moves her onto
// her attach point and along the rope, and lets her go on a jump, on death or when the rope
// starts to swing by itself.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Joint2D.h"
#include "game/flow/StandIns.h"
#include "game/ropes/CreateRope.h"

class CharacterController2D;
class GameController;
class PlayerController2;
class PlayerMovement;

struct RopeTuning {
  // Stands in for a mass of 0 (the physics refuses it): light enough that the character adds
  // nothing to a rope that swings by itself. Mass units.
  static constexpr float kWeightlessMass = 1e-4f;
};

class LastRope : public vw::Behaviour {
  VW_COMPONENT(LastRope, vw::Behaviour)
 public:
  RopeType ropeType = RopeType::leatherRope;
  bool DontSwing = false;
  std::vector<vw::Ref<vw::Transform>> newPlayerRopePositions;
  int positionNumber = 0;
  bool canConnect = true;
  bool connected = false;
  int numberOfTransformsPerSegment = 0;
  bool movingRope = false;
  bool firstConnection = false;
  float reconnectElapsedTime = 0;
  bool resetGravity = false;
  float originalPlayerGravityScale = 1;
  float originalPlayerMass = 1;
  vw::Ref<vw::GameObject> player;
  vw::Ref<PlayerController2> playerController;
  vw::Ref<PlayerMovement> playerMovement;
  vw::Ref<CharacterController2D> characterController2D;
  float lookPosition = 1;
  bool hideLastRope = false;
  bool alwaysMountToLowerPosition = false;
  bool climbable = false;
  bool instantMount = false;
  bool holdButtonToMove = false;
  float ropeLinksMass = 50;
  float ropeLinksGravityScale = 1;
  float playerMountSpeed = 5;
  float reconnectCooldownTime = 0.5f;
  float playerX_AxisOffset = 0;
  float playerY_AxisOffset = 0;
  float playerSlideSpeedOnRope = 0.2f;
  float leaveRopeGravityScale = 7;
  bool optimizations = false;
  vw::Ref<GameController> gameController;
  vw::Ref<vw::Transform> playerParent;

  void Awake() override;
  void Start() override;
  void Update() override;

  void CheckForCreateRopeScript();
  void DismountRope();
  void ChangePlayerParentAndScale();
  void MoveAndRotatePlayer();
  void HandlePlayerPosition();

 private:
  CreateRope* Settings() const;
  vw::Rigidbody2D* PlayerBody() const;
  vw::Animator* PlayerAnimator() const;
  vw::HingeJoint2D* HoldJoint() const;
  vw::Transform* HoldingLink() const;
  int LastIndex() const;
  void PinHold(vw::Transform* point);
  vw::Ref<vw::HingeJoint2D> grip_;  // on the character, for holds above the last link
};
