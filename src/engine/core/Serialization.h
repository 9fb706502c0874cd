/*
 * Turns JSON values into typed fields and back through one FieldCodec specialisation per kind of
 * value, picked at compile time by the field's C++ type. Read checks the JSON's shape and throws
 * FieldError with what it expected and what it got; Write builds the JSON for a dump or a copy.
 * Vectors hand each element to its own type's codec, so lists nest. References need two passes:
 * Read only queues a closure in LoadContext, and these must run after the file's objects exist,
 * while the context and the fields are still at the same addresses.
 */
#pragma once
// How field values read from files and write to dumps. Every field kind has a codec.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Reflection.h"

namespace vw {

class Prefab;

// Collects what one file build needs: ids of the file's objects and the references to resolve
// once every object exists.
class LoadContext {
 public:
  std::string file;
  std::map<int64_t, GameObject*> ids;
  // Objects outside the tree being copied, by instance id (Instantiate of live objects).
  bool allowExternal = false;
  // Each entry holds raw pointers to a field and to this context, so run them before either is
  // moved, copied away or destroyed. They can throw FieldError.
  std::vector<std::function<void()>> fixups;

  GameObject* Resolve(const Json& ref) const;  // throws FieldError
};

class DumpContext {
 public:
  // Set while copying a live tree: references into the tree write their local id, others their
  // instance id.
  const std::map<const GameObject*, int64_t>* localIds = nullptr;
};

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& v, LoadContext&) {
    // Strict on purpose of type: 0, 1 and "true" are refused rather than converted.
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + DescribeJson(j));
    v = j.get<bool>();
  }
  static Json Write(const bool& v, DumpContext&) { return v; }
};

template <>
struct FieldCodec<int> {
  static void Read(const Json& j, int& v, LoadContext&) {
    // A number that fails, such as 2.5 or one too large for int, gets the message that mentions
    // the range; a string or list gets the shorter one.
    if (!JsonToInt(j, v))
      throw FieldError(std::string(j.is_number() ? "expected a whole number within int range"
                                                 : "expected a whole number") +
                       ", got " + DescribeJson(j));
  }
  static Json Write(const int& v, DumpContext&) { return v; }
};

template <>
struct FieldCodec<float> {
  static void Read(const Json& j, float& v, LoadContext&) {
    if (!JsonToFloat(j, v)) throw FieldError("expected a number within float range, got " + DescribeJson(j));
  }
  static Json Write(const float& v, DumpContext&) { return FloatJson(v); }
};

template <>
struct FieldCodec<double> {
  static void Read(const Json& j, double& v, LoadContext&) {
    if (!JsonToDouble(j, v)) throw FieldError("expected a number, got " + DescribeJson(j));
  }
  static Json Write(const double& v, DumpContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, LoadContext&) {
    if (!j.is_string()) throw FieldError("expected a string, got " + DescribeJson(j));
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, DumpContext&) { return v; }
};

void ReadFloats(const Json& j, float* out, int minCount, int maxCount, const char* what);

template <>
struct FieldCodec<Vec2> {
  static void Read(const Json& j, Vec2& v, LoadContext&) {
    float f[2] = {v.x, v.y};
    ReadFloats(j, f, 2, 2, "a 2D vector [x, y]");
    v = {f[0], f[1]};
  }
  static Json Write(const Vec2& v, DumpContext&) { return Json::array({FloatJson(v.x), FloatJson(v.y)}); }
};

template <>
struct FieldCodec<Vec3> {
  static void Read(const Json& j, Vec3& v, LoadContext&) {
    // The third slot starts at 0, not at v.z, so [1, 2] means z = 0 and does not keep the field's
    // earlier z.
    float f[3] = {v.x, v.y, 0};
    ReadFloats(j, f, 2, 3, "a vector [x, y] or [x, y, z]");
    v = {f[0], f[1], f[2]};
  }
  static Json Write(const Vec3& v, DumpContext&) {
    return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)});
  }
};

template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& v, LoadContext&);
  static Json Write(const Color& v, DumpContext&) {
    return Json::array({FloatJson(v.r), FloatJson(v.g), FloatJson(v.b), FloatJson(v.a)});
  }
};

// Rotations read as an angle about z in degrees, or Euler angles [x, y, z].
template <>
struct FieldCodec<Quat> {
  static void Read(const Json& j, Quat& v, LoadContext&) {
    // A plain 90 becomes Euler(0, 0, 90); anything that isn't a number must be a list of exactly
    // three angles.
    if (j.is_number()) {
      float angle = 0;
      if (!JsonToFloat(j, angle))
        throw FieldError("expected an angle within float range, got " + DescribeJson(j));
      v = Quat::Euler(0, 0, angle);
      return;
    }
    float f[3] = {0, 0, 0};
    ReadFloats(j, f, 3, 3, "an angle in degrees or Euler angles [x, y, z]");
    v = Quat::Euler(f[0], f[1], f[2]);
  }
  // Writes one number, which Read takes back as an angle about z; tilt about x or y is not part of
  // the output.
  static Json Write(const Quat& v, DumpContext&) { return FloatJson(v.ZAngle()); }
};

// The position in EnumNames is the enumerator's value, so the names must follow the enumerators in
// order, from 0 without gaps: matching the third name yields value 2. A value beyond the table is
// written as a number, a form that Read does not accept.
template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const Json& j, E& v, LoadContext&) {
    const auto& names = EnumNames<E>::names;
    if (j.is_string()) {
      for (size_t i = 0; i < std::size(names); ++i)
        if (j.get<std::string>() == names[i]) {
          v = static_cast<E>(i);
          return;
        }
    }
    std::string expected = "one of";
    for (size_t i = 0; i < std::size(names); ++i)
      expected += std::string(i ? ", " : " ") + "\"" + names[i] + "\"";
    throw FieldError("expected " + expected + ", got " + DescribeJson(j));
  }
  static Json Write(const E& v, DumpContext&) {
    const auto& names = EnumNames<E>::names;
    size_t i = static_cast<size_t>(v);
    return i < std::size(names) ? Json(names[i]) : Json(static_cast<int>(i));
  }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list, got " + DescribeJson(j));
    v.clear();
    // Sized once before any element is read, because a Ref element queues a pointer to its own
    // slot. Growing the vector during the loop, or resizing it before the fixups run, would leave
    // those pointers dangling.
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Read(j[i], v[i], ctx);
      } catch (const FieldError& e) {
        // Each level puts its index in front, so a bad value in a nested list reads "[2]: [0]:
        // expected ...". Elements before the failing one have already been overwritten.
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static Json Write(const std::vector<T>& v, DumpContext& ctx) {
    Json out = Json::array();
    for (const T& x : v) out.push_back(FieldCodec<T>::Write(x, ctx));
    return out;
  }
};

// Needed because std::vector<bool> packs its elements: v[i] gives a proxy, which can't bind to the
// bool& that the general version passes on.
template <>
struct FieldCodec<std::vector<bool>> {
  static void Read(const Json& j, std::vector<bool>& v, LoadContext&) {
    if (!j.is_array()) throw FieldError("expected a list, got " + DescribeJson(j));
    v.clear();
    for (auto& e : j) {
      if (!e.is_boolean()) throw FieldError("expected a list of true or false, got " + DescribeJson(e));
      v.push_back(e.get<bool>());
    }
  }
  static Json Write(const std::vector<bool>& v, DumpContext&) {
    Json out = Json::array();
    for (bool b : v) out.push_back(b);
    return out;
  }
};

Json WriteObjectRef(const GameObject* target, DumpContext& ctx);

// A reference to an object, or to a component of that object, in the same file.
// Written as the object's id, {"id": N, "path": "child/path"}, or null.
template <typename T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
    // Null until its fixup runs, so code that runs between reading and resolving must not rely on
    // the reference. A JSON null queues nothing and stays null.
    v = nullptr;
    if (j.is_null()) return;
    if (!(j.is_number() || j.is_object() || j.is_string()))
      throw FieldError("expected a reference (an object id), got " + DescribeJson(j));
    Ref<T>* field = &v;
    // The closure outlives this call, so it keeps its own copy of the JSON, while the field and
    // the context are held by address.
    Json ref = j;
    // Resolve once every object of the file exists; errors still name this field.
    ctx.fixups.push_back([field, ref, &ctx] {
      GameObject* go = ctx.Resolve(ref);
      if constexpr (std::is_same_v<T, GameObject>) {
        *field = go;
      } else {
        // The JSON names just the object; the component is looked up by the field's type T, and
        // its absence is an error rather than a null reference.
        T* c = go->GetComponent<T>();
        if (!c)
          throw FieldError("expected an object with a " + T::StaticType().name + ", but " + go->name +
                           " has none");
        *field = c;
      }
    });
  }
  // A component reference is written as its owning object, which matches how Read finds it again
  // through T.
  static Json Write(const Ref<T>& v, DumpContext& ctx) {
    T* p = v.Get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
      return WriteObjectRef(p, ctx);
    else
      return WriteObjectRef(p->gameObject, ctx);
  }
};

template <typename T>
struct FieldCodec<Asset<T>> {
  static void Read(const Json& j, Asset<T>& v, LoadContext&) {
    if (j.is_null()) {
      v = {};
      return;
    }
    if (!j.is_string()) throw FieldError("expected an asset path, got " + DescribeJson(j));
    // The path is stored before the load is tried, so after a failure v holds the new path with a
    // null asset.
    std::string error;
    // Into the path's own room: animations swap sprites by path many times a second.
    v.path.assign(j.get_ref<const std::string&>());
    v.asset = AssetCache::Load<T>(v.path, error);
    if (!v.asset) throw FieldError("expected a loadable asset at \"" + v.path + "\": " + error);
  }
  // An empty path becomes null, which Read turns back into an empty Asset.
  static Json Write(const Asset<T>& v, DumpContext&) { return v.path.empty() ? Json(nullptr) : Json(v.path); }
};

}  // namespace vw
