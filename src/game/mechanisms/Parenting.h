#pragma once
// A carrier area: the character standing in it rides along with this object.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "game/flow/StandIns.h"

class Parenting : public vw::Behaviour {
  VW_COMPONENT(Parenting, vw::Behaviour)
 public:
  ColliderRef collision;
  vw::Ref<vw::Transform> playerParent;
  bool removeParent = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;
};
