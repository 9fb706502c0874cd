/*
 * Declares one group of calls for carrying and one for pushing; both set the type of the same
 * body, so the latest call decides it.
 */
#pragma once
// A pushable or carriable level object.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/flow/StandIns.h"

class InteractableObjectsController : public vw::Behaviour {
  VW_COMPONENT(InteractableObjectsController, vw::Behaviour)
 public:
  RigidbodyRef rigitbody;
  // While true, StopPushable leaves the body type alone.
  bool alwaysPushable = false;
  // The carrier; StopCarryOn leaves it set, so isCarryOn decides whether it counts.
  vw::Ref<vw::GameObject> pl;
  bool isCarryOn = false;
  // Carrier position minus object position, taken at pick-up and used only while isCarryOn is
  // true.
  vw::Vec2 dif;
  ColliderRef ColliderNotTrigger;

  void Awake() override;
  void Update() override;

  void StartCarryOn(vw::GameObject* player);
  void StopCarryOn();
  void CarryOnSetPosition();
  void MakeAlwaysPushable(float fortime);
  vw::Routine waitForNotPushable(float time);
  void StopAlwaysPushable();
  void StartPushable();
  void StopPushable();
  std::string GetObjectType() const;
  vw::Vec3 GetObjectPosition() const;
  vw::Vec3 getObjectUpLeftCornerPosition() const;
  vw::Vec3 getObjectDownRigthCornerPosition() const;
};
