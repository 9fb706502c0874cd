#pragma once
// Keeps only the ledge points on top of a box live, so the character can grab only corners that
// are up after the box has slid or tumbled.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class BoxEdgeManager : public vw::Behaviour {
  VW_COMPONENT(BoxEdgeManager, vw::Behaviour)
 public:
  std::vector<vw::Ref<vw::Transform>> edges;
  std::vector<vw::Ref<vw::Transform>> destinations;
  RigidbodyRef rigi;

  void Awake() override;
  void Update() override;
  void RefreshEdges();

  // The `Dest` marker of the ledge component on `ledge`, or null. The ledge component belongs to
  // the character's code; it is read through its field table so the two stay independent.
  static vw::GameObject* LedgeDestination(const vw::GameObject* ledge);
};
