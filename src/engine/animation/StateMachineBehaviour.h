#pragma once
// Behaviours attached to controller states, told when their state is entered or left. Game code
// defines cues such as "play sound X on enter":
//
//   class PlaySoundOnEnter : public vw::StateMachineBehaviour {
//     VW_STATE_BEHAVIOUR(PlaySoundOnEnter)
//    public:
//     std::string sound;
//     void OnStateEnter(vw::Animator& animator, const vw::StateInfo& state) override;
//   };
//   // .cpp (include "engine/core/Serialization.h"):
//   VW_REGISTER_STATE_BEHAVIOUR(PlaySoundOnEnter) { t.Field("sound", &PlaySoundOnEnter::sound); }
//
// A controller state lists them by type name with their fields:
//   "behaviours": [{"type": "PlaySoundOnEnter", "sound": "Jump"}]
// Every animator makes its own instances, so a behaviour may keep per-animator state.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace vw {

class Animator;

// What a behaviour learns about the state it is told about.
struct AnimatorStateInfo {
  std::string name;
  int index = -1;
  float normalizedTime = 0;  // 1 per pass through the clip
  float length = 1;          // seconds of one pass at speed 1
  float speed = 1;           // the state's own speed
  bool loop = true;
  bool IsName(const std::string& n) const { return name == n; }
};
using StateInfo = AnimatorStateInfo;

class StateMachineBehaviour;

struct StateBehaviourField {
  std::string name;
  std::function<void(StateMachineBehaviour&, const Json&, LoadContext&)> read;
  std::function<Json(const StateMachineBehaviour&, DumpContext&)> write;
};

struct StateBehaviourType {
  std::string name;
  std::function<std::unique_ptr<StateMachineBehaviour>()> create;
  std::vector<StateBehaviourField> fields;
  const StateBehaviourField* FindField(const std::string& fieldName) const;
};

class StateBehaviourRegistry {
 public:
  static void Register(const StateBehaviourType& type);
  static const StateBehaviourType* Find(const std::string& name);
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual const StateBehaviourType& Type() const = 0;
  virtual void OnStateEnter(Animator& /*animator*/, const StateInfo& /*state*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const StateInfo& /*state*/) {}
};

template <typename C>
class StateBehaviourBuilder {
 public:
  explicit StateBehaviourBuilder(StateBehaviourType& type) : type_(type) {}
  // The field codecs are those of scene files (include "engine/core/Serialization.h").
  template <typename F>
  StateBehaviourBuilder& Field(const char* name, F C::*member) {
    StateBehaviourField f;
    f.name = name;
    f.read = [member](StateMachineBehaviour& b, const Json& j, LoadContext& ctx) {
      FieldCodec<F>::Read(j, static_cast<C&>(b).*member, ctx);
    };
    f.write = [member](const StateMachineBehaviour& b, DumpContext& ctx) {
      return FieldCodec<F>::Write(static_cast<const C&>(b).*member, ctx);
    };
    type_.fields.push_back(std::move(f));
    return *this;
  }

 private:
  StateBehaviourType& type_;
};

namespace animation_detail {
template <typename C>
const StateBehaviourType& BuildStateBehaviourType(const char* name,
                                                  void (*reflect)(StateBehaviourBuilder<C>&)) {
  static StateBehaviourType info = [&] {
    StateBehaviourType t;
    t.name = name;
    t.create = [] { return std::unique_ptr<StateMachineBehaviour>(new C()); };
    StateBehaviourBuilder<C> builder(t);
    reflect(builder);
    return t;
  }();
  return info;
}
struct StateBehaviourRegistrar {
  explicit StateBehaviourRegistrar(const StateBehaviourType& type) { StateBehaviourRegistry::Register(type); }
};
}  // namespace animation_detail

#define VW_STATE_BEHAVIOUR(Class)                             \
 public:                                                      \
  static const ::vw::StateBehaviourType& StaticType();        \
  const ::vw::StateBehaviourType& Type() const override {     \
    return StaticType();                                      \
  }                                                           \
  static void Reflect(::vw::StateBehaviourBuilder<Class>& t); \
                                                              \
 private:

#define VW_REGISTER_STATE_BEHAVIOUR(Class)                                                  \
  const ::vw::StateBehaviourType& Class::StaticType() {                                     \
    return ::vw::animation_detail::BuildStateBehaviourType<Class>(#Class, &Class::Reflect); \
  }                                                                                         \
  static const ::vw::animation_detail::StateBehaviourRegistrar vw_state_behaviour_##Class(  \
      Class::StaticType());                                                                 \
  void Class::Reflect([[maybe_unused]] ::vw::StateBehaviourBuilder<Class>& t)

}  // namespace vw
