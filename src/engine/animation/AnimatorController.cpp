/*
 * Turns controller JSON into an AnimatorController whose transitions and conditions refer to
 * states and parameters by index. A load runs from AssetLoader through path resolution and file
 * reading to ControllerParser. That reads parameters, then state names, then each state's clip,
 * behaviours and transitions, because the later parts look up the earlier ones by name. Errors
 * travel as AnimationFileError, which Parse turns into a null result and a message. MakeBehaviours
 * comes into play later, when an animator binds the controller.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/AnimationFileReader.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"

namespace vw {

using animation_detail::AnimationFileError;
using animation_detail::FileReader;

// Gives the words the file itself uses for a type, so messages match what was written there. A
// value outside the enum ends at "?".
const char* AnimatorParameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

// An unknown name gives -1, here and in StateIndex; callers test for it before indexing.
int AnimatorController::ParameterIndex(const std::string& parameterName) const {
  auto it = parameterIndex_.find(parameterName);
  return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::StateIndex(const std::string& stateName) const {
  auto it = stateIndex_.find(stateName);
  return it == stateIndex_.end() ? -1 : it->second;
}

// The parser sits in an unnamed namespace and writes the two name maps through this type. A name
// already present would be overwritten, so callers check for duplicates first.
struct AnimatorControllerAccess {
  static void Index(AnimatorController& c, size_t i, const std::string& n, bool parameter) {
    (parameter ? c.parameterIndex_ : c.stateIndex_)[n] = static_cast<int>(i);
  }
};

namespace {

// Applies a behaviour's fields from the file; throws FieldError naming the field.
void ApplyBehaviourFields(StateMachineBehaviour& b, const StateBehaviourType& type, const Json& fields,
                          const std::string& file) {
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    // The class name sits in the same object as the fields, so it is passed over here.
    if (it.key() == "type") continue;
    const StateBehaviourField* f = type.FindField(it.key());
    if (!f) throw FieldError(type.name + " has no field \"" + it.key() + "\"");
    // A fresh context per field lets the fixups check name the field at fault. A field that leaves
    // fixups is refused, as nothing here would resolve them later.
    LoadContext ctx;
    ctx.file = file;
    try {
      f->read(b, *it, ctx);
    } catch (const FieldError& e) {
      throw FieldError(type.name + "." + it.key() + ": " + e.what());
    }
    if (!ctx.fixups.empty())
      throw FieldError(type.name + "." + it.key() + ": references are not allowed here");
  }
}

// Fills c in place and stops at the first error. The methods count on r.Fail not returning, since
// they go on to use what was just checked.
struct ControllerParser {
  FileReader r;
  AnimatorController& c;

  void Parameters(const Json& j) {
    if (!j.contains("parameters")) return;
    const Json& list = j["parameters"];
    if (!list.is_array()) r.Fail("parameters", "expected a list of parameters, got " + DescribeJson(list));
    for (size_t i = 0; i < list.size(); ++i) {
      std::string where = FileReader::Index("parameters", i);
      const Json& pj = list[i];
      r.RequireObject(pj, where, "{\"name\": ..., \"type\": ...}");
      r.AllowKeys(pj, where, {"name", "type", "default"});
      AnimatorParameter p;
      p.name = r.String(pj, "name", where, true);
      std::string type = r.String(pj, "type", where, true);
      // Comes before Index, which would let the second parameter take over the name.
      if (c.ParameterIndex(p.name) >= 0) r.Fail(where, "a second parameter named \"" + p.name + "\"");
      if (type == "bool") {
        p.type = AnimatorParameterType::Bool;
        p.defaultBool = r.Bool(pj, "default", where, false);
      } else if (type == "float") {
        p.type = AnimatorParameterType::Float;
        p.defaultFloat = r.Number(pj, "default", where, 0);
      } else if (type == "int") {
        p.type = AnimatorParameterType::Int;
        // Without a default, defaultInt keeps its initial value. A number such as 2.5 is refused,
        // not rounded.
        if (pj.contains("default") && !JsonToInt(pj["default"], p.defaultInt))
          r.Fail(FileReader::Join(where, "default"),
                 "expected a whole number within int range, got " + DescribeJson(pj["default"]));
      } else if (type == "trigger") {
        p.type = AnimatorParameterType::Trigger;
        // A trigger may start out set. It shares defaultBool with bools, and Animator copies it
        // into the same member.
        p.defaultBool = r.Bool(pj, "default", where, false);
      } else {
        r.Fail(FileReader::Join(where, "type"),
               "unknown parameter type \"" + type + "\" (known: bool, float, int, trigger)");
      }
      // The size before push_back is the index the parameter is about to get; swapping the two
      // lines would make it one too high.
      Index(c.parameters.size(), p.name, true);
      c.parameters.push_back(p);
    }
  }

  void Index(size_t i, const std::string& n, bool parameter) {
    AnimatorControllerAccess::Index(c, i, n, parameter);
  }

  // Takes a clip written in place or the name of a clip file, and returns a clip or throws, so
  // callers need no null check.
  std::shared_ptr<AnimationClip> Clip(const Json& v, const std::string& where) {
    std::string error;
    std::shared_ptr<AnimationClip> clip;
    if (v.is_object()) {
      clip = AnimationClip::Parse(v, r.File(), where, error);
    } else if (v.is_string()) {
      std::string file = AnimationClip::ResolvePath(v.get<std::string>(), r.File());
      if (file.empty()) r.Fail(where, "no animation clip \"" + v.get<std::string>() + "\"");
      clip = AssetCache::Load<AnimationClip>(file, error);
    } else {
      r.Fail(where, "expected a clip name or a clip object, got " + DescribeJson(v));
    }
    // An inline clip was parsed with the file and place at hand, so its error is used as it is; an
    // error from a clip file gets this file and place put in front.
    if (!clip) throw AnimationFileError(v.is_object() ? error : r.File() + ": " + where + ": " + error);
    return clip;
  }

  void Condition(const Json& cj, const std::string& where, AnimatorTransition& t) {
    r.RequireObject(cj, where, "a condition {\"parameter\": ..., \"mode\": ..., \"value\": ...}");
    r.AllowKeys(cj, where, {"parameter", "mode", "value"});
    AnimatorCondition cond;
    std::string name = r.String(cj, "parameter", where, true);
    cond.parameter = c.ParameterIndex(name);
    if (cond.parameter < 0)
      r.Fail(FileReader::Join(where, "parameter"), "unknown parameter \"" + name + "\"");
    const AnimatorParameter& p = c.parameters[static_cast<size_t>(cond.parameter)];
    // Only a trigger may leave out the mode, as it has just one.
    std::string mode = r.String(cj, "mode", where, p.type != AnimatorParameterType::Trigger, "trigger");
    // Serves as the verdict: a case sets it to null when the mode does not fit the type, and the
    // error is raised once after the switch.
    const char* allowed = "";
    bool needsValue = false;
    switch (p.type) {
      case AnimatorParameterType::Bool:
        allowed = "\"true\", \"false\"";
        if (mode == "true")
          cond.mode = AnimatorConditionMode::True;
        else if (mode == "false")
          cond.mode = AnimatorConditionMode::False;
        else
          allowed = nullptr;
        break;
      case AnimatorParameterType::Float:
        allowed = "\"greater\", \"less\"";
        needsValue = true;
        if (mode == "greater")
          cond.mode = AnimatorConditionMode::Greater;
        else if (mode == "less")
          cond.mode = AnimatorConditionMode::Less;
        else
          allowed = nullptr;
        break;
      case AnimatorParameterType::Int:
        needsValue = true;
        if (mode == "greater")
          cond.mode = AnimatorConditionMode::Greater;
        else if (mode == "less")
          cond.mode = AnimatorConditionMode::Less;
        else if (mode == "equals")
          cond.mode = AnimatorConditionMode::Equals;
        else if (mode == "notEquals")
          cond.mode = AnimatorConditionMode::NotEquals;
        else
          allowed = nullptr;
        break;
      case AnimatorParameterType::Trigger:
        if (mode == "trigger")
          cond.mode = AnimatorConditionMode::Trigger;
        else
          allowed = nullptr;
        break;
    }
    if (!allowed) {
      // Indexed by the type's enum value, so the entries must stand in the enum's order; a new
      // type needs an entry here.
      static const char* modes[] = {"\"true\", \"false\"", "\"greater\", \"less\"",
                                    "\"equals\", \"notEquals\", \"greater\", \"less\"", "\"trigger\""};
      r.Fail(FileReader::Join(where, "mode"), "\"" + mode + "\" does not apply to the " +
                                                  AnimatorParameterTypeName(p.type) + " parameter \"" + name +
                                                  "\" (use " + modes[static_cast<int>(p.type)] + ")");
    }
    if (needsValue) {
      if (!cj.contains("value")) r.Fail(where, "missing \"value\"");
      const Json& v = cj["value"];
      // Ints and floats have separate thresholds, and Animator picks by the parameter's type. An
      // int threshold must be whole, so that "equals" can be met exactly.
      if (p.type == AnimatorParameterType::Int) {
        if (!JsonToInt(v, cond.intThreshold))
          r.Fail(FileReader::Join(where, "value"),
                 "expected a whole number within int range, got " + DescribeJson(v));
      } else {
        cond.threshold = r.Number(cj, "value", where, 0);
      }
    } else if (cj.contains("value")) {
      // Refused because it could mislead: mode "true" with value 0 would look like a test for
      // false.
      r.Fail(FileReader::Join(where, "value"),
             "a " + std::string(AnimatorParameterTypeName(p.type)) + " condition takes no value");
    }
    t.conditions.push_back(cond);
  }

  // Appends to the shared list c.transitions and puts the new indexes into out, in file order,
  // which is the order Animator tests them in. from is the state's index, or -1 for any-state
  // transitions.
  void Transitions(const Json& list, const std::string& where, int from, std::vector<int>& out) {
    if (!list.is_array()) r.Fail(where, "expected a list of transitions, got " + DescribeJson(list));
    for (size_t i = 0; i < list.size(); ++i) {
      std::string tw = FileReader::Index(where, i);
      const Json& tj = list[i];
      r.RequireObject(tj, tw, "a transition {\"to\": ..., \"conditions\": [...]}");
      r.AllowKeys(tj, tw, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
      AnimatorTransition t;
      t.from = from;
      std::string to = r.String(tj, "to", tw, true);
      t.to = c.StateIndex(to);
      if (t.to < 0) r.Fail(FileReader::Join(tw, "to"), "unknown state \"" + to + "\"");
      if (tj.contains("conditions")) {
        const Json& cl = tj["conditions"];
        std::string cw = FileReader::Join(tw, "conditions");
        if (!cl.is_array()) r.Fail(cw, "expected a list of conditions, got " + DescribeJson(cl));
        for (size_t k = 0; k < cl.size(); ++k) Condition(cl[k], FileReader::Index(cw, k), t);
      }
      // An exit time of null counts as none.
      t.hasExitTime = tj.contains("exitTime") && !tj["exitTime"].is_null();
      if (t.hasExitTime) {
        t.exitTime = r.Number(tj, "exitTime", tw, 1);
        if (t.exitTime < 0) r.Fail(FileReader::Join(tw, "exitTime"), "cannot be negative");
      }
      // Time during which Animator tests no further transition; with 0 the next step may already
      // take another.
      t.duration = r.Number(tj, "duration", tw, 0);
      if (t.duration < 0) r.Fail(FileReader::Join(tw, "duration"), "cannot be negative");
      // In passes of the target state, not seconds: 0.5 starts halfway. No range is checked, as
      // Animator wraps or clamps the time when it applies the pose.
      t.offset = r.Number(tj, "offset", tw, 0);
      // Animator looks at this setting only when from is negative, so in a state's own list it
      // would do nothing.
      if (from >= 0 && tj.contains("canTransitionToSelf"))
        r.Fail(FileReader::Join(tw, "canTransitionToSelf"), "applies to any-state transitions only");
      t.canTransitionToSelf = r.Bool(tj, "canTransitionToSelf", tw, true);
      // With neither, it would hold at every test and the state would be left at once.
      if (t.conditions.empty() && !t.hasExitTime)
        r.Fail(tw, "a transition needs a condition or an exit time");
      out.push_back(static_cast<int>(c.transitions.size()));
      c.transitions.push_back(std::move(t));
    }
  }

  void Behaviours(const Json& list, const std::string& where, AnimatorState& s) {
    if (!list.is_array()) r.Fail(where, "expected a list of behaviours, got " + DescribeJson(list));
    for (size_t i = 0; i < list.size(); ++i) {
      std::string bw = FileReader::Index(where, i);
      const Json& bj = list[i];
      r.RequireObject(bj, bw, "a behaviour {\"type\": ..., fields...}");
      std::string type = r.String(bj, "type", bw, true);
      StateBehaviourDef def;
      def.type = StateBehaviourRegistry::Find(type);
      if (!def.type) r.Fail(FileReader::Join(bw, "type"), "unknown state behaviour \"" + type + "\"");
      // The whole object is kept, as MakeBehaviours applies the fields again to each new instance.
      def.fields = bj;
      // A throwaway instance takes the fields once, so a wrong name or value is reported at load,
      // with its place, and not when an animator first binds.
      auto probe = def.type->create();
      try {
        ApplyBehaviourFields(*probe, *def.type, bj, r.File());
      } catch (const std::exception& e) {
        r.Fail(bw, e.what());
      }
      s.behaviours.push_back(std::move(def));
    }
  }

  void Parse(const Json& j) {
    r.RequireObject(j, "", "a controller {\"parameters\": [...], \"states\": [...]}");
    r.AllowKeys(j, "", {"name", "parameters", "defaultState", "states", "anyState"});
    c.name = r.String(j, "name", "", false);
    // Must precede the states, whose transition conditions look parameters up by name.
    Parameters(j);
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
      r.Fail("states", "expected a list of at least one state");
    const Json& states = j["states"];
    // Names first, so transitions may point forward.
    for (size_t i = 0; i < states.size(); ++i) {
      std::string where = FileReader::Index("states", i);
      r.RequireObject(states[i], where, "a state {\"name\": ..., \"clip\": ...}");
      r.AllowKeys(states[i], where, {"name", "clip", "speed", "loop", "behaviours", "transitions"});
      AnimatorState s;
      s.name = r.String(states[i], "name", where, true);
      if (c.StateIndex(s.name) >= 0) r.Fail(where, "a second state named \"" + s.name + "\"");
      Index(c.states.size(), s.name, false);
      c.states.push_back(std::move(s));
    }
    for (size_t i = 0; i < states.size(); ++i) {
      std::string where = FileReader::Index("states", i);
      const Json& sj = states[i];
      // c.states no longer grows in this loop, so the reference stays valid while Transitions
      // fills s.transitions through it.
      AnimatorState& s = c.states[i];
      if (sj.contains("clip") && !sj["clip"].is_null()) {
        s.clip = Clip(sj["clip"], FileReader::Join(where, "clip"));
        if (s.clip->name.empty()) s.clip->name = s.name;  // inline clips go by their state in messages
      }
      s.speed = r.Number(sj, "speed", where, 1);
      // The state's own setting wins over the clip's; with neither, the state loops.
      s.loop = r.Bool(sj, "loop", where, s.clip ? s.clip->loop : true);
      // Animator divides by length, so a state without a clip counts as one second long: one pass
      // per second at speed 1.
      s.length = s.clip ? s.clip->length : 1.0f;
      if (sj.contains("behaviours")) Behaviours(sj["behaviours"], FileReader::Join(where, "behaviours"), s);
      if (sj.contains("transitions"))
        Transitions(sj["transitions"], FileReader::Join(where, "transitions"), static_cast<int>(i),
                    s.transitions);
    }
    if (j.contains("anyState")) Transitions(j["anyState"], "anyState", -1, c.anyStateTransitions);
    // Falls back to the first state, which exists because an empty list was refused above.
    std::string def = r.String(j, "defaultState", "", false, c.states[0].name);
    c.defaultState = c.StateIndex(def);
    if (c.defaultState < 0) r.Fail("defaultState", "unknown state \"" + def + "\"");
  }
};

}  // namespace

// On a bad file returns null with error filled, and the half-filled controller is dropped. Only
// AnimationFileError is caught; other exceptions pass through.
std::shared_ptr<AnimatorController> AnimatorController::Parse(const Json& j, const std::string& file,
                                                              std::string& error) {
  auto c = std::make_shared<AnimatorController>();
  c->file = file;
  ControllerParser parser{FileReader(file), *c};
  try {
    parser.Parse(j);
  } catch (const AnimationFileError& e) {
    error = e.what();
    return nullptr;
  }
  if (c->name.empty()) {
    // From "animations/Girl.controller.json" this leaves "Girl". Without a slash find_last_of
    // gives npos, and adding 1 wraps to 0, so the whole text is used.
    std::string base = file.substr(file.find_last_of('/') + 1);
    c->name = base.substr(0, base.find('.'));
  }
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& path,
                                                                 std::string& error) {
  Json j;
  if (!ReadJsonFile(path, j, error)) return nullptr;
  return Parse(j, path, error);
}

std::string AnimatorController::ResolvePath(const std::string& nameOrPath) {
  // The length test comes first so that the subtraction cannot wrap, and a bare ".json" is no
  // path. "Girl" becomes "animations/Girl.controller.json", while "ui/Girl.json" is resolved as
  // written.
  bool isPath = nameOrPath.size() > 5 && nameOrPath.compare(nameOrPath.size() - 5, 5, ".json") == 0;
  return ResolveContentPath(isPath ? nameOrPath : "animations/" + nameOrPath + ".controller.json");
}

// Makes new instances on each call, so animators sharing a controller do not share what their
// behaviours remember. They keep file order, which is the order they are called in. An index
// outside the states throws.
std::vector<std::unique_ptr<StateMachineBehaviour>> AnimatorController::MakeBehaviours(int state) const {
  std::vector<std::unique_ptr<StateMachineBehaviour>> out;
  for (const StateBehaviourDef& def : states.at(static_cast<size_t>(state)).behaviours) {
    auto b = def.type->create();
    ApplyBehaviourFields(*b, *def.type, def.fields, file);  // checked at load, so this holds
    out.push_back(std::move(b));
  }
  return out;
}

std::shared_ptr<AnimatorController> AssetLoader<AnimatorController>::Load(const std::string& path,
                                                                          std::string& error) {
  std::string file = AnimatorController::ResolvePath(path);
  if (file.empty()) {
    error = "no animation controller \"" + path + "\"";
    return nullptr;
  }
  return AnimatorController::LoadFile(file, error);
}

void FieldCodec<Asset<AnimatorController>>::Read(const Json& j, Asset<AnimatorController>& v,
                                                 LoadContext& ctx) {
  // Cleared first, so null takes the controller away and an error does not leave the old one in
  // place.
  v = {};
  if (j.is_null()) return;
  if (!j.is_string()) throw FieldError("expected a controller name or path, got " + DescribeJson(j));
  v.path = j.get<std::string>();
  std::string error;
  // A value of the wrong JSON kind throws, but a file that cannot be loaded is only logged: v
  // keeps its path with a null asset, and the animator then does nothing.
  v.asset = AssetCache::Load<AnimatorController>(v.path, error);
  if (!v.asset) Log::Error("animation controller rejected: " + error + " (named in " + ctx.file + ")");
}

}  // namespace vw
