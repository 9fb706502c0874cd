#pragma once
// Rebuilds the gate's solved state on a restart: when the figure starts past the gate (left of
// it), the gate's plate is pressed from script and its box is put back on the plate's shelf.
// The figure's own start, which puts her at her checkpoint, runs first: starts go in scene file order
// and a level's PlayGround, which holds her, comes first.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

class GroundLeverController;

class Level8Gate : public vw::Behaviour {
  VW_COMPONENT(Level8Gate, vw::Behaviour)
 public:
  // Where the box stands once the gate is solved, in world units.
  static constexpr vw::Vec3 kBoxPlace{-823.3f, 118.9671f, 0};

  vw::Ref<vw::Transform> Sara;
  vw::Ref<GroundLeverController> groundButton;
  vw::Ref<vw::Transform> box;

  void Start() override;
};
