/*
 * Turns a JSON sound description into timed note events per layer, then renders those events to
 * normalised float samples. ParseSound resolves scales, repeats and random scatter, so RenderSound
 * works with plain times, frequencies and velocities. Each layer's notes are summed into a buffer
 * that goes through drive, filters and tremolo before it joins the mix; echo and reverb then run
 * over the whole mix. Loops are rendered past their end and folded back, which is why periodic
 * rates are snapped to the loop length. Parsing and rendering each seed their own generator, and
 * the order of draws affects the result.
 */
#include "Sound.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

namespace vw::soundgen {

using nlohmann::json;

namespace {

// Being noreturn, it can end a function that returns a value, as in PitchHz and ParseWave, without
// a dummy return. NoteToHz also relies on the type: a runtime_error passes through its logic_error
// handler.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what);
}

// Semitone offsets above the root, ascending within one octave. The map is static and const
// because ScaleRef keeps pointers into it.
const std::map<std::string, std::vector<int>>& Scales() {
  static const std::map<std::string, std::vector<int>> scales = {
      {"major", {0, 2, 4, 5, 7, 9, 11}},          {"minor", {0, 2, 3, 5, 7, 8, 10}},
      {"dorian", {0, 2, 3, 5, 7, 9, 10}},         {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
      {"lydian", {0, 2, 4, 6, 7, 9, 11}},         {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
      {"harmonic_minor", {0, 2, 3, 5, 7, 8, 11}}, {"pentatonic", {0, 2, 4, 7, 9}},
      {"pentatonic_minor", {0, 3, 5, 7, 10}},     {"chromatic", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  return scales;
}

// A missing key gives the fallback, while a key of the wrong type is an error, so a quoted number
// is reported instead of being silently replaced.
double Num(const json& j, const char* key, double fallback) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) Fail(std::string("'") + key + "' must be a number");
  return j[key].get<double>();
}

// A pitch is a note name ("A3", "C#4", "Bb2") or a frequency in Hz.
double PitchHz(const json& p) {
  if (p.is_number()) return p.get<double>();
  if (p.is_string()) return NoteToHz(p.get<std::string>());
  Fail("a pitch must be a note name or a frequency");
}

Wave ParseWave(const std::string& w) {
  if (w == "sine") return Wave::Sine;
  if (w == "triangle") return Wave::Triangle;
  if (w == "saw") return Wave::Saw;
  if (w == "square") return Wave::Square;
  if (w == "noise") return Wave::Noise;
  Fail("unknown wave '" + w + "'");
}

FilterSpec ParseFilter(const json& j) {
  FilterSpec f;
  const std::string type = j.value("type", "lowpass");
  if (type == "lowpass") {
    f.type = FilterSpec::Type::LowPass;
  } else if (type == "highpass") {
    f.type = FilterSpec::Type::HighPass;
  } else if (type == "bandpass") {
    f.type = FilterSpec::Type::BandPass;
    // Set before q is read below, so it acts as this type's default and an explicit "q" still
    // wins.
    f.q = 2;
  } else if (type == "resonant") {
    f.type = FilterSpec::Type::ResonantLowPass;
    f.q = 2;
  } else {
    Fail("unknown filter type '" + type + "'");
  }
  f.cutoff = Num(j, "cutoff", f.cutoff);
  f.q = Num(j, "q", f.q);
  // Zero means no sweep; ApplyFilter only moves the cutoff when this is positive.
  f.to = Num(j, "to", 0);
  if (j.contains("lfo")) {
    f.lfoRate = Num(j["lfo"], "rate", 0);
    f.lfoDepth = Num(j["lfo"], "depth", 0);
  }
  // ApplyFilter divides by the cutoff to work out a sweep, so zero cannot be let through.
  if (f.cutoff <= 0) Fail("a filter cutoff must be positive");
  return f;
}

// A root frequency plus a scale. steps must be set, as ParseScale does, before Degree is called.
struct ScaleRef {
  double rootHz = 220;
  const std::vector<int>* steps = nullptr;
  // Maps a scale degree to Hz; degrees outside the scale carry on into the neighbouring octaves.
  // In minor on 220 Hz, degree 7 is octave 1, index 0, so 440 Hz. Degree -1 is octave -1, index 6,
  // which is 10 - 12 = -2 semitones, about 196 Hz.
  double Degree(int d) const {
    const int n = static_cast<int>(steps->size());
    // Integer division truncates toward zero, so negative degrees need their own rounding down.
    // With seven steps, -7 gives -1 and -8 gives -2, which keeps idx within 0 to 6.
    const int octave = (d >= 0) ? d / n : -((-d + n - 1) / n);
    const int idx = d - octave * n;
    return rootHz * std::pow(2.0, ((*steps)[static_cast<std::size_t>(idx)] + 12.0 * octave) / 12.0);
  }
};

ScaleRef ParseScale(const json& j) {
  ScaleRef s;
  s.rootHz = j.contains("root") ? PitchHz(j["root"]) : 220.0;
  const std::string name = j.value("scale", "minor");
  auto it = Scales().find(name);
  if (it == Scales().end()) Fail("unknown scale '" + name + "'");
  s.steps = &it->second;
  // "octave" shifts the root after it has been resolved, so it works for note names and
  // frequencies alike: -1 halves the root.
  s.rootHz *= std::pow(2.0, Num(j, "octave", 0));
  return s;
}

// Reads a value that is either one number for all events or a list used in rotation, with i as the
// running event index. An empty list is refused, which also keeps the modulo from dividing by
// zero.
double Cycled(const json& j, const char* key, std::size_t i, double fallback) {
  if (!j.contains(key)) return fallback;
  const json& v = j[key];
  if (v.is_number()) return v.get<double>();
  if (v.is_array() && !v.empty()) return v[i % v.size()].get<double>();
  Fail(std::string("'") + key + "' must be a number or a list of numbers");
}

// How often a pattern of `period` seconds repeats: "fill" fits as many as the clip holds. In a loop
// the pattern must divide the loop exactly, or the rhythm would stumble at the seam.
int Repeats(const json& j, double period, double length, bool loop) {
  const double fits = length / period;
  // Without a "repeat" key a loop fills itself and a one-shot plays the pattern once.
  const bool fill = !j.contains("repeat") ? loop : j["repeat"].is_string() && j["repeat"] == "fill";
  if (fill) {
    // The tolerance absorbs rounding in the division. A 2 s pattern in an 8 s loop fits 4 times
    // and passes; a 3 s pattern fits 2.67 times and is refused.
    if (loop && std::abs(fits - std::round(fits)) > 1e-6)
      Fail("a pattern of " + std::to_string(period) + " s does not divide the loop length");
    // The small addition saves a count that lands just under a whole number: 0.7 / 0.1 comes out
    // slightly below 7 and would otherwise floor to 6. A one-shot shorter than its pattern still
    // gets one pass.
    return std::max(1, static_cast<int>(std::floor(fits + 1e-6)));
  }
  if (!j.contains("repeat")) return 1;
  if (j["repeat"].is_number_integer() && j["repeat"].get<int>() >= 1) return j["repeat"].get<int>();
  Fail("'repeat' must be \"fill\" or a positive whole number");
}

// A step sequence on a scale: each entry is a degree, a list of degrees (a chord) or null (a rest).
void ParseSequence(const json& j, double length, bool loop, std::vector<NoteEvent>& out) {
  const ScaleRef scale = ParseScale(j);
  const double step = Num(j, "step", 0.5);
  // By default a note is held for nine tenths of its step.
  const double held = Num(j, "len", step * 0.9);
  const double start = Num(j, "start", 0);
  // This has to precede Repeats, which divides by the period built from step.
  if (step <= 0) Fail("a sequence step must be positive");
  if (!j.contains("degrees") || !j["degrees"].is_array() || j["degrees"].empty())
    Fail("a sequence needs a non-empty 'degrees' list");
  const json& degrees = j["degrees"];
  const double period = step * static_cast<double>(degrees.size());
  // In a loop, "start" only shifts the pattern, since what runs past the end is folded onto the
  // head. In a one-shot it uses up room, so fewer passes may fit.
  const int repeats = Repeats(j, period, loop ? length : length - start, loop);
  std::size_t count = 0;
  for (int r = 0; r < repeats; ++r) {
    // count advances over rests and across repeats, so velocities follow the step position. With
    // four degrees and three velocities, the second pass begins at count 4 and takes velocity 4 %
    // 3 = 1, which moves the accents on each pass.
    for (std::size_t i = 0; i < degrees.size(); ++i, ++count) {
      const json& d = degrees[i];
      if (d.is_null()) continue;
      // Computed from the indices instead of by adding up steps, so rounding errors do not pile up
      // over a long sequence.
      const double at = start + r * period + static_cast<double>(i) * step;
      const double vel = Cycled(j, "vel", count, 1.0);
      const json chord = d.is_array() ? d : json::array({d});
      for (const json& deg : chord) {
        if (!deg.is_number_integer()) Fail("sequence degrees must be whole numbers");
        out.push_back({at, held, scale.Degree(deg.get<int>()), vel});
      }
    }
  }
}

// Reads explicit notes. j is the "notes" list, while layer supplies the optional "every" and
// "repeat". The list is gathered once and then copied with each pass moved on by "every" seconds.
void ParseNotes(const json& j, const json& layer, double length, bool loop, std::vector<NoteEvent>& out) {
  std::vector<NoteEvent> once;
  for (const json& n : j) {
    if (!n.is_array() || n.size() < 3) Fail("a note is [at, held, pitch] or [at, held, pitch, velocity]");
    NoteEvent e;
    e.at = n[0].get<double>();
    e.held = n[1].get<double>();
    // A null pitch becomes 0 Hz. That suits noise layers, which RenderNote renders without looking
    // at the frequency.
    e.hz = n[2].is_null() ? 0.0 : PitchHz(n[2]);
    e.vel = n.size() > 3 ? n[3].get<double>() : 1.0;
    once.push_back(e);
  }
  const double every = Num(layer, "every", 0);
  // Without a positive "every" there is no period to divide by, so the notes are played once and
  // "repeat" is not consulted.
  const int repeats = every > 0 ? Repeats(layer, every, length, loop) : 1;
  for (int r = 0; r < repeats; ++r)
    for (NoteEvent e : once) {
      e.at += r * every;
      out.push_back(e);
    }
}

// Random events: drops, chirps, gusts. Drawn from the sound's own seed, so always the same.
void ParseScatter(const json& j, double length, Rng& rng, std::vector<NoteEvent>& out) {
  const int count = j.value("count", 8);
  const double from = Num(j, "from", 0);
  const double to = Num(j, "to", length);
  const json heldRange = j.value("len", json::array({0.05, 0.2}));
  const json velRange = j.value("vel", json::array({0.5, 1.0}));
  const bool onScale = j.contains("degrees");
  if (onScale && (!j["degrees"].is_array() || j["degrees"].empty()))
    Fail("scatter 'degrees' must be a non-empty list");
  ScaleRef scale;
  if (onScale) scale = ParseScale(j);
  double lo = 0, hi = 0;
  if (!onScale && j.contains("pitch")) {
    // Pitches are drawn on a logarithmic scale so that each octave is equally likely: between 100
    // and 400 Hz, half of them fall below 200 Hz.
    lo = std::log(PitchHz(j["pitch"].at(0)));
    hi = std::log(PitchHz(j["pitch"].at(1)));
  }
  for (int i = 0; i < count; ++i) {
    NoteEvent e;
    e.at = rng.Range(from, to);
    e.held = rng.Range(heldRange.at(0).get<double>(), heldRange.at(1).get<double>());
    e.vel = rng.Range(velRange.at(0).get<double>(), velRange.at(1).get<double>());
    if (onScale) {
      const json& d = j["degrees"];
      e.hz = scale.Degree(d[static_cast<std::size_t>(rng.Next() % d.size())].get<int>());
    } else if (j.contains("pitch")) {
      e.hz = std::exp(rng.Range(lo, hi));
    }
    out.push_back(e);
  }
}

// Builds one layer, with its notes already expanded into events. length is the clip length rounded
// to whole samples, and rng is advanced only by scatter layers.
LayerSpec ParseLayer(const json& j, double length, bool loop, Rng& rng) {
  LayerSpec l;
  l.wave = ParseWave(j.value("wave", "sine"));
  l.pulseWidth = std::clamp(Num(j, "pulse", 0.5), 0.05, 0.95);
  l.gain = Num(j, "gain", 1);
  // The envelope must be read before "hold" below, which subtracts the release from the clip
  // length.
  if (j.contains("env")) {
    const json& e = j["env"];
    // Attack and release are kept to at least a millisecond, so neither can be zero or negative.
    l.env.attack = std::max(0.001, Num(e, "a", l.env.attack));
    l.env.decay = Num(e, "d", l.env.decay);
    l.env.sustain = Num(e, "s", l.env.sustain);
    l.env.release = std::max(0.001, Num(e, "r", l.env.release));
  }
  if (j.contains("glide")) {
    l.glideSemitones = Num(j["glide"], "semitones", 0);
    l.glideTime = Num(j["glide"], "time", 0.1);
  }
  l.voices = std::clamp(j.value("voices", 1), 1, 8);
  l.detuneCents = Num(j, "detune", 0);
  if (j.contains("vibrato")) {
    l.vibratoRate = Num(j["vibrato"], "rate", 5);
    l.vibratoCents = Num(j["vibrato"], "cents", 10);
  }
  l.drive = Num(j, "drive", 0);
  if (j.contains("tremolo")) {
    l.tremoloRate = Num(j["tremolo"], "rate", 0.1);
    l.tremoloDepth = std::clamp(Num(j["tremolo"], "depth", 0.5), 0.0, 1.0);
  }
  if (j.contains("filters"))
    for (const json& f : j["filters"]) l.filters.push_back(ParseFilter(f));
  if (j.contains("partials")) {
    // Listed partials replace the default ones instead of adding to them.
    l.partials.clear();
    for (const json& p : j["partials"]) {
      if (!p.is_array() || p.size() != 2) Fail("a partial is [frequency ratio, gain]");
      l.partials.push_back({p[0].get<double>(), p[1].get<double>()});
    }
  }

  int sources = 0;
  if (j.contains("hold")) {
    ++sources;
    l.hold = true;
    const json& h = j["hold"];
    // "hold": true asks for a drone without a pitch, stored as 0 Hz.
    const double hz = h.is_boolean() ? 0.0 : PitchHz(h);
    // A held note in a one-shot still fades out inside the clip.
    l.notes.push_back({0.0, loop ? length : std::max(0.0, length - l.env.release), hz, 1.0});
  }
  if (j.contains("notes")) {
    ++sources;
    ParseNotes(j["notes"], j, length, loop, l.notes);
  }
  if (j.contains("seq")) {
    ++sources;
    ParseSequence(j["seq"], length, loop, l.notes);
  }
  if (j.contains("scatter")) {
    ++sources;
    ParseScatter(j["scatter"], length, rng, l.notes);
  }
  // Counting the keys catches both a layer without notes and one that mixes two sources.
  if (sources != 1) Fail("a layer needs exactly one of 'hold', 'notes', 'seq' or 'scatter'");
  return l;
}

// In a loop every periodic modulation must complete whole cycles, or the seam would show.
double SnapToLoop(double hz, double period) {
  if (hz <= 0) return 0;
  return std::max(1.0, std::round(hz * period)) / period;
}

// Filters buf in place. The kind of filter is fixed for the whole run, so just one of the two
// filter objects is used and carries its state from sample to sample.
void ApplyFilter(const FilterSpec& f, double rate, double length, double period, bool loop,
                 std::vector<double>& buf) {
  OnePole onePole;
  Biquad biquad;
  const double lfoRate = loop ? SnapToLoop(f.lfoRate, period) : f.lfoRate;
  constexpr std::size_t kUpdate = 16;
  for (std::size_t i = 0; i < buf.size(); ++i) {
    // Coefficients are refreshed every 16 samples to spare the pow and sin calls. Index 0
    // qualifies, so the filter is set up before its first Process.
    if (i % kUpdate == 0) {
      const double t = static_cast<double>(i) / rate;
      double cutoff = f.cutoff;
      // The sweep is geometric: from 4000 to 1000 Hz it passes 2000 Hz halfway through. Past the
      // clip length, in a loop's tail, it stays at the target.
      if (f.to > 0) cutoff *= std::pow(f.to / f.cutoff, std::min(1.0, t / length));
      // lfoDepth is in octaves: 1 swings the cutoff between half and double.
      if (f.lfoDepth != 0) cutoff *= std::pow(2.0, f.lfoDepth * std::sin(2.0 * kPi * lfoRate * t));
      switch (f.type) {
        case FilterSpec::Type::LowPass:
          onePole.Set(cutoff, rate, false);
          break;
        case FilterSpec::Type::HighPass:
          onePole.Set(cutoff, rate, true);
          break;
        case FilterSpec::Type::BandPass:
          biquad.SetBandPass(cutoff, f.q, rate);
          break;
        case FilterSpec::Type::ResonantLowPass:
          biquad.SetLowPass(cutoff, f.q, rate);
          break;
      }
    }
    const bool pole = f.type == FilterSpec::Type::LowPass || f.type == FilterSpec::Type::HighPass;
    buf[i] = pole ? onePole.Process(buf[i]) : biquad.Process(buf[i]);
  }
}

// Adds one event to buf without clearing it, so overlapping notes sum. Events that start at a
// negative time or beyond the buffer are skipped, and those that run over its end are cut off.
void RenderNote(const LayerSpec& l, const NoteEvent& e, const SoundSpec& s, std::size_t loopSamples, Rng& rng,
                std::vector<double>& buf) {
  const double rate = s.rate;
  const double period = static_cast<double>(loopSamples) / rate;
  // A drone in a loop runs exactly one period with no envelope; its wave is snapped to fit it.
  const bool periodic = l.hold && s.loop;
  // Rejected before the conversion to an unsigned index, where a negative time would turn into a
  // huge number.
  if (e.at < 0 || e.held < 0) return;
  const auto first = static_cast<std::size_t>(std::llround(e.at * rate));
  if (first >= buf.size()) return;
  const std::size_t count =
      periodic ? loopSamples : static_cast<std::size_t>(l.env.Length(e.held) * rate) + 1;
  const std::size_t last = std::min(buf.size(), first + count);
  // Dividing by the square root keeps the loudness of detuned voices roughly level as their number
  // grows; four voices each play at half amplitude.
  const double amp = e.vel / std::sqrt(static_cast<double>(l.voices));
  const double vibRate = periodic ? SnapToLoop(l.vibratoRate, period) : l.vibratoRate;

  if (l.wave == Wave::Noise) {
    for (std::size_t i = first; i < last; ++i) {
      const double t = static_cast<double>(i - first) / rate;
      buf[i] += rng.Bipolar() * amp * (periodic ? 1.0 : l.env.Level(t, e.held));
    }
    return;
  }
  // One counter covers each pairing of partial and voice: v / voices picks the partial and v %
  // voices the voice.
  for (int v = 0; v < l.voices * static_cast<int>(l.partials.size()); ++v) {
    const auto& [ratio, partialGain] = l.partials[static_cast<std::size_t>(v / l.voices)];
    // Spreads the voices evenly over -1 to 1. Three voices get -1, 0 and 1, so a detune of 10
    // cents gives -10, 0 and +10. A single voice is kept out of the division by zero.
    const double spread = l.voices > 1 ? 2.0 * (v % l.voices) / (l.voices - 1) - 1.0 : 0.0;
    double hz = e.hz * ratio * std::pow(2.0, spread * l.detuneCents / 1200.0);
    if (periodic) hz = SnapToLoop(hz, period);
    if (hz >= rate * 0.5) continue;  // a partial above Nyquist would only fold back as noise
    // Vibrato is applied to the phase, so the frequency swing is divided by 2 pi times its rate.
    // For 440 Hz, 10 cents and 5 Hz, the swing is about 2.55 Hz and beta about 0.081 cycles.
    const double beta =
        vibRate > 0 ? hz * (std::pow(2.0, l.vibratoCents / 1200.0) - 1.0) / (2.0 * kPi * vibRate) : 0;
    // Unison voices start at scattered phases so they shimmer instead of cancelling.
    double phase = (l.voices > 1 || periodic) ? rng.Uniform() : 0.0;
    for (std::size_t i = first; i < last; ++i) {
      const double t = static_cast<double>(i - first) / rate;
      double f = hz;
      if (l.glideTime > 0 && !periodic)
        f *= std::pow(2.0, l.glideSemitones / 12.0 * std::min(1.0, t / l.glideTime));
      const double dt = f / rate;
      // The vibrato offset is added to a copy, so phase itself keeps the plain running sum. The
      // copy can go below zero, and subtracting its floor brings it back into 0 to 1.
      const double p = phase + beta * std::sin(2.0 * kPi * vibRate * t);
      const double x = Oscillate(l.wave, p - std::floor(p), dt, l.pulseWidth);
      buf[i] += x * amp * partialGain * (periodic ? 1.0 : l.env.Level(t, e.held));
      phase += dt;
      if (phase >= 1.0) phase -= std::floor(phase);
    }
  }
}

}  // namespace

// Reads a letter, any number of accidentals and an octave, with A4 at 440 Hz. "Bb2" is 11 - 1 = 10
// semitones in octave 2, so midi is 12 * 3 + 10 = 46, about 116.5 Hz.
double NoteToHz(const std::string& note) {
  static const int kPitchClass[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (note.size() < 2) Fail("bad note name '" + note + "'");
  // Clearing this bit turns lower-case ASCII letters into capitals, so "a3" and "A3" are the same
  // note.
  const char letter = static_cast<char>(note[0] & ~0x20);
  if (letter < 'A' || letter > 'G') Fail("bad note name '" + note + "'");
  int semis = kPitchClass[letter - 'A'];
  std::size_t i = 1;
  for (; i < note.size() && (note[i] == '#' || note[i] == 'b'); ++i) semis += note[i] == '#' ? 1 : -1;
  int octave = 0;
  try {
    std::size_t used = 0;
    octave = std::stoi(note.substr(i), &used);
    // Refuses trailing text such as "A3x", where stoi would stop at the digit and still succeed.
    if (i + used != note.size()) Fail("bad note name '" + note + "'");
  } catch (const std::logic_error&) {
    Fail("bad note name '" + note + "'");
  }
  const int midi = 12 * (octave + 1) + semis;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::size_t SoundSpec::LengthSamples() const {
  return static_cast<std::size_t>(std::llround(length * rate));
}

SoundSpec ParseSound(const json& j, const std::string& fallbackName) {
  if (!j.is_object()) Fail("a sound description is a JSON object");
  SoundSpec s;
  s.name = j.value("name", fallbackName);
  s.rate = j.value("rate", 22050);
  if (s.rate < 8000 || s.rate > 96000) Fail("'rate' must be between 8000 and 96000");
  s.length = Num(j, "length", 1);
  if (s.length <= 0 || s.length > 120) Fail("'length' must be in (0, 120] seconds");
  s.loop = j.value("loop", false);
  // The default of -1 makes RenderSound work out the tail of a loop itself. A given tail is capped
  // at a minute.
  s.tail = std::min(60.0, Num(j, "tail", -1));
  s.seed = j.value("seed", std::uint64_t{1});
  s.peak = std::clamp(Num(j, "peak", 0.8), 0.01, 1.0);
  s.volume = Num(j, "volume", 1);
  if (j.contains("reverb")) {
    s.reverbMix = Num(j["reverb"], "mix", 0.3);
    s.reverbSize = Num(j["reverb"], "size", 0.5);
    s.reverbDamp = Num(j["reverb"], "damp", 0.4);
  }
  if (j.contains("echo")) {
    s.echoMix = Num(j["echo"], "mix", 0.3);
    s.echoDelay = std::clamp(Num(j["echo"], "delay", 0.3), 0.005, 5.0);
    s.echoFeedback = Num(j["echo"], "feedback", 0.3);
    s.echoDamp = Num(j["echo"], "damp", 0.3);
  }
  if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
    Fail("a sound needs a non-empty 'layers' list");
  // Seeded differently from the generator in RenderSound, so the scatter draws do not repeat the
  // stream used for noise and phases.
  Rng rng(s.seed * 0x2545F4914F6CDD1Dull + 17);
  // The length is taken back from whole samples, so the layers are laid out against the same
  // period that rendering uses.
  const double period = static_cast<double>(s.LengthSamples()) / s.rate;
  for (const json& l : j["layers"]) s.layers.push_back(ParseLayer(l, period, s.loop, rng));
  return s;
}

std::vector<float> RenderSound(const SoundSpec& s) {
  const std::size_t loopSamples = s.LengthSamples();
  const double period = static_cast<double>(loopSamples) / s.rate;
  std::size_t total = loopSamples;
  std::optional<Reverb> reverb;
  std::optional<Echo> echo;
  if (s.reverbMix > 0) reverb.emplace(s.rate, s.reverbSize, s.reverbDamp);
  if (s.echoMix > 0) echo.emplace(s.rate, s.echoDelay, s.echoFeedback, s.echoDamp);
  if (s.loop) {
    // Render past the end until every note, echo and room has died away, then fold that tail onto
    // the head: the result is exactly what an endlessly repeating loop sounds like.
    double tail = s.tail;
    if (tail < 0) {
      double overhang = 0;
      // Finds how far the latest note rings past the loop point. A note at 3.8 s whose envelope
      // lasts 0.7 s overhangs a 4 s loop by 0.5 s. Drones are left out because they fill exactly
      // one period.
      for (const LayerSpec& l : s.layers)
        for (const NoteEvent& e : l.notes)
          if (!(l.hold)) overhang = std::max(overhang, e.at + l.env.Length(e.held) - period);
      tail = overhang + 0.5 + (echo ? echo->DecaySeconds() : 0.0) + (reverb ? reverb->DecaySeconds() : 0.0);
    }
    total += static_cast<std::size_t>(std::max(0.0, tail) * s.rate);
  }

  std::vector<double> mix(total, 0.0);
  std::vector<double> layerBuf(total);
  // All layers share this generator, so adding or reordering notes can change the noise and phases
  // of those rendered later.
  Rng rng(s.seed);
  for (const LayerSpec& l : s.layers) {
    std::fill(layerBuf.begin(), layerBuf.end(), 0.0);
    for (const NoteEvent& e : l.notes) RenderNote(l, e, s, loopSamples, rng, layerBuf);
    if (l.drive > 0) {
      // Dividing by tanh(drive) keeps full scale at full scale: with drive 2 an input of 1 stays
      // 1, while 0.5 rises to about 0.79.
      const double norm = std::tanh(l.drive);
      for (double& x : layerBuf) x = std::tanh(l.drive * x) / norm;
    }
    for (const FilterSpec& f : l.filters) ApplyFilter(f, s.rate, period, period, s.loop, layerBuf);
    const double tremRate = s.loop ? SnapToLoop(l.tremoloRate, period) : l.tremoloRate;
    for (std::size_t i = 0; i < total; ++i) {
      double g = l.gain;
      if (l.tremoloDepth > 0) {
        const double t = static_cast<double>(i) / s.rate;
        // The gain starts at 1 and dips to 1 - depth halfway through each cycle, so tremolo only
        // ever lowers the level.
        g *= 1.0 - l.tremoloDepth * (0.5 - 0.5 * std::cos(2.0 * kPi * tremRate * t));
      }
      mix[i] += layerBuf[i] * g;
    }
  }
  // Echo runs before reverb, so the repeats are reverberated as well. Both take the samples
  // strictly in order.
  if (echo)
    for (double& x : mix) x += s.echoMix * echo->Process(x);
  if (reverb)
    for (double& x : mix) x += s.reverbMix * reverb->Process(x);

  // Whatever is left at the very end of the render fades to nothing rather than stopping short.
  const std::size_t fade = std::min<std::size_t>(total - (s.loop ? loopSamples : 0),
                                                 static_cast<std::size_t>(s.rate * (s.loop ? 0.25 : 0.01)));
  for (std::size_t k = 0; k < fade; ++k)
    mix[total - 1 - k] *= static_cast<double>(k) / static_cast<double>(fade);
  if (s.loop) {
    // The modulo lets a tail longer than the loop wrap several times: in a 2 s loop, sound at 5 s
    // lands at 1 s.
    for (std::size_t i = loopSamples; i < total; ++i) mix[i % loopSamples] += mix[i];
    mix.resize(loopSamples);
  }

  // The peak is measured after folding, which can raise the level. Silence gets a scale of 0
  // instead of a division by zero.
  double peak = 0;
  for (double x : mix) peak = std::max(peak, std::abs(x));
  const double scale = peak > 0 ? s.peak / peak : 0.0;
  std::vector<float> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<float>(mix[i] * scale);
  return out;
}

}  // namespace vw::soundgen
