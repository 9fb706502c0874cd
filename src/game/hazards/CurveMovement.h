#pragma once
// A bat that, once the character comes near, flies one pass along a cubic curve through its four
// control points and is gone.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "game/flow/StandIns.h"

class CurveMovement : public vw::Behaviour {
  VW_COMPONENT(CurveMovement, vw::Behaviour)
 public:
  // The curve parameter at which the pass ends; one pass takes one second of frame time.
  static constexpr float kPassEnd = 0.95f;

  vw::Ref<vw::Transform> pointA, pointB, pointC, pointD;
  vw::Vec3 pointAB, pointBC, pointCD, pointAB_BC, pointBC_CD;  // of the last evaluation
  vw::Vec3 batPosition;  // the bat's position at the start of the last frame
  vw::Ref<vw::Transform> BatTransform;
  AnimatorRef childAnimator;  // a child's, taken when created
  float interpolateValue = 0;
  bool awakeBat = false;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;
};
