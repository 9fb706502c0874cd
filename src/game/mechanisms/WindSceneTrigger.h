#pragma once
// Where the storm breaks: the girl entering this area switches the level's storm scene on through
// its level controller.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class GameController;

class WindSceneTrigger : public vw::Behaviour {
  VW_COMPONENT(WindSceneTrigger, vw::Behaviour)
 public:
  vw::Ref<GameController> gameController;

  void OnTriggerEnter2D(vw::Collider2D& other) override;
};
