/*
 * Puts the frame clock back to its starting values and drives one shared random generator, whose
 * results depend on the order of draws as well as on the seed.
 */
#include "engine/core/Time.h"

namespace vw {

void Time::Reset() {
  deltaTime = 0;
  unscaledDeltaTime = 0;
  fixedDeltaTime = 0.02f;
  timeScale = 1;
  time = 0;
  unscaledTime = 0;
  fixedTime = 0;
  frameCount = 0;
  inFixedStep = false;
}

namespace {
// xoshiro128** with a splitmix64 seed: small, fast and the same on every platform.
struct Generator {
  uint32_t s[4];
  void Seed(uint64_t seed) {
    for (int i = 0; i < 4; i += 2) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      z ^= z >> 31;
      s[i] = static_cast<uint32_t>(z);
      s[i + 1] = static_cast<uint32_t>(z >> 32);
    }
  }
  static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  uint32_t Next() {
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
  }
};
Generator& Gen() {
  // Seeded with 0 on first use, so a run that never calls InitState repeats too.
  static Generator g = [] {
    Generator x{};
    x.Seed(0);
    return x;
  }();
  return g;
}
}  // namespace

void Random::InitState(uint64_t seed) {
  Gen().Seed(seed);
}
uint32_t Random::NextBits() {
  return Gen().Next();
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened before subtracting, as the span between two ints can overflow an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // The high half of the product is below span: a draw of 0x80000000 with span 10 gives 5.
  uint64_t r = (static_cast<uint64_t>(Gen().Next()) * span) >> 32;
  return static_cast<int>(min + static_cast<int64_t>(r));
}

float Random::Range(float min, float maxInclusive) {
  // 24 bits fit a float exactly.
  float u = static_cast<float>(Gen().Next() >> 8) / 16777215.0f;  // [0, 1] inclusive
  return min + (maxInclusive - min) * u;
}

}  // namespace vw
