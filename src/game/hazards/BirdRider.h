#pragma once
// The girl on the great bird: her own movement stays off while she rides, so this works the lever
// she is carried into when the action input is held, as she would on foot.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class CharacterController2D;
class GameController;

class BirdRider : public vw::Behaviour {
  VW_COMPONENT(BirdRider, vw::Behaviour)
 public:
  vw::Ref<CharacterController2D> rider;
  vw::Ref<GameController> gameController;  // its gameView gives the on-screen action button

  void Update() override;
};
