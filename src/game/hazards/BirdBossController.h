#pragma once
// The great bird the player flies: horizontal input eases its speed between slow, normal and fast,
// vertical input climbs or dives, and with autoMove it keeps flying right by itself. It keeps its
// own checkpoints, handles pausing while the girl rides it, and ends the attempt when one of its
// parts strikes something deadly.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class BirdParts;
class GameController;

// How the bird eases and beats its wings.
struct BirdFlight {
  static constexpr float kEase = 0.1f;        // share of the gap to the target speed closed each frame
  static constexpr float kSlowBeat = 0.75f;   // animator playback speed while held back
  static constexpr float kFastBeat = 1.0f;    // while pressed on
  static constexpr float kNormalBeat = 1.5f;  // cruising beats hardest: it holds itself up alone
};

class BirdBossController : public vw::Behaviour {
  VW_COMPONENT(BirdBossController, vw::Behaviour)
 public:
  vw::Ref<vw::GameObject> pauseMenu;  // holds the PauseView
  vw::Ref<GameController> gameController;
  float slowSpeed = 0;     // units per second while left is held
  float normalSpeed = 0;   // units per second with no horizontal input; also climbing and diving
  float fastSpeed = 0;     // units per second while right is held
  float currentSpeed = 0;  // units per second, the eased horizontal speed
  bool autoMove = false;
  std::vector<vw::Ref<BirdParts>> birdParts;
  RigidbodyRef rigi;
  AnimatorRef animator;
  bool dead = false;
  bool diractions = false;  // this frame had vertical input

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;

  // A position request to the body, applied at its next physics step.
  void MoveHorizontal(float Xdis, float Ydis, bool isVerical);
  // No guard: every deadly hit reports again.
  void Die();
};

// One collider part of the bird; a contact with anything deadly kills the bird.
class BirdParts : public vw::Behaviour {
  VW_COMPONENT(BirdParts, vw::Behaviour)
 public:
  vw::Ref<BirdBossController> bossBird;

  void OnCollisionEnter2D(const vw::Collision2D& collision) override;
};
