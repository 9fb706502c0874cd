/*
 * Keeps a by-name table of component types and supplies the shared parts of reading and writing
 * their fields. Types register through TypeRegistrar objects during static initialisation, and
 * scene code later finds them by name. Field and method lookups walk from a type up its base
 * chain. The JSON readers throw FieldError with just a reason; the scene builder adds file, object
 * and field.
 */
#include "engine/core/Reflection.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"

namespace vw {

namespace {
// The static inside the function is built on first use, so registrars in other source files can
// run before this file's own statics are set up.
std::map<std::string, const TypeInfo*>& Types() {
  static std::map<std::string, const TypeInfo*> types;
  return types;
}
}  // namespace

void TypeRegistry::Register(const TypeInfo& type) {
  auto& types = Types();
  auto it = types.find(type.name);
  // Registering the same TypeInfo again is silent. A different one under a used name is logged and
  // then takes the name, so the last one registered wins.
  if (it != types.end() && it->second != &type) Log::Error("two component types are named " + type.name);
  types[type.name] = &type;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [name, t] : Types()) out.push_back(t);
  return out;
}

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
  // The search starts at the most derived type, so a field declared again in a subclass hides the
  // base one.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& methodName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == methodName) return &m;
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t : chain)
    for (const FieldInfo& f : t->fields) {
      bool overridden = false;
      // A field declared again takes the place of the base one instead of being appended: base
      // fields a, b and derived fields b, c give a, derived b, c.
      for (auto*& existing : out)
        if (existing->name == f.name) {
          existing = &f;
          overridden = true;
        }
      if (!overridden) out.push_back(&f);
    }
  return out;
}

namespace {
// Writes at most `limit` characters of `value` in JSON form. It stops descending once the text is
// long enough, so a value nested thousands deep costs a few frames of stack, not thousands.
void QuoteJson(const Json& value, std::string& out, size_t limit) {
  if (out.size() > limit) return;
  if (value.is_array() || value.is_object()) {
    bool array = value.is_array();
    out += array ? '[' : '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
      if (!first) out += ',';
      first = false;
      // Without the replace handler dump() throws on text that is not UTF-8, and the error message
      // being built would be lost.
      if (!array) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
      QuoteJson(it.value(), out, limit);
    }
    out += array ? ']' : '}';
    return;
  }
  // A scalar is written whole, so a long string can pass the limit; DescribeJson cuts the result.
  out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace

std::string DescribeJson(const Json& value) {
  constexpr size_t kQuoteChars = 40;  // longest quote of a value in a message
  std::string s;
  QuoteJson(value, s, kQuoteChars);
  if (s.size() > kQuoteChars) s = s.substr(0, kQuoteChars - 3) + "...";
  const char* kind = value.is_null()      ? "null"
                     : value.is_boolean() ? "a flag"
                     : value.is_number()  ? "a number"
                     : value.is_string()  ? "a string"
                     : value.is_array()   ? "a list"
                                          : "an object";
  return std::string(kind) + " " + s;
}

Json FloatJson(float value) {
  if (!std::isfinite(value)) return value != value ? Json("NaN") : Json(value > 0 ? "Infinity" : "-Infinity");
  char buf[32];
  // Going through the shortest float text gives the double 0.3 for 0.3f; a plain cast would print
  // 0.30000001192092896.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  double d = std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
  return d;
}

// Entries of out beyond the list's length keep the caller's values, which is how defaults for
// left-out numbers work. out needs room for maxCount floats.
void ReadFloats(const Json& j, float* out, int minCount, int maxCount, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
    throw FieldError(std::string("expected ") + what + ", got " + DescribeJson(j));
  for (size_t i = 0; i < j.size(); ++i) {
    if (!JsonToFloat(j[i], out[i]))
      throw FieldError(std::string("expected ") + what + " within float range, got " + DescribeJson(j));
  }
}

void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext&) {
  if (j.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    std::string s = j.get<std::string>();
    auto hex = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
    // Checked in full before hex() runs, because stoi throws its own exceptions on text that is
    // not a number.
    bool ok = !s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok)
      throw FieldError("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], got " +
                       DescribeJson(j));
    // "#ff8000" gives 1, 128/255 = 0.502, 0 and, without alpha digits, alpha 1.
    v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    return;
  }
  float f[4] = {1, 1, 1, 1};
  ReadFloats(j, f, 3, 4, "a colour [r, g, b] or [r, g, b, a] from 0 to 1");
  v = {f[0], f[1], f[2], f[3]};
}

// With localIds, a target in the copied tree becomes its local id and one outside it becomes
// {"ext": instance id}. Without localIds the path is written, which suits dumps but not loading,
// since Resolve refuses a plain string.
Json WriteObjectRef(const GameObject* target, DumpContext& ctx) {
  if (!target) return nullptr;
  if (ctx.localIds) {
    auto it = ctx.localIds->find(target);
    if (it != ctx.localIds->end()) return it->second;
    return Json{{"ext", target->InstanceId()}};
  }
  return target->Path();
}

// A number is looked up among the ids collected so far, so the target object has to be built
// first. The "ext" form works only where allowExternal is set, as CopyLive does.
GameObject* LoadContext::Resolve(const Json& ref) const {
  if (ref.is_number()) {
    int64_t id = 0;
    if (!JsonToInt64(ref, id)) throw FieldError("expected an object id, got " + DescribeJson(ref));
    auto it = ids.find(id);
    if (it == ids.end())
      throw FieldError("expected the id of an object in this file, but no object has id " + ref.dump());
    return it->second;
  }
  if (ref.is_object()) {
    if (ref.contains("ext")) {
      if (!allowExternal) throw FieldError("expected an object id, got " + DescribeJson(ref));
      uint64_t instance = 0;
      if (!JsonToUint64(ref["ext"], instance))
        throw FieldError("expected an instance id, got " + DescribeJson(ref));
      GameObject* go = Engine::Get().FindByInstanceId(instance);
      if (!go) throw FieldError("the referenced object is gone");
      return go;
    }
    if (!ref.contains("id") || !ref["id"].is_number())
      throw FieldError("expected {\"id\": N, \"path\": \"child/path\"}, got " + DescribeJson(ref));
    GameObject* base = Resolve(ref["id"]);
    if (!ref.contains("path")) return base;
    if (!ref["path"].is_string())
      throw FieldError("expected a child path string, got " + DescribeJson(ref["path"]));
    std::string path = ref["path"].get<std::string>();
    Transform* t = path.empty() ? base->transform : base->transform->Find(path);
    if (!t)
      throw FieldError("expected a child \"" + path + "\" under object id " + ref["id"].dump() +
                       ", found none");
    return t->gameObject;
  }
  throw FieldError("expected a reference (an object id), got " + DescribeJson(ref));
}

}  // namespace vw
