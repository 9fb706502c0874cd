/*
 * Builds sound one sample at a time from a seeded random generator, a stateless oscillator and
 * envelope, and filters and delay effects that keep history between calls. The caller tracks phase
 * and note time and passes them in; the filters, reverb and echo turn one input sample into one
 * output. Each signal therefore needs its own filter and effect objects, fed in order. Reverb and
 * echo return delayed sound alone, so mixing in the dry signal is up to the caller.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace vw::soundgen {

std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Rng::Uniform() {
  // Dropping 11 bits leaves 53, which a double holds exactly; scaling by 2^-53 keeps the result
  // below 1.
  return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

// Polynomial correction around a wave's jump; removes most of the aliasing of naive saw/square.
double PolyBlep(double t, double dt) {
  // With dt zero there is no step to smooth, and the divisions below would fail.
  if (dt <= 0.0) return 0.0;
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Wrap01(double x) {
  return x - std::floor(x);
}

}  // namespace

double Oscillate(Wave wave, double phase, double dt, double pulseWidth) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(2.0 * kPi * phase);
    case Wave::Triangle:
      return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Wave::Saw:
      // The jump is smoothed over one sample on each side: at phase 0 the raw -1 minus a
      // correction of -1 gives 0, and just before 1 the raw value near 1 also falls to 0.
      return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
    case Wave::Square: {
      double v = phase < pulseWidth ? 1.0 : -1.0;
      v += PolyBlep(phase, dt);
      // The falling edge sits at pulseWidth, so the phase is shifted to put that edge at 0 and
      // wrapped back into range.
      v -= PolyBlep(Wrap01(phase - pulseWidth), dt);
      return v;
    }
    case Wave::Noise:
      return 0.0;  // noise is drawn by the caller, which owns the generator
  }
  return 0.0;
}

double Adsr::Level(double t, double held) const {
  if (t < 0.0) return 0.0;
  auto gated = [&](double u) {
    if (u < attack) return attack > 0.0 ? u / attack : 1.0;
    u -= attack;
    if (u < decay) {
      const double k = 1.0 - u / decay;
      return sustain + (1.0 - sustain) * k * k;
    }
    return sustain;
  };
  if (t < held) return gated(t);
  // Release starts from the level actually reached, so a short note does not jump. With attack 0.1
  // and held 0.05 it starts at 0.5, and halfway through the release it is 0.5 * 0.25 = 0.125.
  const double start = gated(held);
  if (release <= 0.0) return 0.0;
  const double k = 1.0 - (t - held) / release;
  return k <= 0.0 ? 0.0 : start * k * k;
}

void OnePole::Set(double cutoffHz, double rate, bool highPass) {
  highPass_ = highPass;
  const double c = std::clamp(cutoffHz, 1.0, rate * 0.49);
  a_ = 1.0 - std::exp(-2.0 * kPi * c / rate);
}

double OnePole::Process(double x) {
  low_ += a_ * (x - low_);
  return highPass_ ? x - low_ : low_;
}

void Biquad::SetBandPass(double centreHz, double q, double rate) {
  // The clamp keeps the centre under half the sample rate. Only coefficients change here, so a
  // cutoff can move mid-signal without losing the filter's history.
  const double w = 2.0 * kPi * std::clamp(centreHz, 1.0, rate * 0.49) / rate;
  const double alpha = std::sin(w) / (2.0 * std::max(q, 0.1));
  const double a0 = 1.0 + alpha;
  b0_ = alpha / a0;
  b1_ = 0.0;
  b2_ = -alpha / a0;
  a1_ = -2.0 * std::cos(w) / a0;
  a2_ = (1.0 - alpha) / a0;
}

void Biquad::SetLowPass(double cutoffHz, double q, double rate) {
  const double w = 2.0 * kPi * std::clamp(cutoffHz, 1.0, rate * 0.49) / rate;
  const double alpha = std::sin(w) / (2.0 * std::max(q, 0.1));
  const double cw = std::cos(w);
  const double a0 = 1.0 + alpha;
  b0_ = (1.0 - cw) * 0.5 / a0;
  b1_ = (1.0 - cw) / a0;
  b2_ = b0_;
  a1_ = -2.0 * cw / a0;
  a2_ = (1.0 - alpha) / a0;
}

double Biquad::Process(double x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

Reverb::Reverb(double rate, double size, double damp)
    : rate_(rate), feedback_(0.7 + 0.25 * std::clamp(size, 0.0, 1.0)), damp_(std::clamp(damp, 0.0, 0.95)) {
  // Mutually prime delays (in samples at 44.1 kHz) keep the echoes from lining up into a buzz.
  static constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491};
  static constexpr int kAllPasses[] = {556, 441, 341};
  // Size stretches the comb delays from 0.6 to 1.4 times; at rate 22050 and size 0.5, 1116 becomes
  // 558 samples.
  const double scale = rate / 44100.0 * (0.6 + 0.8 * std::clamp(size, 0.0, 1.0));
  for (int d : kCombs) {
    Comb c;
    c.line.assign(std::max<std::size_t>(1, static_cast<std::size_t>(d * scale)), 0.0);
    combs_.push_back(std::move(c));
  }
  for (int d : kAllPasses) {
    AllPass a;
    a.line.assign(std::max<std::size_t>(1, static_cast<std::size_t>(d * rate / 44100.0)), 0.0);
    allPasses_.push_back(std::move(a));
  }
}

double Reverb::Process(double x) {
  double out = 0.0;
  for (Comb& c : combs_) {
    const double y = c.line[c.pos];
    c.store = y * (1.0 - damp_) + c.store * damp_;
    // The slot is read before it is overwritten, so the delay equals the full line length.
    c.line[c.pos] = x + c.store * feedback_;
    c.pos = (c.pos + 1) % c.line.size();
    out += y;
  }
  out /= static_cast<double>(combs_.size());
  for (AllPass& a : allPasses_) {
    const double b = a.line[a.pos];
    a.line[a.pos] = out + b * 0.5;
    a.pos = (a.pos + 1) % a.line.size();
    out = b - out;
  }
  return out;
}

Echo::Echo(double rate, double delaySeconds, double feedback, double damp)
    : line_(std::max<std::size_t>(1, static_cast<std::size_t>(delaySeconds * rate)), 0.0),
      rate_(rate),
      feedback_(std::clamp(feedback, 0.0, 0.95)),
      damp_(std::clamp(damp, 0.0, 0.95)) {}

double Reverb::DecaySeconds() const {
  std::size_t longest = 0;
  for (const Comb& c : combs_) longest = std::max(longest, c.line.size());
  // Counts the passes needed to fall to 1/1000 in the longest comb. The constructor keeps feedback
  // between 0.7 and 0.95, so the logarithm is never zero.
  return static_cast<double>(longest) / rate_ * std::log(1000.0) / -std::log(feedback_);
}

double Echo::DecaySeconds() const {
  const double delay = static_cast<double>(line_.size()) / rate_;
  // Near-zero feedback leaves one audible repeat, and returning here also avoids log(0).
  if (feedback_ <= 0.001) return delay;
  return std::min(30.0, delay * (1.0 + std::log(1000.0) / -std::log(feedback_)));
}

double Echo::Process(double x) {
  const double y = line_[pos_];
  low_ = y * (1.0 - damp_) + low_ * damp_;
  line_[pos_] = x + low_ * feedback_;
  pos_ = (pos_ + 1) % line_.size();
  return y;
}

}  // namespace vw::soundgen
