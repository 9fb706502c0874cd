#pragma once
// The cart's rolling sound: on while the cart has moved over the last three frames, off once it
// stands where it stood three frames ago. The sound is one for all carts, so only a cart that has
// been rolling turns it off: a cart standing still elsewhere must not cut another one's rumble.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class Wegan : public vw::Behaviour {
  VW_COMPONENT(Wegan, vw::Behaviour)
 public:
  std::array<vw::Vec2, 3> lastPos{};
  int32_t cnt = 0;
  bool rolling = false;  // this cart started or kept the sound since it last stood still

  // Smallest change in x or y over three frames that counts as rolling, in world units.
  static constexpr float kMoveThreshold = 0.00001f;

  void Start() override;
  void Update() override;
};
