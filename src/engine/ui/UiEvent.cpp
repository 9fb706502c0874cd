/*
 * Reads, writes and calls the bindings that tie a UI event to a component's method by name.
 * Reading checks the JSON's form and type names at once, and leaves checks on the target object to
 * a fixup. Invoke looks the component up afresh on each call, picks the argument and calls through
 * the method's reflection entry. Loading reports mistakes by throwing FieldError, while Invoke
 * logs them.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace vw {

namespace {

bool IsObjectReference(const Json& j) {
  return j.is_object() && (j.contains("id") || j.contains("ext"));
}

// With a type found, the first component that is of it or derives from it matches, so "Text" also
// finds a TextMesh. Otherwise the first component with the method wins, which makes component
// order matter.
Component* FindTarget(GameObject* go, const std::string& component, const std::string& method) {
  const TypeInfo* type = component.empty() ? nullptr : TypeRegistry::Find(component);
  for (auto& c : go->Components()) {
    if (type ? c->Type().IsA(*type) : c->Type().FindMethod(method) != nullptr) return c.get();
  }
  return nullptr;
}

std::string Describe(const UiBinding& b) {
  std::string who = b.target ? b.target->name : std::string("(gone)");
  return who + "." + (b.component.empty() ? std::string("?") : b.component) + "." + b.method;
}

}  // namespace

void ReadUiBinding(const Json& j, UiBinding& b, LoadContext& ctx, bool eventHasValue) {
  if (!j.is_object() || !j.contains("target") || !j.contains("method"))
    throw FieldError("expected {\"target\": id, \"component\": \"Type\", \"method\": \"Name\"}, got " +
                     DescribeJson(j));
  // Unknown keys are rejected, so a misspelt "argument" fails the load instead of passing as a
  // binding without one.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k != "target" && k != "component" && k != "method" && k != "argument")
      throw FieldError("unknown key \"" + k + "\" of a binding");
  }
  if (!j["method"].is_string()) throw FieldError("expected a method name, got " + DescribeJson(j["method"]));
  b.method = j["method"].get<std::string>();
  b.component.clear();
  const TypeInfo* type = nullptr;
  if (j.contains("component")) {
    if (!j["component"].is_string())
      throw FieldError("expected a component type name, got " + DescribeJson(j["component"]));
    b.component = j["component"].get<std::string>();
    type = TypeRegistry::Find(b.component);
    if (!type) throw FieldError("unknown component type \"" + b.component + "\"");
    if (!type->FindMethod(b.method))
      throw FieldError(b.component + " has no scene-callable method \"" + b.method + "\"");
  }
  // Presence alone counts: an explicit null is an argument too, and is passed in place of the
  // event's value.
  b.hasArgument = j.contains("argument");
  b.argumentIsObject = b.hasArgument && IsObjectReference(j["argument"]);
  b.argument = b.hasArgument && !b.argumentIsObject ? j["argument"] : Json();
  b.argumentObject = nullptr;
  if (j["target"].is_null()) throw FieldError("a binding needs a target object");
  FieldCodec<Ref<GameObject>>::Read(j["target"], b.target, ctx);
  if (b.argumentIsObject) FieldCodec<Ref<GameObject>>::Read(j["argument"], b.argumentObject, ctx);
  // Once the target exists: it must carry the component and the method must fit the call.
  UiBinding* binding = &b;
  // The fixup keeps the address of the binding, so the binding must neither move nor be destroyed
  // before the fixups run. UiEvent's reader therefore sizes its vector before reading the
  // elements.
  ctx.fixups.push_back([binding, eventHasValue] {
    GameObject* go = binding->target;
    if (!go) throw FieldError("a binding needs a target object");
    Component* c = FindTarget(go, binding->component, binding->method);
    if (!c) {
      if (binding->component.empty())
        throw FieldError(go->name + " has no component with a method \"" + binding->method + "\"");
      throw FieldError(go->name + " has no " + binding->component);
    }
    const MethodInfo* m = c->Type().FindMethod(binding->method);
    if (!m) throw FieldError(c->Type().name + " has no scene-callable method \"" + binding->method + "\"");
    if (m->arity == 0 && binding->hasArgument)
      throw FieldError(c->Type().name + "." + binding->method + " takes no argument");
    // A one-argument method may go without an argument only if the event carries a value:
    // UiDemo.ShowVolume fits a UiEvent<float> as it is, but a UiEvent<> has to supply a number.
    if (m->arity == 1 && !binding->hasArgument && !eventHasValue)
      throw FieldError(c->Type().name + "." + binding->method + " needs an \"argument\"");
  });
}

Json WriteUiBinding(const UiBinding& b, DumpContext& ctx) {
  Json out = Json::object();
  out["target"] = WriteObjectRef(b.target.Get(), ctx);
  // Left out when empty, so the binding reads back with the same search by method.
  if (!b.component.empty()) out["component"] = b.component;
  out["method"] = b.method;
  if (b.hasArgument) {
    if (b.argumentIsObject) {
      Json ref = WriteObjectRef(b.argumentObject.Get(), ctx);
      // A plain id would read back as a number; references are always written as objects.
      if (ref.is_number_integer()) ref = Json{{"id", ref}};
      out["argument"] = ref;
    } else {
      out["argument"] = b.argument;
    }
  }
  return out;
}

void UiBinding::Invoke(const Json& eventValue) const {
  GameObject* go = target;
  if (!go) return;  // the target was destroyed: the binding goes quiet, as a handle does
  Component* c = FindTarget(go, component, method);
  const MethodInfo* m = c ? c->Type().FindMethod(method) : nullptr;
  if (!m) {
    Log::Warning("ui: binding " + Describe(*this) + " finds no such method on " + go->name);
    return;
  }
  // Stays null for a method that takes no argument, even if the event has a value.
  Json arg;
  if (m->arity == 1) {
    if (hasArgument && argumentIsObject) {
      GameObject* a = argumentObject;
      if (!a) {
        Log::Warning("ui: binding " + Describe(*this) + ": its argument object is gone");
        return;
      }
      // Passes the live object by its instance id; the pointer codec resolves it through the
      // context below, which is why allowExternal is set there.
      arg = Json{{"ext", a->InstanceId()}};
    } else {
      arg = hasArgument ? argument : eventValue;
    }
  }
  LoadContext ctx;
  ctx.file = "binding " + Describe(*this);
  ctx.allowExternal = true;
  // A FieldError, such as from a value that doesn't convert to the parameter's type, ends here, so
  // the event's remaining bindings and listeners still run.
  try {
    m->invoke(*c, arg, &ctx);
  } catch (const FieldError& e) {
    Log::Error("ui: binding " + Describe(*this) + ": " + e.what());
  }
  if (!ctx.fixups.empty()) {
    // A Ref<T> parameter resolves only when a file is built; at call time the method got null.
    Log::Warning("ui: binding " + Describe(*this) +
                 " passes an object to a Ref parameter; declare the parameter as a pointer");
  }
}

}  // namespace vw
