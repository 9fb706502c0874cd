#pragma once
// Joints between a body on the joint's object and a connected body (or the world when none).
// A joint exists while it is enabled and both bodies are live; it is rebuilt when its settings
// or either body change.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody2D.h"

class b2Joint;

namespace vw {

class PhysicsModule;

class Joint2D : public Behaviour {
  VW_COMPONENT(Joint2D, Behaviour)
 public:
  ~Joint2D() override;

  // Null: the world. May be set directly; the joint follows at the next step.
  Ref<Rigidbody2D> connectedBody;
  Rigidbody2D* ConnectedBody() const { return connectedBody.Get(); }
  void SetConnectedBody(Rigidbody2D* body);
  // In the own object's space (scaled).
  Vec2 Anchor() const { return anchor_; }
  void SetAnchor(Vec2 anchor);
  // In the connected object's space, or the world's. Taken from the anchor at creation while
  // autoConfigureConnectedAnchor is on.
  Vec2 ConnectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vec2 anchor);
  bool AutoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  bool EnableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);
  bool IsConnected() const { return joint_ != nullptr; }
  // World positions of the two anchors.
  Vec2 WorldAnchor() const;
  Vec2 WorldConnectedAnchor() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class PhysicsModule;
  virtual b2Joint* Create(PhysicsModule& module, b2Body* own, b2Body* other, Vec2 localA, Vec2 localB) = 0;
  void Rebuild();

  Ref<Rigidbody2D> builtWith_;  // the connected body the joint was made with
  bool builtWithWorld_ = false;
  Vec2 anchor_;
  Vec2 connectedAnchor_;
  bool autoConnectedAnchor_ = true;
  bool enableCollision_ = false;
  b2Joint* joint_ = nullptr;
  bool live_ = false;
  bool pending_ = false;  // waiting for a body
  bool warned_ = false;
};

// Angles are the connected body's turn against this body since the joint was made.
class HingeJoint2D : public Joint2D {
  VW_COMPONENT(HingeJoint2D, Joint2D)
 public:
  bool UseLimits() const { return useLimits_; }
  void SetUseLimits(bool on);
  float LowerAngle() const { return lowerAngle_; }  // degrees
  void SetLowerAngle(float deg);
  float UpperAngle() const { return upperAngle_; }
  void SetUpperAngle(float deg);
  bool UseMotor() const { return useMotor_; }
  void SetUseMotor(bool on);
  float MotorSpeed() const { return motorSpeed_; }  // degrees per second
  void SetMotorSpeed(float degPerSecond);
  float MaxMotorTorque() const { return maxMotorTorque_; }
  void SetMaxMotorTorque(float torque);
  float JointAngle() const;  // degrees

 protected:
  b2Joint* Create(PhysicsModule& module, b2Body* own, b2Body* other, Vec2 localA, Vec2 localB) override;

 private:
  bool useLimits_ = false;
  float lowerAngle_ = 0;
  float upperAngle_ = 359;
  bool useMotor_ = false;
  float motorSpeed_ = 0;
  float maxMotorTorque_ = 10000;
};

// Keeps the anchors a set distance apart (or at most that far with maxDistanceOnly). Its
// connected anchor is not configured automatically: by default it is the connected body's origin
// (or the world's).
class DistanceJoint2D : public Joint2D {
  VW_COMPONENT(DistanceJoint2D, Joint2D)
 public:
  DistanceJoint2D() { autoConnectedAnchor_ = false; }
  // 0 (the default): taken from the anchors whenever the joint is made (so also when the
  // connected body changes); a value above 0 set by a file or by code is kept.
  float Distance() const { return distance_; }
  void SetDistance(float distance);
  bool MaxDistanceOnly() const { return maxDistanceOnly_; }
  void SetMaxDistanceOnly(bool on);

 protected:
  b2Joint* Create(PhysicsModule& module, b2Body* own, b2Body* other, Vec2 localA, Vec2 localB) override;

 private:
  float distance_ = 0;
  bool distanceSet_ = false;
  bool maxDistanceOnly_ = false;
};

}  // namespace vw
