/*
 * Keeps a body's settings in its own fields and copies them to a Box2D body while there is one.
 * Most setters refuse a bad value first, then store it, then pass it on, so they also work before
 * the body exists. Getters of motion and pose read the Box2D body when present, else the stored
 * value or the transform. Enabling and disabling go through PhysicsModule, which also takes up
 * what MovePosition leaves in the fields. Angles are degrees at this interface and radians in
 * Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsModule.h"

namespace vw {

using physics_detail::Finite;
using physics_detail::NumberText;
using physics_detail::VectorText;

VW_REGISTER(Rigidbody2D) {
  t.Property("bodyType", &Rigidbody2D::BodyType, &Rigidbody2D::SetBodyType)
      .Property("mass", &Rigidbody2D::Mass, &Rigidbody2D::SetMass)
      .Property("gravityScale", &Rigidbody2D::GravityScale, &Rigidbody2D::SetGravityScale)
      .Property("drag", &Rigidbody2D::Drag, &Rigidbody2D::SetDrag)
      .Property("angularDrag", &Rigidbody2D::AngularDrag, &Rigidbody2D::SetAngularDrag)
      .Property("freezeRotation", &Rigidbody2D::FreezeRotation, &Rigidbody2D::SetFreezeRotation)
      .Property("simulated", &Rigidbody2D::Simulated, &Rigidbody2D::SetSimulated)
      .Field("interpolation", &Rigidbody2D::interpolation)
      .Property("velocity", &Rigidbody2D::Velocity, &Rigidbody2D::SetVelocity, true)
      .Property("angularVelocity", &Rigidbody2D::AngularVelocity, &Rigidbody2D::SetAngularVelocity, true);
}

Rigidbody2D::~Rigidbody2D() {
  // A body still held here must leave the module before this object dies; Current() can be null,
  // and then nothing is done.
  if (body_)
    if (PhysicsModule* m = PhysicsModule::Current()) m->RemoveBody(this);
}

void Rigidbody2D::Refuse(const char* field, const std::string& what) const {
  Log::Error(PhysicsModule::Where(this) + ": " + field + " " + what);
}

void Rigidbody2D::OnEnable() {
  if (PhysicsModule* m = PhysicsModule::Current()) m->AddBody(this);
}

void Rigidbody2D::OnDisable() {
  if (PhysicsModule* m = PhysicsModule::Current()) m->RemoveBody(this);
  // Step poses from before the disabling must not be blended with those after a later enable.
  hasStepPoses_ = false;
  transform->ClearRenderShift();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  if (!body_) return;
  body_->SetType(type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                 : type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                      : b2_staticBody);
  // Box2D's SetType works the mass out again from the fixtures' densities, so ours has to be put
  // back after it.
  ApplyMass();
}

void Rigidbody2D::SetMass(float mass) {
  // NaN and infinity fail isfinite; a refused value leaves both mass_ and the body as they were.
  if (!Check(std::isfinite(mass) && mass > 0, "mass", [&] {
        return "must be a number above 0, got " + NumberText(mass) + "; it stays " + NumberText(mass_);
      }))
    return;
  mass_ = mass;
  ApplyMass();
}

// Sums the fixtures' mass, centre and inertia, then scales the result to mass_. Box2D takes
// inertia about the body's origin, so it is moved to the centre, scaled, and moved back. A 2x2 box
// of density 1 centred at (1, 0) has mass 4 and inertia 6.67, or 2.67 about its centre; with mass_
// 2 the body gets 2.67 * 0.5 + 2 * 1 = 3.33.
void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // The shapes give the centre and the spread of the mass; the amount is ours.
  float shapeMass = 0, shapeI = 0;
  b2Vec2 centre{0, 0};
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
    // Fixtures without density have no weight to give, so they must not shift the centre.
    if (f->GetDensity() <= 0) continue;
    b2MassData md;
    f->GetMassData(&md);
    shapeMass += md.mass;
    centre += md.mass * md.center;
    shapeI += md.I;
  }
  b2MassData data;
  data.mass = mass_;
  if (shapeMass > 0) {
    centre *= 1.0f / shapeMass;
    float aboutCentre = shapeI - shapeMass * b2Dot(centre, centre);
    data.center = centre;
    data.I = aboutCentre * (mass_ / shapeMass) + mass_ * b2Dot(centre, centre);
  } else {
    data.center = {0, 0};
    data.I = mass_ / 6.0f;  // as a unit square
  }
  // Written as a negated test so that NaN is caught too.
  if (!(data.I > 0) || !std::isfinite(data.I)) data.I = mass_ / 6.0f;
  body_->SetMassData(&data);
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (!Check(std::isfinite(scale), "gravityScale",
             [&] { return "must be a finite number, got " + NumberText(scale); }))
    return;
  gravityScale_ = scale;
  if (body_) {
    body_->SetGravityScale(scale);
    // Box2D does not integrate a sleeping body, so without this a resting one would ignore its new
    // gravity.
    body_->SetAwake(true);
  }
}

void Rigidbody2D::SetDrag(float drag) {
  if (!Check(std::isfinite(drag) && drag >= 0, "drag",
             [&] { return "must be a number of 0 or more, got " + NumberText(drag); }))
    return;
  drag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  if (!Check(std::isfinite(drag) && drag >= 0, "angularDrag",
             [&] { return "must be a number of 0 or more, got " + NumberText(drag); }))
    return;
  angularDrag_ = drag;
  if (body_) body_->SetAngularDamping(drag);
}

Vec2 Rigidbody2D::Velocity() const {
  if (!body_) return velocity_;
  return {body_->GetLinearVelocity().x, body_->GetLinearVelocity().y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!Check(Finite(v), "velocity", [&] { return "must be finite, got " + VectorText(v); })) return;
  velocity_ = v;
  if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::AngularVelocity() const {
  if (!body_) return angularVelocity_;
  return body_->GetAngularVelocity() * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float deg) {
  if (!Check(std::isfinite(deg), "angularVelocity", [&] { return "must be finite, got " + NumberText(deg); }))
    return;
  angularVelocity_ = deg;
  // Box2D would still turn a fixed-rotation body that is given an angular velocity, so while
  // frozen only the stored value changes.
  if (body_ && !freezeRotation_) body_->SetAngularVelocity(deg * Mathf::Deg2Rad);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (!body_) return;
  body_->SetFixedRotation(freeze);
  // SetFixedRotation also recomputes the mass from densities when the flag changes, hence the
  // second ApplyMass.
  ApplyMass();
}

void Rigidbody2D::SetSimulated(bool simulated) {
  if (simulated_ == simulated) return;
  simulated_ = simulated;
  if (!body_) return;
  PhysicsModule* m = PhysicsModule::Current();
  if (!simulated && m) {
    // The loop runs over a copy so that it stays valid if colliders_ changes during ExitAllPairs;
    // body_ is tested again afterwards for the same reason.
    std::vector<Collider2D*> list = colliders_;
    for (Collider2D* c : list) m->ExitAllPairs(c);
  }
  if (m && body_) m->ForgetOffTree(this);
  if (body_) body_->SetEnabled(simulated);
}

Vec2 Rigidbody2D::Position() const {
  if (!body_) return transform->Position().XY();
  return {body_->GetPosition().x, body_->GetPosition().y};
}

void Rigidbody2D::SetPosition(Vec2 p) {
  if (!Check(Finite(p), "position", [&] { return "must be finite, got " + VectorText(p); })) return;
  transform->SetPosition({p.x, p.y, transform->Position().z});
  if (!body_) return;
  body_->SetTransform({p.x, p.y}, body_->GetAngle());
  body_->SetAwake(true);
  // Read after the transform is written, so that the stored version and last pose both describe
  // this teleport; read earlier, it would be the old version.
  syncedVersion_ = transform->Version();
  lastX_ = p.x;
  lastY_ = p.y;
}

float Rigidbody2D::Rotation() const {
  if (!body_) return transform->Rotation().ZAngle();
  return body_->GetAngle() * Mathf::Rad2Deg;
}

void Rigidbody2D::SetRotation(float deg) {
  if (!Check(std::isfinite(deg), "rotation", [&] { return "must be finite, got " + NumberText(deg); }))
    return;
  transform->SetRotation(Quat::Euler(0, 0, deg));
  if (!body_) return;
  // The angle is passed on unwrapped: after SetRotation(450) a body reports about 450, not 90.
  body_->SetTransform(body_->GetPosition(), deg * Mathf::Deg2Rad);
  body_->SetAwake(true);
  syncedVersion_ = transform->Version();
  lastAngle_ = body_->GetAngle();
}

Vec2 Rigidbody2D::WorldCenterOfMass() const {
  if (!body_) return transform->Position().XY();
  return {body_->GetWorldCenter().x, body_->GetWorldCenter().y};
}

bool Rigidbody2D::IsAwake() const {
  return body_ && body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

// Only dynamic bodies respond, and the call wakes them. With mass 2, a force of 10 over a step of
// 0.02 s adds 0.1 to the velocity, while an impulse of 10 adds 5 at once.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!Check(Finite(force), "AddForce", [&] { return "needs a finite force, got " + VectorText(force); }))
    return;
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Force)
    body_->ApplyForceToCenter({force.x, force.y}, true);
  else
    body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
}

void Rigidbody2D::AddTorque(float torque) {
  if (!Check(std::isfinite(torque), "AddTorque",
             [&] { return "needs a finite torque, got " + NumberText(torque); }))
    return;
  if (body_ && body_->GetType() == b2_dynamicBody) body_->ApplyTorque(torque, true);
}

// Only notes the target; no pose or velocity changes here. A second call before the target is used
// replaces the first. The test is on bodyType_, not body_, so a target can be set before the body
// exists.
void Rigidbody2D::MovePosition(Vec2 p) {
  if (!Check(Finite(p), "MovePosition", [&] { return "needs a finite position, got " + VectorText(p); }))
    return;
  if (bodyType_ == RigidbodyType2D::Static) return;
  hasMove_ = true;
  moveTarget_ = p;
}

}  // namespace vw
