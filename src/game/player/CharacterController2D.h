#pragma once
// The character's physics side: ground check, motion, ladders, levers, contacts with the level,
// death and ledge grabbing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/flow/StandIns.h"

class AudioManager;
class GameController;
class GameView;
class PlayerModel;
class PlayerMovement;

class CharacterController2D : public vw::Behaviour {
  VW_COMPONENT(CharacterController2D, vw::Behaviour)
 public:
  float circleRadius = 0.7f;   // ground-check circle radius, world units (designer-set)
  float circleOffset = 0.85f;  // its centre's height above the origin, world units (designer-set)
  vw::Ref<PlayerMovement> playerMovement;
  vw::Ref<AudioManager> audioManager;
  vw::Ref<PlayerModel> model;
  std::vector<ColliderRef> colliders;
  std::vector<vw::Collider2D*> groundHits_;  // the ground query's buffer, kept between steps
  vw::Ref<GameController> gameController;
  vw::Ref<vw::Transform> pushableObject;
  bool DontSwing = false;
  bool ladderTouch = false;
  bool groundTouching = false;
  bool moveDirection = true;
  bool noMove = false;
  bool pushableTouched = false;
  bool isGrounded = false;
  bool updateOnce = false;
  RigidbodyRef pushableRigi;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerStay2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;
  void OnCollisionEnter2D(const vw::Collision2D& collision) override;
  void OnCollisionExit2D(const vw::Collision2D& collision) override;

  // Motion (called by PlayerMovement every physics step).
  void Move(float move);
  void MoveVertical(float move);
  void Flip();
  vw::Routine FlipEnum();
  void CheckForLand();
  vw::Routine CheckGroundLanding(float sec);

  // Ladders.
  void startCollidingWithLadder();
  vw::Routine toLadder();
  vw::Routine arrivedToLadder();
  // Lets go of the ladder: gravity back, the climbing pose off.
  void LeaveLadder();

  // Levers, scripted control, wind, carrying.
  void PushOrPullLever(vw::GameObject* lever);
  vw::Routine StopPushingLever();
  bool GetIfCanPushLever();
  void TakeControll();
  void PushInDirection(vw::Vec2 dir, float pow);
  vw::Routine stopMovingIE();
  void StartCarryInsidePushable();
  void StopCarryInsidePushable();
  // The point a chaser aims at: the middle of the body.
  vw::Vec2 GetActualPosition();
  bool SameSide(vw::GameObject* other);
  bool isPullObject(vw::Vec2 otherPos);

  // Death; `other` is what caught the character.
  void DeadBy(vw::GameObject* other);
  vw::Routine waitForGoToDeathScene(float time);

  // Ledges.
  void TriggerEdge(vw::GameObject* other);
  bool IsThisEdgeLow(vw::GameObject* other);
  void ClimbHigh(vw::GameObject* other);
  void ClimbLow(vw::GameObject* other);
  bool edgeOnTheSameSide();
  vw::Routine cancelEdge();

  // Shared with PlayerMovement: the side test for a ledge object.
  bool FacesEdgeSide(vw::GameObject* edge) const;
  // The character's own solid collider (off while hanging).
  void SetBodyColliderEnabled(bool on);

 private:
  RigidbodyRef pulledBox_;  // the box whose distance pullGap_ is
  float pullGap_ = 0;       // box x minus her x when the pull began, world units

  vw::Animator* Anim() const;
  GameView* View() const;
  void SetBool(const char* name, bool value) const;
  bool ActionHeld() const;
  bool RightInput() const;
  bool LeftInput() const;
  bool VerticalInput() const;
  bool TowardsFacingInput() const;
  bool AgainstFacingInput() const;
  bool InFront(vw::Vec3 other) const;
  bool LevelWith(vw::Vec3 other) const;
  void Turn();
  void AttachLadder(vw::GameObject* ladder);
  void Release();
  void ReleaseAttachedBoxes();
  vw::Transform* LevelRoot() const;
  void PushFrame();
  void PullStay(vw::GameObject* box);
  void Play(const char* sound) const;
  void Stop(const char* sound) const;
  bool Played(const char* sound) const;
};
