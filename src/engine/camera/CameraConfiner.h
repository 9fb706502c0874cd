#pragma once
// The level's camera bounds: a rectangle, or a polygon when points are given. The rig keeps the
// view of the gameplay plane (z = 0) inside them after framing, blending and any shake, moving the
// camera nearer when the view is larger than the bounds. A scene without a confiner is unconfined.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace vw {

class CameraConfiner : public Behaviour {
  VW_COMPONENT(CameraConfiner, Behaviour)
 public:
  Vec2 min{-10, -10};  // world units: the lower left corner of the rectangle
  Vec2 max{10, 10};    // world units: the upper right corner
  // World-unit vertices of a simple polygon (either winding); three or more replace the rectangle.
  std::vector<Vec2> points;

  // The confiner the rig obeys: the enabled one on a top-level "CameraBounds" object, else the
  // first enabled one; null when the scene has none.
  static CameraConfiner* Active();

  // Where a camera wanting `position` (negative z, looking along +z) must stand so its view of
  // z = 0, with this lens (vertical degrees) and aspect, lies inside the bounds.
  Vec3 Confine(Vec3 position, float fieldOfView, float aspect) const;

  // The outline the rig obeys, counter-clockwise (the rectangle's four corners when no polygon).
  std::vector<Vec2> Outline() const;
  void OutlineInto(std::vector<Vec2>& out) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  mutable std::vector<Vec2> outline_;  // reused by Confine, which runs every frame
};

}  // namespace vw
