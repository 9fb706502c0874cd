/*
 * Plays an animation controller on a game object by keeping its parameter values, its playing
 * state and that state's time. Bound builds this state as a Runtime on first use and starts over
 * when the controller changes, so state and parameter access goes through it. Play and the setters
 * only alter the Runtime. The next Advance first tells behaviours of a new state, then moves time,
 * tests transitions and writes the pose. AnimationModule keeps the enabled animators in instance
 * id order and calls Advance on them each frame.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"

namespace vw {

// What one animator needs to play one controller, replaced as a whole when the controller changes.
// values runs parallel to the controller's parameters, behaviours and bindings to its states, so
// indexes from the controller fit these lists unchecked.
struct Animator::Runtime {
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;  // bools and triggers
  };
  // Where one track of a state's clip writes; found on first use and kept while the target lives.
  struct Binding {
    Ref<GameObject> object;
    Ref<Component> component;
    // The largest size_t means no key written yet; no real key equals it, so the first comparison
    // in Apply leads to a write.
    size_t lastKey = static_cast<size_t>(-1);
    std::array<float, 4> last{};
    bool hasLast = false;
    // Set when a field write threw. Enter leaves it alone, so the track stays off for the life of
    // this Runtime instead of logging every frame.
    bool failed = false;
    Json value;  // a vector value's array, made once and refilled in place each frame
  };

  // Keeps states, clips and tracks alive for a step in progress, even if a behaviour swaps the
  // animator's controller meanwhile.
  std::shared_ptr<AnimatorController> controller;
  std::vector<Value> values;
  std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
  std::vector<std::vector<Binding>> bindings;                                   // per state, per track
  int current = -1;
  int notified = -1;  // the state whose behaviours were last told of an entry
  // Raised by Bound and Enter, lowered by DeliverPending, so several Play calls between two steps
  // lead to one round of calls.
  bool enterPending = false;
  // Counts passes and does not wrap in a looping state: 2.25 is a quarter into the third pass.
  // Exit times of 1 and more need the full count.
  double normalized = 0;
  double exitNormalized = 0;  // the left state's time, for its exit call
  // Seconds scaled by the animator's speed, not the state's. Above 0 it holds back further
  // transitions; the target state is already current and nothing is blended.
  float transitionLeft = 0;
  LoadContext ctx;
};

Animator::Animator() = default;
Animator::~Animator() = default;

VW_REGISTER(Animator) {
  // Play is overloaded, so its address needs the cast to pick the version without a time.
  t.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("unscaledTime", &Animator::unscaledTime)
      .Property("state", &Animator::CurrentStateName, &Animator::SetStateFromFile, true)
      .Property("normalizedTime", &Animator::NormalizedTime, &Animator::SetNormalizedTime, true)
      .Property("parameters", &Animator::ParameterValues, &Animator::SetParameterValues, true)
      .Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play))
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("ResetTrigger", &Animator::ResetTrigger);
}

// Checks the whole object before storing it, so a bad entry leaves v as it was. Names are not
// compared with a controller here; SetParameterValues passes over those it does not know.
void FieldCodec<AnimatorParameterValues>::Read(const Json& j, AnimatorParameterValues& v, LoadContext&) {
  if (!j.is_object()) throw FieldError("expected {\"name\": value, ...}, got " + DescribeJson(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    float f = 0;
    if (!it->is_boolean() && !JsonToFloat(*it, f))
      throw FieldError(it.key() + ": expected true, false or a number within float range, got " +
                       DescribeJson(*it));
  }
  v.values = j;
}

// ---- binding

Animator::Runtime* Animator::Bound() const {
  const std::shared_ptr<AnimatorController>& c = controller.asset;
  if (!c) {
    rt_.reset();
    return nullptr;
  }
  if (rt_ && rt_->controller == c) return rt_.get();
  auto rt = std::make_shared<Runtime>();
  rt->controller = c;
  rt->ctx.file = c->file;
  // Values start at the defaults, so a change of controller also drops everything set before.
  for (const AnimatorParameter& p : c->parameters) {
    Runtime::Value v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    rt->values.push_back(v);
  }
  for (size_t s = 0; s < c->states.size(); ++s) {
    rt->behaviours.push_back(c->MakeBehaviours(static_cast<int>(s)));
    const AnimationClip* clip = c->states[s].clip.get();
    rt->bindings.emplace_back(clip ? clip->tracks.size() : 0);
  }
  // Must be a valid index, since later lookups do not check it; the parser sees to that. The enter
  // call waits for the first step.
  rt->current = c->defaultState;
  rt->enterPending = true;
  // Stored last, so an exception from MakeBehaviours cannot leave a half-filled Runtime in rt_.
  rt_ = std::move(rt);
  return rt_.get();
}

// Restarts even when given the controller it already has: Bound only compares pointers, so the
// reset is what forces a new Runtime. The path is read before c is moved from.
void Animator::SetController(std::shared_ptr<AnimatorController> c) {
  controller.path = c ? c->file : std::string();
  controller.asset = std::move(c);
  rt_.reset();
}

// insert tells whether the key was new, so each key logs once. Keys outlive a change of
// controller: the same mistake under another one stays quiet.
void Animator::Warn(const std::string& key, const std::string& message) const {
  if (!warned_.insert(key).second) return;
  Log::Warning("Animator on \"" + (gameObject ? gameObject->Path() : std::string("?")) + "\": " + message);
}

// ---- parameters

int Animator::Parameter(const std::string& name, AnimatorParameterType type, const char* use) const {
  Runtime* rt = Bound();
  if (!rt) return -1;  // the missing or rejected controller was reported already
  const AnimatorController& c = *rt->controller;
  int i = c.ParameterIndex(name);
  if (i < 0) {
    Warn("?" + name, "no parameter \"" + name + "\" in controller \"" + c.name + "\"");
    return -1;
  }
  AnimatorParameterType actual = c.parameters[static_cast<size_t>(i)].type;
  // GetBool may look at a trigger but SetBool may not set one. Both ask for type Bool, so only the
  // method name in use tells them apart.
  bool readsTrigger = type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger &&
                      std::string(use) == "GetBool";
  if (actual != type && !readsTrigger) {
    Warn(std::string(use) + ":" + name, std::string(use) + "(\"" + name + "\"): the parameter is of type " +
                                            AnimatorParameterTypeName(actual) + ", not " +
                                            AnimatorParameterTypeName(type));
    return -1;
  }
  return i;
}

void Animator::SetBool(const std::string& name, bool value) {
  int i = Parameter(name, AnimatorParameterType::Bool, "SetBool");
  if (i >= 0) rt_->values[static_cast<size_t>(i)].b = value;
}
void Animator::SetFloat(const std::string& name, float value) {
  int i = Parameter(name, AnimatorParameterType::Float, "SetFloat");
  if (i >= 0) rt_->values[static_cast<size_t>(i)].f = value;
}
void Animator::SetInteger(const std::string& name, int value) {
  int i = Parameter(name, AnimatorParameterType::Int, "SetInteger");
  if (i >= 0) rt_->values[static_cast<size_t>(i)].i = value;
}
// Stored as a bool that Advance lowers when it takes a transition testing it, so setting it twice
// before then counts once.
void Animator::SetTrigger(const std::string& name) {
  int i = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger");
  if (i >= 0) rt_->values[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  int i = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger");
  if (i >= 0) rt_->values[static_cast<size_t>(i)].b = false;
}
bool Animator::GetBool(const std::string& name) const {
  int i = Parameter(name, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && rt_->values[static_cast<size_t>(i)].b;
}
float Animator::GetFloat(const std::string& name) const {
  int i = Parameter(name, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? rt_->values[static_cast<size_t>(i)].f : 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
  int i = Parameter(name, AnimatorParameterType::Int, "GetInteger");
  return i >= 0 ? rt_->values[static_cast<size_t>(i)].i : 0;
}
bool Animator::HasParameter(const std::string& name) const {
  Runtime* rt = Bound();
  return rt && rt->controller->ParameterIndex(name) >= 0;
}

AnimatorParameterValues Animator::ParameterValues() const {
  AnimatorParameterValues out;
  Runtime* rt = Bound();
  if (!rt) return out;
  const auto& params = rt->controller->parameters;
  for (size_t i = 0; i < params.size(); ++i) {
    const Runtime::Value& v = rt->values[i];
    switch (params[i].type) {
      case AnimatorParameterType::Float:
        out.values[params[i].name] = FloatJson(v.f);
        break;
      case AnimatorParameterType::Int:
        out.values[params[i].name] = v.i;
        break;
      default:
        out.values[params[i].name] = v.b;
        break;
    }
  }
  return out;
}

// Puts values back by name, without the setters' warnings and type checks. A number goes into both
// f and i, a bool into b; the parameter's type decides later which is read, so a bool given for a
// float has no effect.
void Animator::SetParameterValues(AnimatorParameterValues values) {
  Runtime* rt = Bound();
  if (!rt) return;
  for (auto it = values.values.begin(); it != values.values.end(); ++it) {
    int i = rt->controller->ParameterIndex(it.key());
    if (i < 0) continue;  // a copy made under another controller
    Runtime::Value& v = rt->values[static_cast<size_t>(i)];
    if (it->is_boolean()) v.b = it->get<bool>();
    if (it->is_number()) {
      double d = 0;
      if (!JsonToDouble(*it, d)) continue;
      // Converting a double beyond the target's range is undefined in C++, so both are limited
      // first. The int is cut towards zero: 3.9 gives 3, -2.7 gives -2, and 1e12 the largest int.
      v.f = static_cast<float>(std::clamp(d, -double(std::numeric_limits<float>::max()),
                                          double(std::numeric_limits<float>::max())));
      v.i = static_cast<int>(std::clamp(std::trunc(d), double(std::numeric_limits<int>::min()),
                                        double(std::numeric_limits<int>::max())));
    }
  }
}

// ---- states

bool Animator::HasState(const std::string& stateName) const {
  Runtime* rt = Bound();
  return rt && rt->controller->StateIndex(stateName) >= 0;
}

// Makes the state current at once but leaves the behaviour calls to DeliverPending. The old time
// must be saved before normalized is overwritten.
void Animator::Enter(Runtime& rt, int state, double normalizedTime) {
  rt.exitNormalized = rt.normalized;
  rt.current = state;
  rt.normalized = normalizedTime;
  rt.enterPending = true;
  // Forget what the tracks wrote last time: another state may have changed the same fields since,
  // and Apply would skip values that look unchanged.
  for (Runtime::Binding& b : rt.bindings[static_cast<size_t>(state)]) {
    b.lastKey = static_cast<size_t>(-1);
    b.hasLast = false;
  }
}

// Drops the transition only once the name is found, so an unknown name leaves it running. Playing
// the current state still ends it.
int Animator::PlayableState(Runtime*& rt, const std::string& stateName) {
  rt = Bound();
  if (!rt) return -1;
  int s = rt->controller->StateIndex(stateName);
  if (s < 0) {
    Warn("state?" + stateName,
         "Play: no state \"" + stateName + "\" in controller \"" + rt->controller->name + "\"");
    return -1;
  }
  rt->transitionLeft = 0;
  return s;
}

void Animator::Play(const std::string& stateName) {
  Runtime* rt = nullptr;
  int s = PlayableState(rt, stateName);
  // Already there: it plays on.
  if (s >= 0 && s != rt->current) Enter(*rt, s, 0);
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
  Runtime* rt = nullptr;
  int s = PlayableState(rt, stateName);
  if (s >= 0) Enter(*rt, s, normalizedTime);
}

// Fields arrive in any order: whichever of state and time comes second completes the pair.
void Animator::SetStateFromFile(std::string name) {
  // CurrentStateName gives an empty name without a controller, so an empty one asks for nothing.
  if (name.empty()) return;
  // With the time already known the state is entered at it, since a plain Play would start from 0.
  // In the other order SetNormalizedTime moves the state just entered.
  if (fileTime_)
    Play(name, *fileTime_);
  else
    Play(name);
}

void Animator::SetNormalizedTime(float t) {
  // Kept even with no controller bound, for a state name that follows. Changing the time is no new
  // entry, so behaviours are not told.
  fileTime_ = t;
  if (Runtime* rt = Bound()) rt->normalized = t;
}

bool Animator::IsInTransition() const {
  Runtime* rt = Bound();
  return rt && rt->transitionLeft > 0;
}

std::string Animator::CurrentStateName() const {
  Runtime* rt = Bound();
  return rt ? rt->controller->states[static_cast<size_t>(rt->current)].name : std::string();
}

float Animator::NormalizedTime() const {
  Runtime* rt = Bound();
  return rt ? static_cast<float>(rt->normalized) : 0.0f;
}

AnimatorStateInfo Animator::Info(const Runtime& rt, int state, double normalizedTime) const {
  const AnimatorState& s = rt.controller->states[static_cast<size_t>(state)];
  AnimatorStateInfo info;
  info.name = s.name;
  info.index = state;
  info.normalizedTime = static_cast<float>(normalizedTime);
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
  Runtime* rt = Bound();
  return rt ? Info(*rt, rt->current, rt->normalized) : AnimatorStateInfo{};
}

// Reports the change from the last state behaviours heard of to the current one. States passed
// through in between get no calls; re-entering the same state gives it an exit and then an enter
// call.
void Animator::DeliverPending(Runtime& rt) {
  if (!rt.enterPending) return;
  // Lowered before any call: if a behaviour calls Play, Enter raises it again and the new entry is
  // delivered later instead of being lost.
  rt.enterPending = false;
  int left = rt.notified;
  int entered = rt.current;
  rt.notified = entered;
  // A behaviour may call Play or set parameters; the lists themselves never change while bound.
  if (left >= 0) {
    AnimatorStateInfo info = Info(rt, left, rt.exitNormalized);
    for (auto& b : rt.behaviours[static_cast<size_t>(left)]) b->OnStateExit(*this, info);
  }
  AnimatorStateInfo info = Info(rt, entered, rt.normalized);
  for (auto& b : rt.behaviours[static_cast<size_t>(entered)]) b->OnStateEnter(*this, info);
}

// ---- stepping

namespace {

bool ExitTimeReached(double previous, double now, float exitTime, bool loop) {
  // Time stops at 1 here, so a later exit time counts as 1; otherwise it would never be reached.
  if (!loop) return now >= std::min(exitTime, 1.0f);
  // From 1 up the exit time counts total passes: 2.5 is the middle of the third pass, and beyond
  // it the answer stays true.
  if (exitTime >= 1) return now >= exitTime;
  if (now == previous) return false;
  // Below 1 the exit time comes round in each pass. Subtracting it puts the crossing on a whole
  // number: for 0.75, going from 1.7 to 1.8 gives floors 0 and 1, a crossing, while 1.8 to 1.9
  // gives 1 twice. Testing for unequal floors also covers backward play.
  return std::floor(previous - exitTime) != std::floor(now - exitTime);
}

}  // namespace

// Finds the first transition that may be taken now, or -1: any-state ones before the state's own,
// each list in file order. It changes nothing; Advance clears the triggers of the one chosen.
int Animator::FindTransition(const Runtime& rt, double previous) const {
  const AnimatorController& c = *rt.controller;
  const AnimatorState& state = c.states[static_cast<size_t>(rt.current)];
  auto holds = [&](int index) {
    const AnimatorTransition& t = c.transitions[static_cast<size_t>(index)];
    // Otherwise an any-state transition whose bool stays true would restart its own target at each
    // test.
    if (t.from < 0 && t.to == rt.current && !t.canTransitionToSelf) return false;
    if (t.hasExitTime && !ExitTimeReached(previous, rt.normalized, t.exitTime, state.loop)) return false;
    // All conditions must hold; with an empty list the exit time alone decides.
    for (const AnimatorCondition& cond : t.conditions) {
      const Runtime::Value& v = rt.values[static_cast<size_t>(cond.parameter)];
      // Ints are compared as ints, since a float cannot tell 16777216 from 16777217.
      bool isInt = c.parameters[static_cast<size_t>(cond.parameter)].type == AnimatorParameterType::Int;
      bool ok = false;
      switch (cond.mode) {
        case AnimatorConditionMode::True:
        case AnimatorConditionMode::Trigger:
          ok = v.b;
          break;
        case AnimatorConditionMode::False:
          ok = !v.b;
          break;
        case AnimatorConditionMode::Greater:
          ok = isInt ? v.i > cond.intThreshold : v.f > cond.threshold;
          break;
        case AnimatorConditionMode::Less:
          ok = isInt ? v.i < cond.intThreshold : v.f < cond.threshold;
          break;
        case AnimatorConditionMode::Equals:
          ok = v.i == cond.intThreshold;
          break;
        case AnimatorConditionMode::NotEquals:
          ok = v.i != cond.intThreshold;
          break;
      }
      if (!ok) return false;
    }
    return true;
  };
  for (int i : c.anyStateTransitions)
    if (holds(i)) return i;
  for (int i : state.transitions)
    if (holds(i)) return i;
  return -1;
}

void Animator::Advance(float deltaTime) {
  // Called for its effect of refreshing rt_, which is then copied. If a behaviour sets another
  // controller, this step still finishes on the old Runtime.
  Bound();
  std::shared_ptr<Runtime> keep = rt_;  // a behaviour may swap the controller while we work
  if (!keep) return;
  Runtime& rt = *keep;
  const AnimatorController& c = *rt.controller;
  DeliverPending(rt);

  // Taken only after DeliverPending, because a behaviour may have played another state.
  const AnimatorState& state = c.states[static_cast<size_t>(rt.current)];
  float scaled = deltaTime * speed;
  double previous = rt.normalized;
  // Dividing by length turns seconds into passes: 0.1 s in a 2 s state adds 0.05 when both speeds
  // are 1.
  rt.normalized += static_cast<double>(scaled) * state.speed / state.length;
  if (!state.loop) rt.normalized = std::clamp(rt.normalized, 0.0, 1.0);

  bool evaluate = true;
  if (rt.transitionLeft > 0) {
    // Negative speed also runs it down, and speed 0 holds it. With 0.25 left and steps of 0.1, the
    // third step takes it below 0 and tests transitions at once.
    rt.transitionLeft -= std::fabs(scaled);
    evaluate = rt.transitionLeft <= 0;
    if (evaluate) rt.transitionLeft = 0;
  }
  if (evaluate) {
    int t = FindTransition(rt, previous);
    if (t >= 0) {
      const AnimatorTransition& tr = c.transitions[static_cast<size_t>(t)];
      // Triggers this transition does not test stay set. Clearing comes before the enter calls, so
      // a trigger set by a behaviour there survives.
      for (const AnimatorCondition& cond : tr.conditions)
        if (cond.mode == AnimatorConditionMode::Trigger)
          rt.values[static_cast<size_t>(cond.parameter)].b = false;
      // Time left over from the step is not carried across: the target starts exactly at its
      // offset.
      Enter(rt, tr.to, tr.offset);
      rt.transitionLeft = tr.duration;
      DeliverPending(rt);
    }
  }
  Apply(rt);
}

// ---- applying the pose

void Animator::Apply(Runtime& rt) {
  const AnimatorState& state = rt.controller->states[static_cast<size_t>(rt.current)];
  const AnimationClip* clip = state.clip.get();
  if (!clip) return;
  // A loop keeps only the fraction: 2.25 gives 0.25 and -0.25 gives 0.75. The clamp is needed
  // again because Enter accepts start times outside 0 to 1.
  double n = state.loop ? rt.normalized - std::floor(rt.normalized) : std::clamp(rt.normalized, 0.0, 1.0);
  float time = static_cast<float>(n) * clip->length;
  std::vector<Runtime::Binding>& bindings = rt.bindings[static_cast<size_t>(rt.current)];

  for (size_t i = 0; i < clip->tracks.size(); ++i) {
    const AnimationTrack& track = clip->tracks[i];
    Runtime::Binding& b = bindings[i];
    if (b.failed) continue;
    // Null before the first lookup and once the target is gone. A failed lookup does not set
    // failed, so it is tried each step and a child added later is picked up.
    GameObject* go = b.object.Get();
    if (!go) {
      Transform* t = track.path.empty() ? transform : transform->Find(track.path);
      if (!t) {
        Warn("path?" + track.path,
             "clip \"" + clip->name + "\" animates \"" + track.path + "\", which is not there");
        continue;
      }
      go = t->gameObject;
      b.object = go;
    }
    Component* comp = nullptr;
    if (track.type) {
      comp = b.component.Get();
      if (!comp) {
        comp = go->GetComponent(*track.type);
        if (!comp) {
          Warn("component?" + track.path + "/" + track.type->name, "clip \"" + clip->name + "\" animates a " +
                                                                       track.type->name + " on \"" +
                                                                       go->Path() + "\", which has none");
          continue;
        }
        b.component = comp;
      }
    }

    float v[4] = {0, 0, 0, 0};
    if (track.width > 0) track.Sample(time, v);
    Transform* tr = go->transform;
    switch (track.property) {
      case AnimatedProperty::LocalPosition:
      case AnimatedProperty::LocalScale: {
        bool position = track.property == AnimatedProperty::LocalPosition;
        Vec3 old = position ? tr->LocalPosition() : tr->LocalScale();
        // Starts from the present vector so that axes the clip leaves out keep their value:
        // firstAxis 1 with width 1 replaces y alone.
        float p[3] = {old.x, old.y, old.z};
        for (int k = 0; k < track.width; ++k) p[track.firstAxis + k] = v[k];
        if (p[0] == old.x && p[1] == old.y && p[2] == old.z) break;  // unchanged: leave the version alone
        if (position)
          tr->SetLocalPosition({p[0], p[1], p[2]});
        else
          tr->SetLocalScale({p[0], p[1], p[2]});
        break;
      }
      case AnimatedProperty::LocalRotation: {
        Quat old = tr->LocalRotation();
        // Only z is animated; x and y are read back from the current rotation.
        Vec3 e = old.EulerAngles();
        Quat q = Quat::Euler(e.x, e.y, v[0]);
        if (q.x != old.x || q.y != old.y || q.z != old.z || q.w != old.w) tr->SetLocalRotation(q);
        break;
      }
      case AnimatedProperty::Active: {
        bool on = track.values[track.KeyAt(time)].get<bool>();
        if (go->ActiveSelf() != on) go->SetActive(on);
        break;
      }
      case AnimatedProperty::Enabled:
        static_cast<Behaviour*>(comp)->SetEnabled(track.values[track.KeyAt(time)].get<bool>());
        break;
      case AnimatedProperty::Field: {
        try {
          if (track.width == 0) {
            size_t k = track.KeyAt(time);
            // Written when the key changes, not each frame, so a value set by code in between
            // lasts until the next key.
            if (k == b.lastKey) break;
            track.field->read(*comp, track.values[k], rt.ctx);
            b.lastKey = k;
            break;
          }
          // Rounding before the comparison means an int field is written only when the whole
          // number changes: 2.1 and 2.4 both give 2.
          if (track.integer)
            for (float& x : v) x = std::round(x);
          if (b.hasLast && std::equal(v, v + track.width, b.last.begin())) break;
          Json& value = b.value;
          if (track.width == 1) {
            value = track.integer ? Json(static_cast<int>(v[0])) : Json(v[0]);
          } else {
            if (!value.is_array() || value.size() != static_cast<size_t>(track.width)) {
              value = Json::array();
              for (int k = 0; k < track.width; ++k) value.push_back(0.0f);
            }
            for (int k = 0; k < track.width; ++k) value[static_cast<size_t>(k)] = v[k];
          }
          track.field->read(*comp, value, rt.ctx);
          std::copy(v, v + track.width, b.last.begin());
          b.hasLast = true;
        } catch (const std::exception& e) {
          Log::Error("Animator on \"" + gameObject->Path() + "\": clip \"" + clip->name + "\" cannot set " +
                     track.type->name + "." + track.field->name + ": " + e.what());
          b.failed = true;
        }
        break;
      }
    }
  }
}

// ---- the module

void Animator::OnEnable() {
  if (AnimationModule* m = AnimationModule::Current()) m->Add(this);
}

void Animator::OnDisable() {
  if (AnimationModule* m = AnimationModule::Current()) m->Remove(this);
}

AnimationModule* AnimationModule::Current() {
  return Engine::Exists() ? Engine::Get().GetModule<AnimationModule>() : nullptr;
}

// Adding an animator twice has no effect. A new entry goes to the end and is sorted in at the
// start of the next OnAnimate.
void AnimationModule::Add(Animator* animator) {
  for (auto& a : animators_)
    if (a.Get() == animator) return;
  animators_.emplace_back(animator);
  unsorted_ = true;
}

// Empties the entry instead of erasing it: this can run inside OnAnimate, where erasing would
// shift the entries still to come.
void AnimationModule::Remove(Animator* animator) {
  for (auto& a : animators_)
    if (a.Get() == animator) a.Reset();
}

// Emptied entries stay in the list until the next OnAnimate, so the list's size would count too
// many.
size_t AnimationModule::AnimatorCount() const {
  return static_cast<size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return a.Get(); }));
}

void AnimationModule::OnAnimate() {
  // Must come before the sort, whose comparison uses each animator without a null check.
  std::erase_if(animators_, [](const Ref<Animator>& a) { return a.Get() == nullptr; });
  if (unsorted_) {
    // An animator switched off and on again was appended at the end; sorting by instance id gives
    // it back its old place.
    std::stable_sort(animators_.begin(), animators_.end(),
                     [](const Ref<Animator>& a, const Ref<Animator>& b) {
                       return a.Get()->InstanceId() < b.Get()->InstanceId();
                     });
    unsorted_ = false;
  }
  // Animators switched on during the step join at the end; those switched off read null.
  for (size_t i = 0; i < animators_.size(); ++i) {
    // Indexed afresh each round, because Add during Advance may grow the vector and invalidate
    // iterators.
    Animator* a = animators_[i].Get();
    if (!a || !a->IsActiveAndEnabled()) continue;
    a->Advance(a->unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
  }
}

VW_REGISTER_MODULE(AnimationModule, 600)

}  // namespace vw
