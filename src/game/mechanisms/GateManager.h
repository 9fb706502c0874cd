#pragma once
// A switch area that holds a gate open while the character or a box stands on it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class GateManager : public vw::Behaviour {
  VW_COMPONENT(GateManager, vw::Behaviour)
 public:
  std::vector<AnimatorRef> Gate;
  int index = 0;
  bool PushableIn = false;
  bool saraIn = false;
  int counter = 0;

  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerStay2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;

 private:
  void PlayGate(const char* state);
};
