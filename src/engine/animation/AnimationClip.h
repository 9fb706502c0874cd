#pragma once
// Animation clips: timed keys for properties of an object and its children.
//
// A clip is written inline as a controller state's "clip", or in its own file
// content/animations/NAME.clip.json:
//   {"length": 1.0,        seconds; default: the last key (or the frame count / frameRate), 1 if that is 0
//    "loop": true,         default true (a state may override it)
//    "frameRate": 12,      frames per second of "frames" tracks; default 12
//    "tracks": [track, ...]}
// A track animates one property of the object at "path" (names joined by '/', relative to the
// animator's object; "" or absent is the object itself):
//   {"path": "Arm", "property": "localPosition", "keys": [[0, [0, 0]], [0.5, [0, 1]]]}
//       [x, y] keys move x and y and keep z; [x, y, z] keys move all three
//   {"property": "localPosition.x", "keys": [[0, 0], [1, 2]]}        one axis; also .y, .z
//   {"property": "localRotation", "keys": [[0, 0], [1, 90]]}          degrees about z; keeps x and y
//   {"property": "localScale", ...}  and "localScale.x" / ".y" / ".z" as for the position
//   {"path": "Lamp", "property": "active", "keys": [[0, true], [0.5, false]]}
//   {"path": "Body", "component": "SpriteRenderer", "field": "enabled", "keys": [[0, true]]}
//   {"path": "Body", "component": "SpriteRenderer", "field": "sprite",
//    "keys": [[0, "sprites/girl#walk0"], [0.1, "sprites/girl#walk1"]]}
//   {"path": "Body", "component": "SpriteRenderer", "field": "sprite",
//    "frames": ["sprites/girl#walk0", "sprites/girl#walk1"]}       one key per frame at frameRate
//   {"path": "Body", "component": "SpriteRenderer", "field": "color",
//    "keys": [[0, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]]}
// "component" + "field" name any registered component type and one of its reflected fields; key
// values are what that field takes in a scene file. Numbers and lists of numbers interpolate
// linearly (whole-number fields round); anything else (strings, sprites, flags) steps: a key holds
// until the next one. "interpolation": "step" makes numbers step too. Keys are [seconds, value]
// in increasing time.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"

namespace vw {

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale, Active, Enabled, Field };

struct AnimationTrack {
  std::string path;  // from the animator's object; empty: the object itself
  AnimatedProperty property = AnimatedProperty::Field;
  const TypeInfo* type = nullptr;    // Enabled and Field tracks
  const FieldInfo* field = nullptr;  // Field tracks, looked up once when the clip loads
  int firstAxis = 0;                 // vector properties: the axes firstAxis .. firstAxis + width - 1
  int width = 0;                     // numbers per key; 0 when the keys are other values
  bool stepped = false;              // a key holds until the next (always so for non-numbers)
  bool integer = false;              // interpolated values are rounded (whole-number fields)
  std::vector<float> times;
  std::vector<float> numbers;  // times.size() * width values
  std::vector<Json> values;    // one per key, when width is 0

  // The last key at or before t (the first key before the first time).
  size_t KeyAt(float t) const;
  // The numbers at t into out[0 .. width): linear between keys unless stepped.
  void Sample(float t, float* out) const;
};

class AnimationClip {
 public:
  std::string name;
  std::string file;
  float length = 1;
  bool loop = true;
  float frameRate = 12;
  std::vector<AnimationTrack> tracks;

  // Reads a clip from its JSON. `where` places an inline clip inside its controller file for
  // messages. Returns null and sets error (naming the file) on bad input.
  static std::shared_ptr<AnimationClip> Parse(const Json& j, const std::string& file,
                                              const std::string& where, std::string& error);
  static std::shared_ptr<AnimationClip> LoadFile(const std::string& path, std::string& error);
  // A clip name ("Walk": content/animations/Walk.clip.json) or a path ending in ".json".
  static std::string ResolvePath(const std::string& nameOrPath, const std::string& besideFile = {});
};

template <>
struct AssetLoader<AnimationClip> {
  static std::shared_ptr<AnimationClip> Load(const std::string& path, std::string& error);
};

}  // namespace vw
