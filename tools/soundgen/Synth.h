#pragma once

#include <cstdint>
#include <vector>

// Small synthesis toolkit for the sound generator. Everything is deterministic: noise comes from our
// own seeded generator, never from the C library or the clock.
namespace vw::soundgen {

inline constexpr double kPi = 3.14159265358979323846;

// splitmix64: tiny, fast and identical on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  double Uniform();  // [0, 1)
  double Bipolar() { return Uniform() * 2.0 - 1.0; }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

 private:
  std::uint64_t state_;
};

enum class Wave { Sine, Triangle, Saw, Square, Noise };

// One sample of a bandlimited periodic wave; phase in cycles [0, 1), dt = frequency / rate.
double Oscillate(Wave wave, double phase, double dt, double pulseWidth);

struct Adsr {
  double attack = 0.005;
  double decay = 0.0;
  double sustain = 1.0;
  double release = 0.05;
  // Level at time t after the note starts, for a note held for `held` seconds.
  double Level(double t, double held) const;
  double Length(double held) const { return held + release; }
};

// One-pole low or high pass: gentle, cannot ring, so it never clicks.
class OnePole {
 public:
  void Set(double cutoffHz, double rate, bool highPass);
  double Process(double x);

 private:
  double a_ = 1.0;
  bool highPass_ = false;
  double low_ = 0.0;
};

// Biquad (band pass with unit peak gain, or a resonant low pass).
class Biquad {
 public:
  void SetBandPass(double centreHz, double q, double rate);
  void SetLowPass(double cutoffHz, double q, double rate);
  double Process(double x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A compact comb/all-pass room; linear and decaying, so a loop can fold its tail onto its head.
class Reverb {
 public:
  Reverb(double rate, double size, double damp);
  double Process(double x);
  // Time for the room to fall by 60 dB; a loop renders at least this much past its end.
  double DecaySeconds() const;

 private:
  struct Comb {
    std::vector<double> line;
    std::size_t pos = 0;
    double store = 0;
  };
  struct AllPass {
    std::vector<double> line;
    std::size_t pos = 0;
  };
  std::vector<Comb> combs_;
  std::vector<AllPass> allPasses_;
  double rate_;
  double feedback_;
  double damp_;
};

// Feedback echo with a darkening repeat.
class Echo {
 public:
  Echo(double rate, double delaySeconds, double feedback, double damp);
  double Process(double x);
  double DecaySeconds() const;

 private:
  std::vector<double> line_;
  std::size_t pos_ = 0;
  double rate_;
  double feedback_;
  double damp_;
  double low_ = 0;
};

}  // namespace vw::soundgen
