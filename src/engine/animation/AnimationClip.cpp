/*
 * Turns clip JSON into tracks of key times and values, and samples the numeric tracks during
 * playback. Parse walks the tracks; for each one, ParseTrack picks the target through
 * ParseProperty, gathers times and raw values, then checks the values against the kind of target
 * before storing them. Numeric keys end up flattened in one array, others stay as JSON. Helpers
 * report bad input by throwing through FileReader, and Parse turns that into an error text and a
 * null clip. LoadFile and the asset loader add file lookup and a default name on top.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationFileReader.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"

namespace vw {

using animation_detail::AnimationFileError;
using animation_detail::FileReader;

// Finds the first key later than t and steps back one. With times 0, 0.5 and 1, t = 0.5 gives key
// 1; where several keys share a time, the last of them wins. Times must be sorted.
size_t AnimationTrack::KeyAt(float t) const {
  auto it = std::upper_bound(times.begin(), times.end(), t);
  if (it == times.begin()) return 0;
  return static_cast<size_t>(it - times.begin()) - 1;
}

// Needs at least one key, a width above 0 and room for width floats in out.
void AnimationTrack::Sample(float t, float* out) const {
  size_t w = static_cast<size_t>(width);
  size_t i = KeyAt(t);
  const float* a = &numbers[i * w];
  // Holds the key's value for stepped tracks, after the last key and before the first one, so
  // nothing is extrapolated.
  if (stepped || i + 1 >= times.size() || t <= times[i]) {
    std::copy(a, a + w, out);
    return;
  }
  const float* b = &numbers[(i + 1) * w];
  float span = times[i + 1] - times[i];
  // Halfway between keys at 1 and 2 seconds f is 0.5, so values 10 and 20 give 15.
  float f = span > 0 ? (t - times[i]) / span : 1.0f;
  for (size_t k = 0; k < w; ++k) out[k] = a[k] + (b[k] - a[k]) * f;
}

namespace {

// Accepts lists of one to four numbers; longer or empty lists are not treated as interpolable.
bool IsNumberList(const Json& v) {
  if (!v.is_array() || v.empty() || v.size() > 4) return false;
  for (const Json& e : v)
    if (!e.is_number()) return false;
  return true;
}

// Sets what the track drives, but not its width, which depends on the keys. Either returns with
// the property set or throws.
void ParseProperty(const FileReader& r, const Json& tj, const std::string& where, AnimationTrack& track) {
  if (tj.contains("property")) {
    if (tj.contains("component") || tj.contains("field"))
      r.Fail(where, "give either \"property\" or \"component\" and \"field\", not both");
    std::string p = r.String(tj, "property", where, true);
    std::string base = p.substr(0, p.find('.'));
    std::string axis = p.find('.') == std::string::npos ? "" : p.substr(p.find('.') + 1);
    bool vector = base == "localPosition" || base == "localScale";
    if (vector && (axis.empty() || axis == "x" || axis == "y" || axis == "z")) {
      track.property =
          base == "localPosition" ? AnimatedProperty::LocalPosition : AnimatedProperty::LocalScale;
      // "localScale.y" gives axis 1 and a bare "localScale" gives -1, which ParseTrack replaces
      // with 0 once it knows how many axes the keys hold.
      track.firstAxis = axis.empty() ? -1 : axis[0] - 'x';  // -1: set from the key width below
      return;
    }
    if (p == "localRotation") {
      track.property = AnimatedProperty::LocalRotation;
      return;
    }
    if (p == "active") {
      track.property = AnimatedProperty::Active;
      return;
    }
    r.Fail(FileReader::Join(where, "property"),
           "unknown property \"" + p +
               "\" (known: localPosition, localPosition.x/.y/.z, localRotation, localScale, "
               "localScale.x/.y/.z, active; other values go through \"component\" and \"field\")");
  }
  std::string component = r.String(tj, "component", where, true);
  std::string field = r.String(tj, "field", where, true);
  track.type = TypeRegistry::Find(component);
  if (!track.type)
    r.Fail(FileReader::Join(where, "component"), "unknown component type \"" + component + "\"");
  // The enabled switch is handled before the field lookup and is allowed only on types derived
  // from Behaviour.
  if (field == "enabled") {
    if (!track.type->IsA(Behaviour::StaticType()))
      r.Fail(FileReader::Join(where, "field"), component + " has no enabled switch");
    track.property = AnimatedProperty::Enabled;
    return;
  }
  track.field = track.type->FindField(field);
  if (!track.field) r.Fail(FileReader::Join(where, "field"), component + " has no field \"" + field + "\"");
  track.property = AnimatedProperty::Field;
}

// Reads every key value into a throw-away component, exactly as a scene file would set the field,
// so a wrong value type is caught when the clip loads rather than while it plays.
void CheckFieldValues(const FileReader& r, const std::string& where, AnimationTrack& track,
                      const std::vector<Json>& raw) {
  if (!track.type->create) return;  // an abstract type matches its subclasses; nothing to try
  GameObject scratch("animation check");
  Component* c = scratch.AddComponent(*track.type);
  if (!c) return;
  std::string name = track.type->name + "." + track.field->name;
  for (size_t i = 0; i < raw.size(); ++i) {
    LoadContext ctx;
    ctx.file = r.File();
    try {
      track.field->read(*c, raw[i], ctx);
    } catch (const std::exception& e) {
      r.Fail(FileReader::Index(where, i), name + ": " + e.what());
    }
    // Reading a reference leaves a fixup to be resolved later, which is how references are
    // recognised here.
    if (!ctx.fixups.empty()) r.Fail(where, name + " is a reference; references cannot be animated");
  }
  // Probes for whole-number fields: one that refuses 0.5 gets its interpolated values rounded.
  // Stepped tracks need no probe, because they produce no values between keys.
  if (track.width == 1 && !track.stepped) {
    LoadContext ctx;
    try {
      track.field->read(*c, Json(0.5), ctx);
    } catch (const std::exception&) {
      track.integer = true;
    }
  }
}

// Fills the track in place and raises end to this track's last moment, so after all tracks it
// holds the latest one.
void ParseTrack(const FileReader& r, const Json& tj, const std::string& where, float frameRate,
                AnimationTrack& track, float& end) {
  r.RequireObject(tj, where, "a track {\"path\": ..., \"property\": ..., \"keys\": [...]}");
  r.AllowKeys(tj, where, {"path", "property", "component", "field", "keys", "frames", "interpolation"});
  track.path = r.String(tj, "path", where, false);
  ParseProperty(r, tj, where, track);

  std::string interpolation = r.String(tj, "interpolation", where, false, "linear");
  if (interpolation != "linear" && interpolation != "step")
    r.Fail(FileReader::Join(where, "interpolation"),
           "expected \"linear\" or \"step\", got \"" + interpolation + "\"");
  track.stepped = interpolation == "step";

  // Gather the keys as (time, raw value).
  std::vector<Json> raw;
  std::string keysWhere;
  // The comparison is true both when neither list is given and when both are.
  if (tj.contains("keys") == tj.contains("frames")) r.Fail(where, "give either \"keys\" or \"frames\"");
  if (tj.contains("keys")) {
    keysWhere = FileReader::Join(where, "keys");
    const Json& keys = tj["keys"];
    if (!keys.is_array() || keys.empty())
      r.Fail(keysWhere, "expected a list of [seconds, value] keys, got " + DescribeJson(keys));
    for (size_t i = 0; i < keys.size(); ++i) {
      const Json& k = keys[i];
      float t = 0;
      if (!k.is_array() || k.size() != 2 || !JsonToFloat(k[0], t))
        r.Fail(FileReader::Index(keysWhere, i), "expected [seconds, value], got " + DescribeJson(k));
      if (t < 0) r.Fail(FileReader::Index(keysWhere, i), "a key time cannot be negative");
      // Equal times are allowed, which makes a sudden jump: keys at 1 with values 0 and 5 switch
      // to 5 at 1 second.
      if (!track.times.empty() && t < track.times.back())
        r.Fail(FileReader::Index(keysWhere, i), "keys must be in increasing time");
      track.times.push_back(t);
      raw.push_back(k[1]);
    }
    end = std::max(end, track.times.back());
  } else {
    keysWhere = FileReader::Join(where, "frames");
    const Json& frames = tj["frames"];
    if (!frames.is_array() || frames.empty())
      r.Fail(keysWhere, "expected a list of frame values, got " + DescribeJson(frames));
    for (size_t i = 0; i < frames.size(); ++i) {
      track.times.push_back(static_cast<float>(i) / frameRate);
      raw.push_back(frames[i]);
    }
    // Frame lists hold each frame even when "interpolation" says linear.
    track.stepped = true;
    // Counts the full duration of the last frame: 4 frames at 12 per second start at 0 to 0.25
    // seconds and end at 0.333, not at 0.25.
    end = std::max(end, static_cast<float>(frames.size()) / frameRate);
  }

  // Decide the value kind and check every key against it.
  auto requireAll = [&](auto&& ok, const char* expected) {
    for (size_t i = 0; i < raw.size(); ++i)
      if (!ok(raw[i]))
        r.Fail(FileReader::Index(keysWhere, i),
               std::string("expected ") + expected + ", got " + DescribeJson(raw[i]));
  };
  switch (track.property) {
    case AnimatedProperty::LocalPosition:
    case AnimatedProperty::LocalScale:
      if (track.firstAxis >= 0) {
        requireAll([](const Json& v) { return v.is_number(); }, "a number");
        track.width = 1;
      } else {
        // The first key sets the size for the whole track. If it is not a list, n is 0 and the
        // check fails at key 0. There is a first key, since empty lists were refused above.
        size_t n = raw[0].is_array() ? raw[0].size() : 0;
        requireAll([n](const Json& v) { return IsNumberList(v) && v.size() == n && (n == 2 || n == 3); },
                   "[x, y] or [x, y, z], the same size in every key");
        track.firstAxis = 0;
        track.width = static_cast<int>(n);
      }
      break;
    case AnimatedProperty::LocalRotation:
      requireAll([](const Json& v) { return v.is_number(); }, "an angle in degrees");
      track.width = 1;
      break;
    case AnimatedProperty::Active:
    case AnimatedProperty::Enabled:
      requireAll([](const Json& v) { return v.is_boolean(); }, "true or false");
      track.stepped = true;
      break;
    case AnimatedProperty::Field: {
      // All numbers give width 1 and equal-sized number lists give their size, so a four-number
      // colour gets width 4. Any other mix keeps width 0 and steps.
      bool numbers = std::all_of(raw.begin(), raw.end(), [](const Json& v) { return v.is_number(); });
      size_t n = IsNumberList(raw[0]) ? raw[0].size() : 0;
      bool lists = n > 0 && std::all_of(raw.begin(), raw.end(),
                                        [n](const Json& v) { return IsNumberList(v) && v.size() == n; });
      if (numbers)
        track.width = 1;
      else if (lists)
        track.width = static_cast<int>(n);
      else
        track.stepped = true;
      // Must follow the choice of width and stepping, which its rounding probe reads, and precede
      // the move of raw below.
      CheckFieldValues(r, keysWhere, track, raw);
      break;
    }
  }
  if (track.width > 0) {
    auto number = [&](const Json& v) {
      float f = 0;
      if (!JsonToFloat(v, f))
        r.Fail(keysWhere, "expected numbers within float range, got " + DescribeJson(v));
      track.numbers.push_back(f);
    };
    // Flattens the keys in order: [0, 1] and [2, 3] become 0, 1, 2, 3, so key i starts at i *
    // width, as Sample expects.
    for (const Json& v : raw) {
      if (v.is_number())
        number(v);
      else
        for (const Json& e : v) number(e);
    }
  } else {
    track.values = std::move(raw);
  }
}

}  // namespace

// Any failure discards the whole clip, including tracks already read. An empty `where` means the
// clip is the root of its file.
std::shared_ptr<AnimationClip> AnimationClip::Parse(const Json& j, const std::string& file,
                                                    const std::string& where, std::string& error) {
  FileReader r(file);
  try {
    r.RequireObject(j, where, "a clip {\"length\": ..., \"tracks\": [...]}");
    r.AllowKeys(j, where, {"name", "length", "loop", "frameRate", "tracks"});
    auto clip = std::make_shared<AnimationClip>();
    clip->file = file;
    clip->name = r.String(j, "name", where, false);
    clip->loop = r.Bool(j, "loop", where, true);
    clip->frameRate = r.Number(j, "frameRate", where, 12);
    // Written as a negated test so that NaN would fail too. The rate must be positive before
    // tracks are read, because frame times divide by it.
    if (!(clip->frameRate > 0)) r.Fail(FileReader::Join(where, "frameRate"), "must be more than 0");
    float end = 0;
    if (j.contains("tracks")) {
      std::string tw = FileReader::Join(where, "tracks");
      if (!j["tracks"].is_array()) r.Fail(tw, "expected a list of tracks, got " + DescribeJson(j["tracks"]));
      for (size_t i = 0; i < j["tracks"].size(); ++i) {
        clip->tracks.emplace_back();
        ParseTrack(r, j["tracks"][i], FileReader::Index(tw, i), clip->frameRate, clip->tracks.back(), end);
      }
    }
    if (j.contains("length")) {
      clip->length = r.Number(j, "length", where, 1);
      if (!(clip->length > 0)) r.Fail(FileReader::Join(where, "length"), "must be more than 0");
    } else {
      // Tracks that end at 0, such as a single key at time 0, or no tracks at all, would give a
      // zero length, so 1 second is used instead.
      clip->length = end > 0 ? end : 1.0f;
    }
    return clip;
  } catch (const AnimationFileError& e) {
    error = e.what();
    return nullptr;
  }
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::string& path, std::string& error) {
  Json j;
  if (!ReadJsonFile(path, j, error)) return nullptr;
  auto clip = Parse(j, path, "", error);
  if (clip && clip->name.empty()) {
    // A nameless clip is called after its file, up to the first dot: "animations/Walk.clip.json"
    // gives "Walk". A path without a slash works too, since npos + 1 wraps to 0.
    std::string base = path.substr(path.find_last_of('/') + 1);
    clip->name = base.substr(0, base.find('.'));
  }
  return clip;
}

// Looks beside the given file first, then in the content folder. "Walk" beside "a/b.json" is tried
// as "a/Walk.clip.json", then as "animations/Walk.clip.json" in the content. Absolute paths skip
// the first step.
std::string AnimationClip::ResolvePath(const std::string& nameOrPath, const std::string& besideFile) {
  bool isPath = nameOrPath.size() > 5 && nameOrPath.compare(nameOrPath.size() - 5, 5, ".json") == 0;
  std::string file = isPath ? nameOrPath : nameOrPath + ".clip.json";
  if (!besideFile.empty() && file[0] != '/') {
    size_t slash = besideFile.find_last_of('/');
    std::string beside =
        (slash == std::string::npos ? std::string(".") : besideFile.substr(0, slash)) + "/" + file;
    if (Files::Exists(beside)) return beside;
  }
  return ResolveContentPath(isPath ? file : "animations/" + file);
}

// Passes no neighbouring file, so names are looked up in the content folder only.
std::shared_ptr<AnimationClip> AssetLoader<AnimationClip>::Load(const std::string& path, std::string& error) {
  std::string file = AnimationClip::ResolvePath(path);
  if (file.empty()) {
    error = "no animation clip \"" + path + "\"";
    return nullptr;
  }
  return AnimationClip::LoadFile(file, error);
}

}  // namespace vw
