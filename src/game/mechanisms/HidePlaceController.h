#pragma once
// A hiding place from the wind (a bush, a hollow in a rock): standing in it lets the girl hide by
// holding the action input; it sways with its area's gusts.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class HidePlaceController : public vw::Behaviour {
  VW_COMPONENT(HidePlaceController, vw::Behaviour)
 public:
  AnimatorRef anim;
  AnimatorRef playerAnimator;

  void Start() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;

  void OnStartWind();
  void OnEndWind();
};
