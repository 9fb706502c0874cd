/*
 * Carries joint settings over to Box2D joints. Most setters store their value and call Rebuild,
 * which has the current PhysicsModule destroy the joint and try to make it again, while motor
 * speed and torque are changed on the existing joint. Create, in the hinge and distance classes,
 * fills a Box2D definition from the stored settings and makes the joint in the module's world.
 * Angles are held in degrees and converted to radians where they meet Box2D.
 */
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsModule.h"

namespace vw {

using physics_detail::Finite;
using physics_detail::NumberText;

VW_REGISTER(Joint2D) {
  // connectedBody is registered as a plain field, so writing it that way does not run
  // SetConnectedBody; the other settings are registered with their setters.
  t.Field("connectedBody", &Joint2D::connectedBody)
      .Property("anchor", &Joint2D::Anchor, &Joint2D::SetAnchor)
      .Property("connectedAnchor", &Joint2D::ConnectedAnchor, &Joint2D::SetConnectedAnchor)
      .Property("autoConfigureConnectedAnchor", &Joint2D::AutoConfigureConnectedAnchor,
                &Joint2D::SetAutoConfigureConnectedAnchor)
      .Property("enableCollision", &Joint2D::EnableCollision, &Joint2D::SetEnableCollision);
}
VW_REGISTER(HingeJoint2D) {
  t.Property("useLimits", &HingeJoint2D::UseLimits, &HingeJoint2D::SetUseLimits)
      .Property("lowerAngle", &HingeJoint2D::LowerAngle, &HingeJoint2D::SetLowerAngle)
      .Property("upperAngle", &HingeJoint2D::UpperAngle, &HingeJoint2D::SetUpperAngle)
      .Property("useMotor", &HingeJoint2D::UseMotor, &HingeJoint2D::SetUseMotor)
      .Property("motorSpeed", &HingeJoint2D::MotorSpeed, &HingeJoint2D::SetMotorSpeed)
      .Property("maxMotorTorque", &HingeJoint2D::MaxMotorTorque, &HingeJoint2D::SetMaxMotorTorque);
}
VW_REGISTER(DistanceJoint2D) {
  t.Property("distance", &DistanceJoint2D::Distance, &DistanceJoint2D::SetDistance)
      .Property("maxDistanceOnly", &DistanceJoint2D::MaxDistanceOnly, &DistanceJoint2D::SetMaxDistanceOnly);
}

// ---- Joint2D

Joint2D::~Joint2D() {
  if (live_)
    if (PhysicsModule* m = PhysicsModule::Current()) m->RemoveJoint(this);
}

void Joint2D::OnEnable() {
  if (PhysicsModule* m = PhysicsModule::Current()) m->AddJoint(this);
}

void Joint2D::OnDisable() {
  if (PhysicsModule* m = PhysicsModule::Current()) m->RemoveJoint(this);
}

void Joint2D::Rebuild() {
  // A joint that is not live only stores its settings, for Create to read later.
  if (!live_) return;
  if (PhysicsModule* m = PhysicsModule::Current()) {
    // The settings go in through the definition, so a changed one needs a new joint. The old joint
    // goes first, or both would hold the bodies at once.
    m->DestroyJoint(this);
    m->TryCreateJoint(this);
  }
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody = body;
  Rebuild();
}

void Joint2D::SetAnchor(Vec2 anchor) {
  if (!Finite(anchor)) {
    Log::Error(PhysicsModule::Where(this) + ": anchor must be finite");
    return;
  }
  anchor_ = anchor;
  Rebuild();
}

void Joint2D::SetConnectedAnchor(Vec2 anchor) {
  if (!Finite(anchor)) {
    Log::Error(PhysicsModule::Where(this) + ": connectedAnchor must be finite");
    return;
  }
  connectedAnchor_ = anchor;
  // With automatic configuration on, the connected anchor is taken from the own anchor when the
  // joint is made, so a rebuild for this value would gain nothing.
  if (!autoConnectedAnchor_) Rebuild();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool on) {
  autoConnectedAnchor_ = on;
}

void Joint2D::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Rebuild();
}

Vec2 Joint2D::WorldAnchor() const {
  // An existing joint answers from its bodies' poses in Box2D; without one the anchor goes through
  // the object's transform.
  if (joint_) return {joint_->GetAnchorA().x, joint_->GetAnchorA().y};
  return transform->TransformPoint(anchor_).XY();
}

Vec2 Joint2D::WorldConnectedAnchor() const {
  if (joint_) return {joint_->GetAnchorB().x, joint_->GetAnchorB().y};
  Rigidbody2D* other = connectedBody.Get();
  // With no connected body the anchor is already in world space and is returned as it is.
  return other ? other->transform->TransformPoint(connectedAnchor_).XY() : connectedAnchor_;
}

// ---- HingeJoint2D

void HingeJoint2D::SetUseLimits(bool on) {
  useLimits_ = on;
  Rebuild();
}
void HingeJoint2D::SetLowerAngle(float deg) {
  // A value that is not finite is dropped without a message, and the old angle stays.
  if (!std::isfinite(deg)) return;
  lowerAngle_ = deg;
  Rebuild();
}
void HingeJoint2D::SetUpperAngle(float deg) {
  if (!std::isfinite(deg)) return;
  upperAngle_ = deg;
  Rebuild();
}
void HingeJoint2D::SetUseMotor(bool on) {
  useMotor_ = on;
  Rebuild();
}
void HingeJoint2D::SetMotorSpeed(float degPerSecond) {
  if (!std::isfinite(degPerSecond)) return;
  motorSpeed_ = degPerSecond;
  // Changed in place, because a rebuild would also move the hinge's zero angle. With no joint the
  // value waits in motorSpeed_ for Create. The cast fits because Create below makes a revolute
  // joint.
  if (auto* j = static_cast<b2RevoluteJoint*>(joint_)) j->SetMotorSpeed(degPerSecond * Mathf::Deg2Rad);
}
void HingeJoint2D::SetMaxMotorTorque(float torque) {
  if (!std::isfinite(torque) || torque < 0) return;
  maxMotorTorque_ = torque;
  if (auto* j = static_cast<b2RevoluteJoint*>(joint_)) j->SetMaxMotorTorque(torque);
}

float HingeJoint2D::JointAngle() const {
  if (!joint_) return 0;
  return static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle() * Mathf::Rad2Deg;
}

b2Joint* HingeJoint2D::Create(PhysicsModule& module, b2Body* own, b2Body* other, Vec2 localA, Vec2 localB) {
  b2RevoluteJointDef def;
  def.bodyA = own;
  def.bodyB = other;
  def.localAnchorA = {localA.x, localA.y};
  def.localAnchorB = {localB.x, localB.y};
  // Makes the pose at creation the zero angle. With own at 10 degrees and other at 40 the
  // reference is 30; when other reaches 55, JointAngle gives 15. A rebuild starts again from 0,
  // and the limits count from there.
  def.referenceAngle = other->GetAngle() - own->GetAngle();
  def.collideConnected = enableCollision_;
  float lower = lowerAngle_, upper = upperAngle_;
  // Only the local copies are swapped: 90 and 30 become limits of 30 to 90, while the stored
  // angles stay as set and the message returns at the next build.
  if (useLimits_ && lower > upper) {
    Log::Error(PhysicsModule::Where(this) + ": lowerAngle " + NumberText(lower) + " is above upperAngle " +
               NumberText(upper) + "; the limits are swapped");
    std::swap(lower, upper);
  }
  def.enableLimit = useLimits_;
  def.lowerAngle = lower * Mathf::Deg2Rad;
  def.upperAngle = upper * Mathf::Deg2Rad;
  def.enableMotor = useMotor_;
  def.motorSpeed = motorSpeed_ * Mathf::Deg2Rad;
  def.maxMotorTorque = maxMotorTorque_;
  // The world owns the joint, so it must be destroyed through the world and not deleted.
  return module.World().CreateJoint(&def);
}

// ---- DistanceJoint2D

void DistanceJoint2D::SetDistance(float distance) {
  if (!std::isfinite(distance) || distance < 0) {
    Log::Error(PhysicsModule::Where(this) + ": distance must be a number of 0 or more, got " +
               NumberText(distance));
    return;
  }
  distance_ = distance;
  // Setting 0 hands the choice back to the anchors, and the next Create measures the distance
  // again.
  distanceSet_ = distance > 0;
  Rebuild();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool on) {
  maxDistanceOnly_ = on;
  Rebuild();
}

b2Joint* DistanceJoint2D::Create(PhysicsModule& module, b2Body* own, b2Body* other, Vec2 localA,
                                 Vec2 localB) {
  b2Vec2 wa = own->GetWorldPoint({localA.x, localA.y});
  b2Vec2 wb = other->GetWorldPoint({localB.x, localB.y});
  // Anchors at (0, 0) and (3, 4) give 5, which Distance() then reports. distanceSet_ stays false,
  // so a later rebuild measures afresh.
  if (!distanceSet_) distance_ = b2Distance(wa, wb);
  b2DistanceJointDef def;
  def.bodyA = own;
  def.bodyB = other;
  def.localAnchorA = {localA.x, localA.y};
  def.localAnchorB = {localB.x, localB.y};
  def.collideConnected = enableCollision_;
  // Anchors in the same place would give a length of 0, so the slop is the floor.
  def.length = std::max(distance_, b2_linearSlop);
  // Equal limits make a rigid rod. With maxDistanceOnly_ and a distance of 2, the anchors may come
  // as near as the slop but no farther apart than 2. The zero stiffness below means no spring acts
  // in between.
  def.minLength = maxDistanceOnly_ ? b2_linearSlop : def.length;
  def.maxLength = def.length;
  def.stiffness = 0;
  def.damping = 0;
  return module.World().CreateJoint(&def);
}

}  // namespace vw
