#pragma once
// The animator component: runs an animation controller on its object. Code sets parameters and
// triggers; every frame (step 6) the animation module advances the playing state by
// Time::deltaTime x speed, takes at most one transition and writes the state's clip into the
// object and its children.
//
//   {"type": "Animator", "controller": "Girl", "speed": 1}
//
// A trigger stays set until a transition that tests it is taken. Setting or reading a parameter
// the controller does not have, or one of another type, logs a warning (once per animator and
// name) and changes nothing. An animator whose controller is missing or was rejected does nothing.
// Disabling the animator pauses it where it is; properties a state does not animate keep the
// values the previous state left.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace vw {

// The parameter values of an animator as one field, for the state dump and copies.
struct AnimatorParameterValues {
  Json values = Json::object();  // name: value; triggers read as true while set
};

template <>
struct FieldCodec<AnimatorParameterValues> {
  static void Read(const Json& j, AnimatorParameterValues& v, LoadContext&);
  static Json Write(const AnimatorParameterValues& v, DumpContext&) { return v.values; }
};

class Animator : public Behaviour {
  VW_COMPONENT(Animator, Behaviour)
 public:
  Asset<AnimatorController> controller;
  float speed = 1;            // negative plays backwards; 0 holds
  bool unscaledTime = false;  // advance by real time (menus that animate while the game is paused)

  Animator();
  ~Animator() override;

  // Code and tests may hand over a controller directly; the animator starts again in its default state.
  void SetController(std::shared_ptr<AnimatorController> c);

  void SetBool(const std::string& name, bool value);
  void SetFloat(const std::string& name, float value);
  void SetInteger(const std::string& name, int value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetBool(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // Jumps to a state, ending any transition. Without a time the state starts from the beginning,
  // unless it is already the current state, which then plays on; with a normalised time it is
  // (re-)entered at that time. The state is current at once; its behaviours hear of it in the
  // next animation step.
  void Play(const std::string& stateName);
  void Play(const std::string& stateName, float normalizedTime);
  bool HasState(const std::string& stateName) const;

  bool IsInTransition() const;
  std::string CurrentStateName() const;  // empty without a controller
  float NormalizedTime() const;          // of the current state; 1 per pass through its clip
  AnimatorStateInfo GetCurrentStateInfo() const;

  // One animation step of deltaTime seconds (before speed); the module calls it every frame.
  void Advance(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Runtime;
  Runtime* Bound() const;
  // The state Play(stateName) goes to, with the transition under way dropped; -1 (and a warning) if none.
  int PlayableState(Runtime*& rt, const std::string& stateName);
  int Parameter(const std::string& name, AnimatorParameterType type, const char* use) const;
  void Warn(const std::string& key, const std::string& message) const;
  void Enter(Runtime& rt, int state, double normalizedTime);
  void DeliverPending(Runtime& rt);
  int FindTransition(const Runtime& rt, double previous) const;
  void Apply(Runtime& rt);
  AnimatorStateInfo Info(const Runtime& rt, int state, double normalizedTime) const;

  // State fields (dump and copies).
  void SetStateFromFile(std::string name);
  void SetNormalizedTime(float t);
  AnimatorParameterValues ParameterValues() const;
  void SetParameterValues(AnimatorParameterValues values);

  mutable std::shared_ptr<Runtime> rt_;
  mutable std::set<std::string> warned_;
  std::optional<float> fileTime_;
};

// Advances every enabled animator in step 6 of the frame.
class AnimationModule : public EngineModule {
 public:
  void OnAnimate() override;
  void Add(Animator* animator);
  void Remove(Animator* animator);
  size_t AnimatorCount() const;
  static AnimationModule* Current();  // of the running engine; null without one

 private:
  std::vector<Ref<Animator>> animators_;  // creation order
  bool unsorted_ = false;
};

}  // namespace vw
