#pragma once
// A 2D physics body on its object. Colliders on the object and on its descendants (down to the
// next body) belong to it.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

class b2Body;

namespace vw {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
// Interpolate: drawn (and followed by cameras) between its last two physics poses, so motion at
// 50 steps a second reads smoothly at any frame rate. The simulated pose is never touched.
enum class RigidbodyInterpolation2D { None, Interpolate };

class Collider2D;
class PhysicsModule;

class Rigidbody2D : public Component {
  VW_COMPONENT(Rigidbody2D, Component)
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D BodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  // Set directly; the colliders give only the centre of mass. Must be above 0.
  float Mass() const { return mass_; }
  void SetMass(float mass);
  float GravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  Vec2 Velocity() const;
  void SetVelocity(Vec2 v);
  float AngularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degPerSecond);
  bool FreezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  // Off: no motion, no contacts, no trigger calls; its colliders leave every pair at once.
  bool Simulated() const { return simulated_; }
  void SetSimulated(bool simulated);
  RigidbodyInterpolation2D interpolation = RigidbodyInterpolation2D::None;

  // The body's pose (the transform's while it has no body yet). Setting teleports.
  Vec2 Position() const;
  void SetPosition(Vec2 p);
  float Rotation() const;  // degrees
  void SetRotation(float deg);
  Vec2 WorldCenterOfMass() const;
  bool IsAwake() const;
  void WakeUp();

  // A force over the next step (velocity change force / mass x step), or an impulse at once.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque);
  // Reaches p during the next step (the velocity is set for that step only).
  void MovePosition(Vec2 p);

  const std::vector<Collider2D*>& AttachedColliders() const { return colliders_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsModule;
  friend class Collider2D;
  // The message is built only when the check fails: setters run every frame.
  template <class Message>
  bool Check(bool ok, const char* field, Message&& what) const {
    if (!ok) Refuse(field, std::string(what()));
    return ok;
  }
  void Refuse(const char* field, const std::string& what) const;
  void ApplyMass();

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1;
  float gravityScale_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  Vec2 velocity_;
  float angularVelocity_ = 0;
  bool freezeRotation_ = false;
  bool simulated_ = true;

  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;
  uint64_t syncedVersion_ = 0;
  bool hasMove_ = false;
  // Moved by its transform since the last step: a kinematic body may go back to sleep before it.
  bool restAfterSync_ = false;
  // Resting kinematic sensor body moved only by its transform: its Box2D body is disabled so that
  // no move re-inserts it in the broad phase, and the module finds its trigger pairs and query hits
  // itself. Simulated all the same.
  bool offTree_ = false;
  Vec2 moveTarget_;
  Vec2 savedVelocity_;
  bool badPoseLogged_ = false;
  float lastX_ = 0, lastY_ = 0, lastAngle_ = 0;
  // The pose (radians) SyncBody read from the transform in sync pass `posePass_`, so that the
  // colliders synced in the same pass need not read it again.
  uint64_t posePass_ = 0;
  float poseX_ = 0, poseY_ = 0, poseAngle_ = 0;
  // The world rotation the body's angle was last worked out from, and that angle (radians): most
  // moves leave the rotation alone, and the same bits give the same angle.
  Quat angleFrom_{0, 0, 0, 0};
  float angleOf_ = 0;
  // The poses before and after the latest step (radians), for drawing between them.
  bool hasStepPoses_ = false;
  Vec2 stepFrom_, stepTo_;
  float stepFromAngle_ = 0, stepToAngle_ = 0;
};

}  // namespace vw

VW_ENUM_NAMES(vw::RigidbodyType2D, "Dynamic", "Kinematic", "Static")
VW_ENUM_NAMES(vw::ForceMode2D, "Force", "Impulse")
VW_ENUM_NAMES(vw::RigidbodyInterpolation2D, "None", "Interpolate")
