#pragma once
// The spawners that keep arrows flying and rocks falling for as long as their level runs, and the
// arrow's own flight. Whether a copy kills is the character's business, from the template's tag.
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"

// How long a copy lives when its spawner removes them (seconds), and the arrow's launch speed.
struct ProjectileTuning {
  static constexpr float kArrowLifetime = 120.0f;  // s
  static constexpr float kRockLifetime = 8.0f;     // s
  static constexpr float kArrowSpeedX = -30.0f;    // units per second, to the left
  static constexpr float kArrowSpeedY = 0.0f;
  // Both launch ranges reach this far past their end point.
  static constexpr float kRangeOverhang = 0.1f;  // units
  static constexpr float kRockDustTime = 0.8f;   // s a broken rock's dust shows before it goes
};

class ArrowController : public vw::Behaviour {
  VW_COMPONENT(ArrowController, vw::Behaviour)
 public:
  float speedX = 0;  // units per second
  float speedY = 0;
  bool Move = false;

  void Update() override;
  void SetData(float SpX, float SpY);
  void MoveToDirection();
};

struct SpawnerLoop;  // the launch loop both spawners share

class ArrawGenerator : public vw::Behaviour {
  VW_COMPONENT(ArrawGenerator, vw::Behaviour)
 public:
  vw::Vec2 startLinePos;    // launch x, lowest launch height
  vw::Vec2 EndLinePos;      // highest launch height
  float mintimeToWait = 0;  // seconds between two arrows
  float maxTimeToWait = 0;
  vw::Asset<vw::Prefab> ArrowTemplate;
  bool destroyAfterTime = false;

  void Start() override;
  vw::Routine WaitToGenerate(float time);
  vw::Routine destroyArrow(vw::Ref<vw::GameObject> arrow);

 private:
  friend struct SpawnerLoop;
  // What the shared launch loop asks of an arrow spawner: a point on its line, its template, and
  // the flight each copy gets.
  vw::Vec3 LaunchPoint() const;
  const vw::Asset<vw::Prefab>& Template() const { return ArrowTemplate; }
  void Arm(vw::GameObject& copy) const;
  vw::Routine Removal(vw::Ref<vw::GameObject> copy) { return destroyArrow(copy); }
};

class RockGenerator : public vw::Behaviour {
  VW_COMPONENT(RockGenerator, vw::Behaviour)
 public:
  vw::Vec2 startLinePos;  // left end of the drop line and its height
  vw::Vec2 EndLinePos;    // right end
  float mintimeToWait = 0;
  float maxTimeToWait = 0;
  vw::Asset<vw::Prefab> RockTemplate;
  bool destroyAfterTime = false;

  void Start() override;
  vw::Routine WaitToGenerate(float time);
  vw::Routine destroyRock(vw::Ref<vw::GameObject> rock);

 private:
  friend struct SpawnerLoop;
  vw::Vec3 LaunchPoint() const;
  const vw::Asset<vw::Prefab>& Template() const { return RockTemplate; }
  void Arm(vw::GameObject&) const {}  // a rock only falls
  vw::Routine Removal(vw::Ref<vw::GameObject> copy) { return destroyRock(copy); }
};

// A dropped rock breaks on the first thing it strikes that is not the girl: it stops being solid,
// hides, throws up dust and is gone a moment later, so rocks never pile up on a path.
class FallingRock : public vw::Behaviour {
  VW_COMPONENT(FallingRock, vw::Behaviour)
 public:
  vw::Ref<vw::GameObject> look;  // hidden when it breaks
  vw::Ref<vw::ParticleSystem> dust;
  bool broken = false;

  void OnCollisionEnter2D(const vw::Collision2D& collision) override;

 private:
  vw::Routine Vanish();
};
