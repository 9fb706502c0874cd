#pragma once
// One table per component class: its designer fields and its scene-callable methods. The scene
// loader, the state dump, Instantiate and the debug inspector all read the same table.
//
//   class Door : public Behaviour {
//     VW_COMPONENT(Door, Behaviour)
//    public:
//     float speed = 2;
//     Ref<GameObject> target;
//     void Open();
//   };
//   // Door.cpp
//   VW_REGISTER(Door) { t.Field("speed", &Door::speed).Field("target", &Door::target).Method("Open",
//   &Door::Open); }
#include <charconv>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace vw {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class GameObject;
class LoadContext;
class DumpContext;

// A value in a file that does not fit its field; the loader adds the file, object and field.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string DescribeJson(const Json& value);  // a short quote of a value for error messages
// Floats print in their shortest form that reads back the same (0.3f prints as 0.3).
Json FloatJson(float value);

template <typename T, typename Enable = void>
struct FieldCodec;  // static void Read(const Json&, T&, LoadContext&); static Json Write(const T&,
                    // DumpContext&)

struct FieldInfo {
  std::string name;
  bool state = false;  // run-time state: dumped and copied, not meant for designers
  bool plainText = false;  // a string or list of strings, not a reference or an asset (the validator)
  std::function<void(Component&, const Json&, LoadContext&)> read;
  std::function<Json(const Component&, DumpContext&)> write;
};

struct MethodInfo {
  std::string name;
  int arity = 0;  // 0 or 1
  std::function<void(Component&, const Json& argument, LoadContext* ctx)> invoke;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  bool hasUpdate = false;
  bool hasFixedUpdate = false;
  bool hasLateUpdate = false;

  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  const FieldInfo* FindField(const std::string& fieldName) const;
  const MethodInfo* FindMethod(const std::string& methodName) const;
  // Base fields first, in declaration order.
  std::vector<const FieldInfo*> AllFields() const;
};

class TypeRegistry {
 public:
  static void Register(const TypeInfo& type);
  static const TypeInfo* Find(const std::string& name);
  static std::vector<const TypeInfo*> All();
};

template <typename C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <typename F>
  TypeBuilder& Field(const char* name, F C::*member, bool state = false) {
    FieldInfo f;
    f.name = name;
    f.state = state;
    f.plainText = std::is_same_v<F, std::string> || std::is_same_v<F, std::vector<std::string>>;
    f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
      FieldCodec<F>::Read(j, static_cast<C&>(c).*member, ctx);
    };
    f.write = [member](const Component& c, DumpContext& ctx) {
      return FieldCodec<F>::Write(static_cast<const C&>(c).*member, ctx);
    };
    Add(std::move(f));
    return *this;
  }
  template <typename F>
  TypeBuilder& State(const char* name, F C::*member) {
    return Field(name, member, true);
  }
  // A value reached through a getter and a setter (the setter may do work, such as moving a body).
  template <typename F>
  TypeBuilder& Property(const char* name, F (C::*getter)() const, void (C::*setter)(F), bool state = false) {
    FieldInfo f;
    f.name = name;
    f.state = state;
    f.read = [getter, setter](Component& c, const Json& j, LoadContext& ctx) {
      std::decay_t<F> value = (static_cast<C&>(c).*getter)();
      FieldCodec<std::decay_t<F>>::Read(j, value, ctx);
      (static_cast<C&>(c).*setter)(value);
    };
    f.write = [getter](const Component& c, DumpContext& ctx) {
      return FieldCodec<std::decay_t<F>>::Write((static_cast<const C&>(c).*getter)(), ctx);
    };
    Add(std::move(f));
    return *this;
  }
  // A value that can only be read: dumped, never set from files or copies.
  template <typename F>
  TypeBuilder& ReadOnly(const char* name, F (C::*getter)() const) {
    FieldInfo f;
    f.name = name;
    f.state = true;
    f.read = [](Component&, const Json&, LoadContext&) {};
    f.write = [getter](const Component& c, DumpContext& ctx) {
      return FieldCodec<std::decay_t<F>>::Write((static_cast<const C&>(c).*getter)(), ctx);
    };
    Add(std::move(f));
    return *this;
  }
  template <typename F>
  TypeBuilder& Property(const char* name, F (C::*getter)() const, void (C::*setter)(const F&)) {
    FieldInfo f;
    f.name = name;
    f.read = [getter, setter](Component& c, const Json& j, LoadContext& ctx) {
      F value = (static_cast<C&>(c).*getter)();
      FieldCodec<F>::Read(j, value, ctx);
      (static_cast<C&>(c).*setter)(value);
    };
    f.write = [getter](const Component& c, DumpContext& ctx) {
      return FieldCodec<F>::Write((static_cast<const C&>(c).*getter)(), ctx);
    };
    Add(std::move(f));
    return *this;
  }
  TypeBuilder& Method(const char* name, void (C::*method)()) {
    MethodInfo m;
    m.name = name;
    m.arity = 0;
    m.invoke = [method](Component& c, const Json&, LoadContext*) { (static_cast<C&>(c).*method)(); };
    info_.methods.push_back(std::move(m));
    return *this;
  }
  // One-argument methods take their argument from the binding (a number, a string, a flag, a reference).
  template <typename A>
  TypeBuilder& Method(const char* name, void (C::*method)(A)) {
    MethodInfo m;
    m.name = name;
    m.arity = 1;
    m.invoke = [method](Component& c, const Json& arg, LoadContext* ctx) {
      std::decay_t<A> value{};
      FieldCodec<std::decay_t<A>>::Read(arg, value, *ctx);
      (static_cast<C&>(c).*method)(value);
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

 private:
  void Add(FieldInfo f) {
    for (auto& existing : info_.fields)
      if (existing.name == f.name) {
        existing = std::move(f);
        return;
      }
    info_.fields.push_back(std::move(f));
  }
  TypeInfo& info_;
};

namespace detail {
template <typename C, typename B>
const TypeInfo& BuildType(const char* name, void (*reflect)(TypeBuilder<C>&)) {
  static TypeInfo info = [&] {
    TypeInfo t;
    t.name = name;
    t.base = &B::StaticType();
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
      t.create = [] { return std::unique_ptr<Component>(new C()); };
    t.hasUpdate = !std::is_same_v<decltype(&C::Update), void (Component::*)()>;
    t.hasFixedUpdate = !std::is_same_v<decltype(&C::FixedUpdate), void (Component::*)()>;
    t.hasLateUpdate = !std::is_same_v<decltype(&C::LateUpdate), void (Component::*)()>;
    TypeBuilder<C> builder(t);
    reflect(builder);
    return t;
  }();
  return info;
}
struct TypeRegistrar {
  explicit TypeRegistrar(const TypeInfo& info) { TypeRegistry::Register(info); }
};
}  // namespace detail

#define VW_COMPONENT(Class, Base)                   \
 public:                                            \
  using Super = Base;                               \
  static const ::vw::TypeInfo& StaticType();        \
  const ::vw::TypeInfo& Type() const override {     \
    return StaticType();                            \
  }                                                 \
  static void Reflect(::vw::TypeBuilder<Class>& t); \
                                                    \
 private:

#define VW_REGISTER(Class)                                                            \
  const ::vw::TypeInfo& Class::StaticType() {                                         \
    return ::vw::detail::BuildType<Class, Class::Super>(#Class, &Class::Reflect);     \
  }                                                                                   \
  static const ::vw::detail::TypeRegistrar vw_registrar_##Class(Class::StaticType()); \
  void Class::Reflect([[maybe_unused]] ::vw::TypeBuilder<Class>& t)

// Enums are written by name in files.
template <typename E>
struct EnumNames;  // static constexpr const char* names[] = {...}; values 0..n-1 in order

#define VW_ENUM_NAMES(Enum, ...)                          \
  template <>                                             \
  struct vw::EnumNames<Enum> {                            \
    static constexpr const char* names[] = {__VA_ARGS__}; \
  };

}  // namespace vw
