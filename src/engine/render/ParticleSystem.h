#pragma once
// A simple particle emitter: a steady rate and a burst on Play, particles with a lifetime, a
// speed range in a cone, a size and a colour that change over their life, and gravity. Drawn as
// soft dots, or with a sprite. Its chance comes from its own generator, seeded once from
// vw::Random, so runs with one seed repeat and the effect does not disturb the game's draws.
#include <cstdint>
#include <vector>

#include "engine/render/SpriteRenderer.h"

namespace vw {

class ParticleSystem : public Renderer {
  VW_COMPONENT(ParticleSystem, Renderer)
 public:
  bool playOnAwake = true;
  bool looping = true;
  float duration = 5;       // seconds of emission when not looping
  float emissionRate = 10;  // particles per second while playing
  int burstCount = 0;       // particles at once on Play
  int maxParticles = 200;
  float lifetime = 1;
  float speedMin = 1;
  float speedMax = 2;
  float direction = 90;  // degrees, counter-clockwise from +x
  float spread = 30;     // degrees, the whole cone
  float emitRadius = 0;  // particles start within this distance of the emitter
  float startSize = 0.2f;
  float endSize = 0.2f;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  Vec2 gravity{0, 0};      // world units per second squared
  bool worldSpace = true;  // particles stay where they were emitted when the emitter moves
  Asset<Sprite> sprite;    // none: soft dots

  void Play();
  void Stop();  // stops emitting; living particles play out
  void Clear();
  void Emit(int count);
  bool IsPlaying() const { return playing_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }

  struct Particle {
    Vec3 position;
    Vec2 velocity;
    float age = 0;
    float life = 1;
  };
  const std::vector<Particle>& Particles() const { return particles_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void Draw(RenderContext& context) override;

 private:
  float Next01();
  std::vector<Particle> particles_;
  uint64_t rng_ = 0x9e3779b97f4a7c15ull;
  float emitDebt_ = 0;
  float elapsed_ = 0;
  bool playing_ = false;
};

}  // namespace vw
