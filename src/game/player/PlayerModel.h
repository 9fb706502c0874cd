/*
 * Holds the player's settings and current state as plain public fields, with no checks on writing.
 * CharacterController2D fills in the rigidbody, and its contact handlers and movement steps
 * communicate through the flags here. Several fields form groups that must change together, such
 * as isPulling with PullAttached.
 */
#pragma once
// The player character's tunables and moment-to-moment state. Movement, motion, contacts and the
// level's mechanisms read and write these fields directly.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class PlayerModel : public vw::Behaviour {
  VW_COMPONENT(PlayerModel, vw::Behaviour)
 public:
  float m_JumpForce = 600;
  float m_SideJumpForce = 300;
  float m_MovementSmoothing = 0.05f;
  bool m_AirControl = false;
  // Layer mask handed to the ground query, so it decides which layers can make her grounded.
  int m_WhatIsGround = 0;
  vw::Ref<vw::Transform> m_GroundCheck;
  vw::Ref<vw::Transform> m_CeilingCheck;
  vw::Ref<vw::Transform> m_RightCheck;
  vw::Ref<vw::Transform> m_LeftCheck;
  ColliderRef m_CrouchDisableCollider;
  bool isReversed = false;
  float k_GroundedRadius = 10;
  bool m_Grounded = false;
  float k_RightRadius = 0.3f;
  float k_LeftRadius = 0.2f;
  float k_LeverRadius = 5;
  RigidbodyRef m_Rigidbody2D;
  bool m_FacingRight = true;
  // Memory of the velocity smoothing, carried from step to step; it is not her actual speed.
  vw::Vec3 m_Velocity;
  vw::Vec3 lastPos;
  vw::Vec3 currentPos;
  bool SomeThingRight = false;
  bool SomeThingLeft = false;
  bool WasRight = false;
  bool WasLeft = false;
  bool isAttached = false;
  bool isDraggable = false;
  bool isLadderAttached = false;
  bool wasLadderAttached = false;
  float LadderSpeed = 5;
  float VerticalMove = 0;
  float VerticalSpeed = 0;
  bool isLeverAttached = false;
  bool isRopeAttached = false;
  bool isInsidePushableAttached = false;
  vw::Ref<vw::GameObject> LeverAttached;
  // Set on attaching together with isLadderAttached, and cleared with it in LeaveLadder.
  vw::Ref<vw::GameObject> LadderAttached;
  vw::Ref<vw::GameObject> InsidePushable;
  // Starts true, so the first solid contact that is not a rope or ladder is handled as a landing.
  bool isJumping = true;
  bool goTo = false;
  bool goToHigh = false;
  vw::Vec2 dest;
  bool isHanging = false;
  bool isSliding = false;
  bool SlidingSide = false;
  bool EdgeHere = false;
  vw::Ref<vw::GameObject> Edge;
  vw::Vec2 EdgePosition;
  bool isDropping = false;
  bool Flipped = false;
  vw::Ref<vw::GameObject> RopeAttached;
  // Counts moving steps up to 100 and serves as a percentage of full speed, with 50 as its lower
  // limit in use.
  int acc = 0;
  bool isCarryInsidePushable = false;
  bool GoLeft = false;
  bool isPushing = false;
  bool isPulling = false;
  bool canHide = false;
  bool isHiding = false;
  // The box now parented to her; null lets FixedUpdate return leftover boxes to the level.
  vw::Ref<vw::GameObject> PullAttached;
  bool noLosing = false;
  bool stopMoving = false;
  ParticlesRef dust;
  ParticlesRef landing;
  bool goingToLadder = false;
  bool isInsideBall = false;
  float fromEdgeX = 0;
  float fromEdgeY = 0;
  vw::Ref<vw::GameObject> HidePlace;
  bool justAttachedToLadder = false;
  bool dontAttachToLadder = false;

  void Start() override;

  static constexpr float k_CeilingRadius = 0.2f;
  // The character is dead; shared by every record.
  static inline bool isDead = false;
};
