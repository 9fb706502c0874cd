/*
 * Holds the longer vector, smoothing and rotation routines behind the inline ones in the header.
 * The two damping versions run the same formula, one on a number and one on a vector, and keep
 * their state only in the velocity the caller passes back each step. Quaternions are built from
 * half angles and multiplied so that the right-hand one acts first; EulerAngles and ZAngle undo
 * exactly that order, so a change to Euler must be matched in both.
 */
#include "engine/core/Math.h"

namespace vw {

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  // A floor on smoothTime keeps omega finite when the caller passes zero.
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // The goal is pulled in to within maxChange of current, which is what limits the speed;
  // originalTo keeps the real one for the overshoot test.
  target = current - change;
  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = (output - originalTo) / deltaTime;
  }
  return output;
}

namespace {
template <typename V>
V SmoothDampVec(V current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  V change = current - target;
  V originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  float sq = change.SqrMagnitude();
  // Comparing squares avoids a root unless the limit applies. The whole vector is shortened, so
  // its direction is kept, unlike a clamp per axis.
  if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
  target = current - change;
  V temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * exp;
  V output = target + (change + temp) * exp;
  V origMinusCurrent = originalTo - current;
  V outMinusOrig = output - originalTo;
  float dot = origMinusCurrent.x * outMinusOrig.x + origMinusCurrent.y * outMinusOrig.y;
  // Only Vec3 has z; the size test drops this line at compile time for Vec2.
  if constexpr (sizeof(V) == sizeof(Vec3)) dot += origMinusCurrent.z * outMinusOrig.z;
  // A positive dot product means the output lies beyond the target as seen from current.
  if (dot > 0.0f) {
    output = originalTo;
    velocity = (output - originalTo) / deltaTime;
  }
  return output;
}
}  // namespace

Vec2 Vec2::SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
  return SmoothDampVec(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}
Vec3 Vec3::SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
  return SmoothDampVec(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // Rotation order z, then x, then y (each about the fixed axes).
  auto axis = [](float deg, float ax, float ay, float az) {
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return Quat{ax * s, ay * s, az * s, std::cos(h)};
  };
  // The rightmost factor turns first, hence z, x, y. Euler(0, 0, 90) gives z = w = 0.7071.
  return axis(yDeg, 0, 1, 0) * axis(xDeg, 1, 0, 0) * axis(zDeg, 0, 0, 1);
}

Quat Quat::AngleAxis(float deg, Vec3 a) {
  Vec3 n = a.Normalized();
  float h = deg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// A length near zero has no direction to keep, so it becomes the identity instead of dividing by
// it.
Quat Quat::Normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

// Equals q * v * inverse(q) for a unit quaternion, with fewer multiplications. For 90 degrees
// about z and v = (1, 0, 0): t = (0, 1.414, 0), t * w = (0, 1, 0) and the last cross product is
// (-1, 0, 0), so the sum is (0, 1, 0).
Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

namespace {
// An angle in degrees brought into [0, 360), with a hair below 360 counted as 0.
float WrapDegrees(float d) {
  // fmod keeps the sign, so -90 stays -90 here and becomes 270 below.
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0;
  return d;
}
}  // namespace

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(x, y, z) with q = qy * qx * qz.
  float sinx = 2.0f * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sinx = Mathf::Clamp(sinx, -1.0f, 1.0f);
  float ex = std::asin(sinx);
  float ey, ez;
  if (std::fabs(sinx) < 0.9999f) {
    ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  } else {
    // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told apart, so
    // the whole turn is given to y and z is 0.
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  }
  return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
          WrapDegrees(ez * Mathf::Rad2Deg)};
}

// Bodies ask for this on every sync: the z part of EulerAngles alone, by the very same steps, so
// it is the same number without the other two angles' work.
float Quat::ZAngle() const {
  float sinx = Mathf::Clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
  float ez =
      std::fabs(sinx) < 0.9999f ? std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) : 0.0f;
  float e = WrapDegrees(ez * Mathf::Rad2Deg);
  // Folds the upper half down: 270 becomes -90, while 180 stays 180.
  return e > 180.0f ? e - 360.0f : e;
}

}  // namespace vw
