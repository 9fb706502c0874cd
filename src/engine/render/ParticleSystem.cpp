/*
 * Keeps a list of live particles that Emit appends to, Update ages, moves and thins out, and Draw
 * turns into sprites or soft dots. Play restarts the clock and fires the burst; after that Update
 * emits by rate while playing_ holds. Stop clears only that flag, so particles already out live to
 * their end, while Clear removes them at once. Random values come from a generator of each
 * system's own, seeded in Awake.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"

namespace vw {

namespace {
// A white dot fading out from its centre, made once and shared.
SpriteImage& SoftDot() {
  static SpriteImage dot = [] {
    constexpr int n = 32;
    std::vector<uint8_t> px(n * n * 4, 255);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float r = Mathf::Clamp01(std::sqrt(dx * dx + dy * dy));
        // An inverted smoothstep, flat at the centre and the rim: r = 0.5 gives a = 0.5, stored as
        // 128. The corners, clamped to r = 1, come out fully clear.
        float a = 1 - r * r * (3 - 2 * r);
        px[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
      }
    return SpriteImage("soft dot", n, n, std::move(px));
  }();
  return dot;
}
}  // namespace

VW_REGISTER(ParticleSystem) {
  t.Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("looping", &ParticleSystem::looping)
      .Field("duration", &ParticleSystem::duration)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("speedMin", &ParticleSystem::speedMin)
      .Field("speedMax", &ParticleSystem::speedMax)
      .Field("direction", &ParticleSystem::direction)
      .Field("spread", &ParticleSystem::spread)
      .Field("emitRadius", &ParticleSystem::emitRadius)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("worldSpace", &ParticleSystem::worldSpace)
      .Field("sprite", &ParticleSystem::sprite)
      .State("isPlaying", &ParticleSystem::playing_)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop)
      .Method("Clear", &ParticleSystem::Clear);
}

float ParticleSystem::Next01() {
  // xorshift64*: small, fast and the same everywhere.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The top 24 bits over 2^24 fit a float exactly, so the result stays below 1.
  return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::Awake() {
  // The low bit is forced on because xorshift never leaves a state of zero.
  rng_ = (static_cast<uint64_t>(Random::NextBits()) << 32 | Random::NextBits()) | 1u;
}

void ParticleSystem::Start() {
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  elapsed_ = 0;
  emitDebt_ = 0;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  Vec3 origin = worldSpace ? transform->Position() : Vec3::Zero();
  // Particles over the cap are dropped, not owed to a later frame.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    // `spread` is the whole angle: direction 90 with spread 30 gives 75 to 105 degrees.
    float a = (direction + (Next01() - 0.5f) * spread) * Mathf::Deg2Rad;
    float speed = speedMin + (speedMax - speedMin) * Next01();
    p.velocity = {std::cos(a) * speed, std::sin(a) * speed};
    p.position = origin;
    if (emitRadius > 0) {
      // The square root spreads points evenly over the disc; without it they would crowd the
      // centre.
      float r = emitRadius * std::sqrt(Next01()), b = Next01() * 2 * Mathf::PI;
      p.position += Vec3{std::cos(b) * r, std::sin(b) * r, 0};
    }
    // The floor keeps Draw's age / life from dividing by zero.
    p.life = std::max(lifetime, 0.001f);
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime;
  size_t kept = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.life) continue;
    p.velocity += gravity * dt;
    p.position += Vec3(p.velocity * dt);
    // Survivors slide down in place, in order; `kept` never passes the particle being read.
    particles_[kept++] = p;
  }
  particles_.resize(kept);
  if (!playing_) return;
  elapsed_ += dt;
  emitDebt_ += emissionRate * dt;
  // Whole particles are emitted and the fraction carried: at 10 a second and 0.016 s frames, the
  // seventh reaches 1.12, emits one and keeps 0.12.
  int n = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(n);
  Emit(n);
  if (!looping && elapsed_ >= duration) playing_ = false;
}

void ParticleSystem::Draw(RenderContext& context) {
  if (particles_.empty()) return;
  Vec3 offset = worldSpace ? Vec3::Zero() : transform->RenderPosition();
  const Sprite* s = sprite.Get();
  const Texture* dot = s ? nullptr : SoftDot().GetTexture();
  for (const Particle& p : particles_) {
    float t = p.age / p.life;
    Color c = Color::Lerp(startColor, endColor, t);
    float size = Mathf::LerpUnclamped(startSize, endSize, t);
    if (c.a <= 0 || size <= 0) continue;
    Vec3 at = p.position + offset;
    if (s) {
      float m[12] = {1, 0, 0, at.x, 0, 1, 0, at.y, 0, 0, 1, at.z};
      // Scales by width: size 0.5 with a sprite 2 wide passes 0.25.
      float w = std::max(s->Size().x, 1e-6f);
      context.DrawSprite(*s, m, c, false, false, size / w);
    } else if (dot) {
      context.DrawBillboard(*dot, {}, at, size, c);
    }
  }
}

}  // namespace vw
