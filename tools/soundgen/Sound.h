#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Synth.h"

// A sound description (one JSON file) and its rendering; README.md documents the format.
namespace vw::soundgen {

struct NoteEvent {
  double at = 0;    // seconds from the clip start
  double held = 0;  // seconds the note is held before its release
  double hz = 0;    // 0 for unpitched noise
  double vel = 1;
};

struct FilterSpec {
  enum class Type { LowPass, HighPass, BandPass, ResonantLowPass };
  Type type = Type::LowPass;
  double cutoff = 1000;
  double q = 0.707;
  double to = 0;        // > 0: exponential sweep of the cutoff to this over the clip
  double lfoRate = 0;   // cutoff wobble, in Hz
  double lfoDepth = 0;  // in octaves
};

struct LayerSpec {
  Wave wave = Wave::Sine;
  double pulseWidth = 0.5;
  double gain = 1;
  Adsr env;
  double glideSemitones = 0;
  double glideTime = 0;
  int voices = 1;
  double detuneCents = 0;
  double vibratoRate = 0;
  double vibratoCents = 0;
  double drive = 0;
  double tremoloRate = 0;
  double tremoloDepth = 0;
  std::vector<std::pair<double, double>> partials{{1.0, 1.0}};  // frequency ratio, gain
  bool hold = false;  // one note over the whole clip (drone or noise bed)
  std::vector<NoteEvent> notes;
  std::vector<FilterSpec> filters;
};

struct SoundSpec {
  std::string name;
  int rate = 22050;
  double length = 1;  // clip length; for a loop, exactly one period
  bool loop = false;
  double tail = -1;  // loops: seconds rendered past the end and folded onto the head (< 0: automatic)
  std::uint64_t seed = 1;
  double peak = 0.8;
  double volume = 1;  // suggested playback volume, passed through to the manifest
  std::vector<LayerSpec> layers;
  double reverbMix = 0, reverbSize = 0.5, reverbDamp = 0.4;
  double echoMix = 0, echoDelay = 0.3, echoFeedback = 0.3, echoDamp = 0.3;

  std::size_t LengthSamples() const;
};

// Throws std::runtime_error with a readable message on a malformed description.
SoundSpec ParseSound(const nlohmann::json& desc, const std::string& fallbackName);

// Mono samples in [-1, 1]; a loop's last sample leads straight into its first.
std::vector<float> RenderSound(const SoundSpec& spec);

double NoteToHz(const std::string& note);

}  // namespace vw::soundgen
