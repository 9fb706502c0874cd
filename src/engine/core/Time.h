#pragma once
#include <cstdint>

namespace vw {

// Frame time, read everywhere. Inside FixedUpdate, deltaTime reads the physics step.
struct Time {
  static inline float deltaTime = 0;
  static inline float unscaledDeltaTime = 0;
  static inline float fixedDeltaTime = 0.02f;
  static inline float timeScale = 1;
  static inline double time = 0;          // scaled seconds since start
  static inline double unscaledTime = 0;  // real seconds since start
  static inline double fixedTime = 0;
  static inline int64_t frameCount = 0;  // the frame being run, counted from 1
  static inline float maximumDeltaTime = 0.3333f;
  static inline bool inFixedStep = false;
  static void Reset();
};

// One seeded generator, so a run with a given seed and input repeats exactly.
class Random {
 public:
  static void InitState(uint64_t seed);
  // Whole numbers in [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  // Floats in [min, maxInclusive].
  static float Range(float min, float maxInclusive);
  static float Value() { return Range(0.0f, 1.0f); }
  static uint32_t NextBits();
};

}  // namespace vw
