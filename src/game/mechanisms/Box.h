#pragma once
// A pushable box: heavy at rest, scrapes while it slides; a rolling ball lightens when run into.
#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class PlayerModel;

class Box : public vw::Behaviour {
  VW_COMPONENT(Box, vw::Behaviour)
 public:
  bool rollingBall = false;
  vw::Ref<vw::AudioSource> sound;
  std::array<float, 3> lastx{};
  RigidbodyRef rigidBody;
  int cnt = 0;
  vw::Ref<PlayerModel> playerModel;
  bool inAir = false;

  // A designed mass M weighs 50·M at rest; the character's push divides it back.
  static constexpr float kRestFactor = 50;

  void Awake() override;
  void Update() override;
  void OnCollisionEnter2D(const vw::Collision2D& c) override;
  void OnCollisionExit2D(const vw::Collision2D& c) override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;
};
