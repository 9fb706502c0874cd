#pragma once
// A platform that rises once a box has left it, until it meets ground tagged "grass". It moves
// its parent, which carries the platform's look and colliders.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

// Fixed rise rate: speed x this many units per frame.
struct RiseTunables {
  static constexpr float kStepPerSpeed = 0.05f;
};

class PlatfromUpward : public vw::Behaviour {
  VW_COMPONENT(PlatfromUpward, vw::Behaviour)
 public:
  bool boxIsTouched = false;
  float speed = 0;
  vw::Ref<vw::Transform> parentTransform;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;
  void OnCollisionEnter2D(const vw::Collision2D& collision) override;
};
