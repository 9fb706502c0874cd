#pragma once
// Animation controllers: parameters, states and the transitions between them, read from
// content/animations/NAME.controller.json:
//
//   {"parameters": [{"name": "Speed", "type": "float", "default": 0},
//                   {"name": "IsJumping", "type": "bool"},          default false
//                   {"name": "Lives", "type": "int", "default": 3},
//                   {"name": "fadeout", "type": "trigger"}],
//    "defaultState": "Idle",                                         default: the first state
//    "states": [
//      {"name": "Idle",
//       "clip": "GirlIdle",            a clip name (NAME.clip.json beside this file, then
//                                      content/animations/), a path ending in ".json", or an inline
//                                      clip object (see AnimationClip.h); absent: an empty 1 s state
//       "speed": 1, "loop": true,      loop defaults to the clip's
//       "behaviours": [{"type": "PlaySoundOnEnter", "sound": "Jump"}],
//       "transitions": [transition, ...]}],
//    "anyState": [transition, ...]}    checked first, from whichever state is playing
//
//   transition: {"to": "Walk",
//                "conditions": [{"parameter": "Speed", "mode": "greater", "value": 0.1}, ...],
//                "exitTime": 0.9,      normalised time of the source state; absent: none
//                "duration": 0,        seconds; the new state is current from the start of it
//                "offset": 0,          normalised time at which the new state starts
//                "canTransitionToSelf": true}   any-state transitions only; default true
//   condition modes: bool "true" / "false"; float "greater" / "less"; int "equals" / "notEquals" /
//   "greater" / "less"; trigger "trigger" (may be left out). All conditions must hold; a transition
//   needs a condition or an exit time. A transition taken resets the triggers it tested.
//
// Exit time: in a looping state an exit time below 1 is reached each time playback passes it in a
// loop, and one of 1 or more once normalised time reaches it; in a non-looping state (whose time
// stops at 1) it is reached once normalised time reaches min(exitTime, 1).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"

namespace vw {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };
const char* AnimatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { True, False, Greater, Less, Equals, NotEquals, Trigger };

struct AnimatorCondition {
  int parameter = -1;
  AnimatorConditionMode mode = AnimatorConditionMode::True;
  float threshold = 0;  // float comparisons
  int intThreshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // -1: any state
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;  // seconds
  float offset = 0;    // normalised start time in the destination
  bool canTransitionToSelf = true;
};

struct StateBehaviourDef {
  const StateBehaviourType* type = nullptr;
  Json fields;  // checked when the controller loads; applied to each animator's own instance
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // may be null: an empty state
  float speed = 1;
  bool loop = true;
  float length = 1;              // seconds
  std::vector<int> transitions;  // indices into AnimatorController::transitions, in file order
  std::vector<StateBehaviourDef> behaviours;
};

class AnimatorController {
 public:
  std::string name;
  std::string file;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<int> anyStateTransitions;
  int defaultState = 0;

  int ParameterIndex(const std::string& parameterName) const;  // -1 if none
  int StateIndex(const std::string& stateName) const;          // -1 if none

  // Returns null and sets error (one message naming the file and the fault) on bad input.
  static std::shared_ptr<AnimatorController> Parse(const Json& j, const std::string& file,
                                                   std::string& error);
  static std::shared_ptr<AnimatorController> LoadFile(const std::string& path, std::string& error);
  // A controller name ("Girl": content/animations/Girl.controller.json) or a path ending in ".json".
  static std::string ResolvePath(const std::string& nameOrPath);

  // Makes an animator's own behaviour instances for a state from its definitions.
  std::vector<std::unique_ptr<StateMachineBehaviour>> MakeBehaviours(int state) const;

 private:
  friend struct AnimatorControllerAccess;
  std::map<std::string, int> parameterIndex_;
  std::map<std::string, int> stateIndex_;
};

template <>
struct AssetLoader<AnimatorController> {
  static std::shared_ptr<AnimatorController> Load(const std::string& path, std::string& error);
};

// A bad controller must not stop the scene that names it: the error is logged and the field stays
// empty, so its animator does nothing.
template <>
struct FieldCodec<Asset<AnimatorController>> {
  static void Read(const Json& j, Asset<AnimatorController>& v, LoadContext& ctx);
  static Json Write(const Asset<AnimatorController>& v, DumpContext&) {
    return v.path.empty() ? Json(nullptr) : Json(v.path);
  }
};

}  // namespace vw
