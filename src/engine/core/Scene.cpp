/*
 * Turns JSON scenes and prefabs into game objects, and live objects back into JSON. SceneBuilder
 * creates objects staged, fills in their header, components and fields, and queues references as
 * fixups that run once the ids are known; CommitStaged then brings the tree to life. A failure on
 * the way throws, and Discard removes what was staged. Instantiate takes the same path, from a
 * prefab's JSON or from a live object serialised first. The scene manager finds files by name,
 * swaps the active scene and counts rejected loads; project settings supply layer names and build
 * indices.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace vw {

// ---- content folders

std::string ContentDir() {
  // The environment variable wins over the folder compiled in. It is read once, so changing it
  // after the first call has no effect.
  static std::string dir = [] {
    if (const char* env = std::getenv("VW_CONTENT_DIR")) return std::string(env);
    return std::string(VW_CONTENT_DIR);
  }();
  return dir;
}

std::string GeneratedDir() {
  static std::string dir = [] {
    if (const char* env = std::getenv("VW_GENERATED_DIR")) return std::string(env);
    return std::string(VW_GENERATED_DIR);
  }();
  return dir;
}

// An absolute path is returned as it is if the file exists. Others are tried in the content folder
// first and then in the generated one, so a content file hides a generated file of the same name.
// An empty string means not found.
std::string ResolveContentPath(const std::string& relative) {
  if (!relative.empty() && relative[0] == '/') return Files::Exists(relative) ? relative : std::string();
  for (const std::string& base : {ContentDir(), GeneratedDir()}) {
    std::string p = base + "/" + relative;
    if (Files::Exists(p)) return p;
  }
  return {};
}

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::string text, why;
  if (!Files::ReadText(path, text, FileLimits::kContentBytes, &why)) {
    error = path + ": " + why;
    return false;
  }
  if (!ParseJsonText(text, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// ---- project settings

namespace {
ProjectSettings& SettingsSlot() {
  static ProjectSettings settings;
  return settings;
}
// Tells Get() whether the slot was filled, since default settings look no different from loaded
// ones.
bool& SettingsLoaded() {
  static bool loaded = false;
  return loaded;
}
}  // namespace

bool ProjectSettings::Load(const std::string& path, std::string& error) {
  Json j;
  if (!ReadJsonFile(path, j, error)) return false;
  // Filled on the side and handed to Set() only at the end, so a failed load leaves the current
  // settings as they were.
  ProjectSettings s;
  s.raw = j;
  // A missing key is fine and leaves the list empty; a key of the wrong kind sets error and
  // returns false.
  auto strings = [&](const char* key, std::vector<std::string>& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_array()) {
      error = path + ": " + key + ": expected a list of names";
      return false;
    }
    for (auto& e : j[key]) {
      if (!e.is_string()) {
        error = path + ": " + key + ": expected a list of names, got " + DescribeJson(e);
        return false;
      }
      out.push_back(e.get<std::string>());
    }
    return true;
  };
  // Has to come before the lists are read: contains() is false on anything but an object, so a
  // top-level array would otherwise pass as empty settings.
  if (!j.is_object()) {
    error = path + ": expected an object with \"buildList\" and \"layers\"";
    return false;
  }
  if (!strings("buildList", s.buildList) || !strings("layers", s.layers)) return false;
  // Gives layer index 0 a name even when the project lists none.
  if (s.layers.empty()) s.layers.push_back("Default");
  // Layer indices run from 0 to 31, the same range ApplyObjectHeader accepts.
  if (s.layers.size() > 32) {
    error = path + ": layers: at most 32 layers";
    return false;
  }
  Set(std::move(s));
  return true;
}

// Also marks the settings as loaded, so a later Get() does not read project.json over them.
void ProjectSettings::Set(ProjectSettings settings) {
  SettingsSlot() = std::move(settings);
  SettingsLoaded() = true;
}

// Reads project.json on the first call unless Set() or Load() came before. If that fails, a
// fallback with the one layer "Default" is stored, so the error is logged once and not on every
// call.
const ProjectSettings& ProjectSettings::Get() {
  if (!SettingsLoaded()) {
    std::string error;
    if (!Load(ContentDir() + "/project.json", error)) {
      Log::Error(error);
      ProjectSettings s;
      s.layers = {"Default"};
      Set(std::move(s));
    }
  }
  return SettingsSlot();
}

int ProjectSettings::LayerIndex(const std::string& name) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == name) return static_cast<int>(i);
  return -1;
}

// Returns the first match: with the build list A, B, A the name A gives 0. A scene that is not
// listed gives -1.
int ProjectSettings::BuildIndexOf(const std::string& scene) const {
  for (size_t i = 0; i < buildList.size(); ++i)
    if (buildList[i] == scene) return static_cast<int>(i);
  return -1;
}

// ---- prefabs

std::shared_ptr<Prefab> Prefab::Load(const std::string& name, std::string& error) {
  std::string file = SceneManager::PrefabPath(name);
  // The name becomes part of a file path, so ".." is refused even if such a file exists; a name
  // cannot step up out of the prefab folders.
  if (name.find("..") != std::string::npos || !Files::Exists(file)) {
    error = "no prefab named \"" + name + "\" (" + file + ")";
    return nullptr;
  }
  auto p = std::make_shared<Prefab>();
  p->name = name;
  p->file = file;
  if (!ReadJsonFile(file, p->root, error)) return nullptr;
  if (!p->root.is_object()) {
    error = file + ": expected one object at the top level";
    return nullptr;
  }
  return p;
}

const Prefab* Resources::Load(const std::string& name) {
  std::string error;
  auto p = AssetCache::Load<Prefab>(name, error);
  if (!p) Log::Error("Resources.Load: " + error);
  // The local shared_ptr ends here, so the pointer is good only while another owner, such as the
  // cache, holds the prefab. It is null after a failed load.
  return p.get();
}

// ---- building objects from files

void SceneBuilder::Fail(const std::string& path, const std::string& field, const std::string& reason) const {
  // Builds "file: object path: field: reason" and always throws. Callers rely on that and use the
  // checked value right after without a return.
  std::string msg = ctx_.file + ": " + (path.empty() ? "(top)" : path);
  if (!field.empty()) msg += ": " + field;
  msg += ": " + reason;
  throw SceneFileError(msg);
}

// Returns the roots still staged; the caller has to commit them. References are resolved after the
// last object is built because they may point to objects further down the file. On failure the
// staged objects are discarded before the exception goes on.
std::vector<GameObject*> SceneBuilder::BuildScene(const Json& scene) {
  try {
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
      Fail("", "objects", "expected {\"objects\": [ ... ]}");
    for (const Json& o : scene["objects"]) roots_.push_back(BuildObject(o, "", nullptr));
    ResolveAll();
  } catch (...) {
    Discard();
    throw;
  }
  return roots_;
}

void SceneBuilder::Discard() {
  // Every object made so far, children included, goes; none was ever alive.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it)
    Engine::Get().DiscardStaged(*it);  // children first
  // Emptied so that a second Discard() does not hand the same objects to the engine again.
  roots_.clear();
  made_.clear();
}

// A fixup must not add further fixups, since growing the vector would invalidate this loop.
void SceneBuilder::ResolveAll() {
  for (auto& fix : ctx_.fixups) fix();
  ctx_.fixups.clear();
}

static std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

// Applies only the keys that are present, so it serves new objects, prefab roots that already have
// values, and the one-key objects ApplyOverrides makes. Name, components, children and overrides
// are accepted as known keys but handled by the callers.
void SceneBuilder::ApplyObjectHeader(GameObject* go, const Json& j, const std::string& path) {
  static const char* known[] = {"id",       "name",      "tag",     "layer",      "active",
                                "position", "rotation",  "scale",   "components", "children",
                                "prefab",   "overrides", "comment", "persistent"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    // A misspelt key rejects the object instead of being silently ignored.
    if (!ok) Fail(path, it.key(), "unknown key of an object");
  }
  if (j.contains("id")) {
    int64_t id = 0;
    if (!JsonToInt64(j["id"], id)) Fail(path, "id", "expected a whole number, got " + DescribeJson(j["id"]));
    // Ids need to be unique within one builder only. A prefab instance is built by its own
    // builder, so ids in its file do not clash with those of the scene.
    if (ctx_.ids.count(id)) Fail(path, "id", "the id " + std::to_string(id) + " is used twice");
    ctx_.ids[id] = go;
  }
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) Fail(path, "tag", "expected a string, got " + DescribeJson(j["tag"]));
    go->tag = j["tag"].get<std::string>();
  }
  if (j.contains("layer")) {
    const Json& l = j["layer"];
    // Stays -1 for an unknown name or a value of another kind, which the range check then rejects.
    // Plain numbers are accepted because SerializeObject writes one for a layer that has no name.
    int index = -1;
    if (l.is_string()) index = ProjectSettings::Get().LayerIndex(l.get<std::string>());
    if (l.is_number() && !JsonToInt(l, index)) index = -1;
    if (index < 0 || index > 31)
      Fail(path, "layer", "expected a layer name of the project, got " + DescribeJson(l));
    go->layer = index;
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean())
      Fail(path, "active", "expected true or false, got " + DescribeJson(j["active"]));
    go->activeSelf_ = j["active"].get<bool>();
  }
  // The codecs report just a reason; catching here adds the file, the object and the key.
  try {
    if (j.contains("position")) {
      Vec3 p = go->transform->LocalPosition();
      FieldCodec<Vec3>::Read(j["position"], p, ctx_);
      go->transform->SetLocalPosition(p);
    }
  } catch (const FieldError& e) {
    Fail(path, "position", e.what());
  }
  try {
    if (j.contains("rotation")) {
      Quat q;
      FieldCodec<Quat>::Read(j["rotation"], q, ctx_);
      go->transform->SetLocalRotation(q);
    }
  } catch (const FieldError& e) {
    Fail(path, "rotation", e.what());
  }
  try {
    if (j.contains("scale")) {
      const Json& s = j["scale"];
      // One number scales all axes: 2 gives (2, 2, 2). A list of two leaves z at 1: [2, 3] gives
      // (2, 3, 1).
      if (s.is_number()) {
        float f = 1;
        if (!JsonToFloat(s, f))
          throw FieldError("expected a scale within float range, got " + DescribeJson(s));
        go->transform->SetLocalScale({f, f, f});
      } else {
        float f[3] = {1, 1, 1};
        ReadFloats(s, f, 2, 3, "a scale [x, y], [x, y, z] or a number");
        go->transform->SetLocalScale({f[0], f[1], f[2]});
      }
    }
  } catch (const FieldError& e) {
    Fail(path, "scale", e.what());
  }
}

// Component entries hold "type" next to their fields, so they pass skipType. The "fields" object
// of an override does not, and a "type" key there is looked up as an ordinary field.
void SceneBuilder::ApplyFields(Component* c, const Json& fields, const std::string& path, bool skipType) {
  const TypeInfo& type = c->Type();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const std::string& key = it.key();
    if (skipType && key == "type") continue;
    std::string fieldName = type.name + "." + key;
    // The switch belongs to Behaviour and is not looked up in the type table, so other components
    // reject it.
    if (key == "enabled") {
      if (!it->is_boolean()) Fail(path, fieldName, "expected true or false, got " + DescribeJson(*it));
      if (auto* b = dynamic_cast<Behaviour*>(c))
        b->SetEnabled(it->get<bool>());
      else
        Fail(path, fieldName, type.name + " has no enabled switch");
      continue;
    }
    const FieldInfo* f = type.FindField(key);
    if (!f) Fail(path, fieldName, "unknown field of " + type.name);
    // Fixups from this index on are the ones queued by the read below.
    size_t before = ctx_.fixups.size();
    try {
      f->read(*c, *it, ctx_);
    } catch (const FieldError& e) {
      Fail(path, fieldName, e.what());
    }
    // References resolve later; their errors must still name this object and field.
    for (size_t i = before; i < ctx_.fixups.size(); ++i) {
      // The wrapper holds this builder's address, so the fixups have to run while the builder is
      // alive. Path and field name are copied because they are gone by the time it runs.
      ctx_.fixups[i] = [this, inner = std::move(ctx_.fixups[i]), path, fieldName] {
        try {
          inner();
        } catch (const FieldError& e) {
          Fail(path, fieldName, e.what());
        }
      };
    }
  }
}

void SceneBuilder::ApplyComponents(GameObject* go, const Json& list, const std::string& path) {
  if (!list.is_array()) Fail(path, "components", "expected a list of components, got " + DescribeJson(list));
  for (const Json& cj : list) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      Fail(path, "components", "expected {\"type\": \"Name\", ...}, got " + DescribeJson(cj));
    std::string typeName = cj["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) Fail(path, "type", "unknown component type \"" + typeName + "\"");
    // Abstract types and types without a default constructor have no create function. Transform is
    // let through even without one.
    if (!type->create && !type->IsA(Transform::StaticType()))
      Fail(path, "type", "\"" + typeName + "\" cannot be placed in a scene");
    Component* c = Engine::Get().AddComponentStaged(go, *type);
    ApplyFields(c, cj, path, true);
  }
}

// Changes parts of a prefab instance after it is built. Entries apply in list order, so a later
// entry for the same value wins, and an empty or missing path means the instance's root.
void SceneBuilder::ApplyOverrides(GameObject* go, const Json& overrides, const std::string& path) {
  if (!overrides.is_array())
    Fail(path, "overrides", "expected a list of overrides, got " + DescribeJson(overrides));
  for (const Json& o : overrides) {
    if (!o.is_object()) Fail(path, "overrides", "expected {\"path\": ..., ...}, got " + DescribeJson(o));
    // Call it only for keys that are present: operator[] on a const Json must not be given a
    // missing key.
    auto text = [&](const char* key, const std::string& where) {
      if (!o[key].is_string()) Fail(where, key, "expected a string, got " + DescribeJson(o[key]));
      return o[key].get<std::string>();
    };
    std::string sub = o.contains("path") ? text("path", path) : std::string();
    Transform* t = sub.empty() ? go->transform : go->transform->Find(sub);
    std::string targetPath = sub.empty() ? path : JoinPath(path, sub);
    if (!t) Fail(path, "overrides", "the prefab has no child \"" + sub + "\"");
    GameObject* target = t->gameObject;
    if (o.contains("active")) {
      if (!o["active"].is_boolean())
        Fail(targetPath, "active", "expected true or false, got " + DescribeJson(o["active"]));
      target->activeSelf_ = o["active"].get<bool>();
    }
    if (o.contains("name")) target->name = text("name", targetPath);
    if (o.contains("tag")) target->tag = text("tag", targetPath);
    // Each value is wrapped in a one-key object, for example {"scale": 2}, to reuse the header's
    // checks and error messages.
    for (const char* k : {"position", "rotation", "scale", "layer"})
      if (o.contains(k)) ApplyObjectHeader(target, Json{{k, o[k]}}, targetPath);
    if (o.contains("fields") && !o.contains("type"))
      Fail(targetPath, "fields", "fields need the \"type\" of the component they belong to");
    // A type without fields changes nothing, but still fails if the object has no such component.
    if (o.contains("type")) {
      std::string typeName = text("type", targetPath);
      const TypeInfo* type = TypeRegistry::Find(typeName);
      if (!type) Fail(targetPath, "type", "unknown component type \"" + typeName + "\"");
      Component* c = target->GetComponent(*type);
      if (!c) Fail(targetPath, "type", "the prefab's object has no " + typeName);
      if (o.contains("fields")) {
        if (!o["fields"].is_object())
          Fail(targetPath, typeName, "expected an object of fields, got " + DescribeJson(o["fields"]));
        ApplyFields(c, o["fields"], targetPath, false);
      }
    }
  }
}

// Builds the prefab with a builder of its own, then lays the instance's name, header, overrides,
// extra components and children over the result. Those additions belong to the outer file, so
// their references use the outer ids.
GameObject* SceneBuilder::BuildPrefabInstance(const Json& j, const std::string& parentPath,
                                              GameObject* parent) {
  if (!j["prefab"].is_string())
    Fail(parentPath, "prefab", "expected a prefab name, got " + DescribeJson(j["prefab"]));
  std::string name = j["prefab"].get<std::string>();
  if (j.contains("name") && !j["name"].is_string())
    Fail(JoinPath(parentPath, name), "name", "expected a string, got " + DescribeJson(j["name"]));
  // The string check above has to come first, since value() throws its own error for a name of
  // another type.
  std::string path = JoinPath(parentPath, j.value("name", name));
  // A prefab that holds itself, directly or through others, would be built for ever.
  if (std::find(prefabStack_.begin(), prefabStack_.end(), name) != prefabStack_.end()) {
    // If A holds B and B holds A, the chain in the message reads A > B > A.
    std::string chain;
    for (const std::string& p : prefabStack_) chain += p + " > ";
    Fail(path, "prefab", "the prefab \"" + name + "\" contains itself (" + chain + name + ")");
  }
  if (static_cast<int>(prefabStack_.size()) >= SceneLimits::kMaxPrefabDepth)
    Fail(path, "prefab",
         "prefab instances nested deeper than " + std::to_string(SceneLimits::kMaxPrefabDepth));
  std::string error;
  auto prefab = AssetCache::Load<Prefab>(name, error);
  if (!prefab) Fail(path, "prefab", error);
  // Made with the prefab's file name so that errors inside it point there. The stack and depth
  // carry over, so both limits count through nested prefabs.
  SceneBuilder inner(prefab->file);
  inner.prefabStack_ = prefabStack_;
  inner.prefabStack_.push_back(name);
  inner.depth_ = depth_;
  GameObject* root = nullptr;
  try {
    root = inner.BuildObject(prefab->root, "", parent);
    // Has to happen before inner goes out of scope, because its fixups refer to it.
    inner.ResolveAll();
  } catch (...) {
    // Objects made before the failure are handed up, so the outermost builder can discard them
    // too.
    for (GameObject* m : inner.made_) made_.push_back(m);
    throw;
  }
  // Appended after the parent that was made earlier, which keeps the order Discard() relies on:
  // parents before children.
  for (GameObject* m : inner.made_) made_.push_back(m);
  if (j.contains("name")) root->name = j["name"].get<std::string>();
  ApplyObjectHeader(root, j, path);
  if (j.contains("overrides")) ApplyOverrides(root, j["overrides"], path);
  if (j.contains("components")) ApplyComponents(root, j["components"], path);
  if (j.contains("children")) BuildChildren(j["children"], path, root);
  return root;
}

void SceneBuilder::BuildChildren(const Json& children, const std::string& path, GameObject* parent) {
  if (!children.is_array())
    Fail(path, "children", "expected a list of objects, got " + DescribeJson(children));
  // Bounds the recursion between BuildObject and BuildChildren, and with it the stack a deeply
  // nested file can use.
  if (depth_ >= SceneLimits::kMaxObjectDepth)
    Fail(path, "children", "objects nested deeper than " + std::to_string(SceneLimits::kMaxObjectDepth));
  ++depth_;
  for (const Json& c : children) BuildObject(c, path, parent);
  --depth_;
}

// Recursive entry for scene objects, prefab roots and children. A prefab's root may itself name a
// prefab, which is then built as a nested instance.
GameObject* SceneBuilder::BuildObject(const Json& j, const std::string& parentPath, GameObject* parent) {
  if (!j.is_object()) Fail(parentPath, "", "expected an object, got " + DescribeJson(j));
  if (j.contains("prefab")) return BuildPrefabInstance(j, parentPath, parent);
  std::string name = "GameObject";
  if (j.contains("name")) {
    if (!j["name"].is_string())
      Fail(JoinPath(parentPath, "?"), "name", "expected a string, got " + DescribeJson(j["name"]));
    name = j["name"].get<std::string>();
  }
  std::string path = JoinPath(parentPath, name);
  GameObject* go = Engine::Get().CreateStaged(name);
  // Recorded before anything below can throw, so Discard() finds the object even when it is half
  // built.
  made_.push_back(go);
  // Attached before the header is applied, because the position, rotation and scale in the file
  // are local to the parent.
  if (parent) go->transform->SetParent(parent->transform, false);
  ApplyObjectHeader(go, j, path);
  if (j.contains("components")) ApplyComponents(go, j["components"], path);
  if (j.contains("children")) BuildChildren(j["children"], path, go);
  return go;
}

// ---- serialising live objects

Json SerializeObject(const GameObject* go, DumpContext& ctx, bool forCopy) {
  // Works in two modes. A copy gets ids, the full rotation and nested children, so BuildObject can
  // read it back. A dump gets world values and no children, since DumpScene visits the objects one
  // by one.
  Json j;
  if (forCopy && ctx.localIds) {
    auto it = ctx.localIds->find(go);
    if (it != ctx.localIds->end()) j["id"] = it->second;
  }
  j["name"] = go->name;
  j["tag"] = go->tag;
  const auto& layers = ProjectSettings::Get().layers;
  // Falls back to the number if the project has no name for the layer; ApplyObjectHeader reads
  // both.
  j["layer"] = go->layer < static_cast<int>(layers.size()) ? Json(layers[static_cast<size_t>(go->layer)])
                                                           : Json(go->layer);
  j["active"] = go->ActiveSelf();
  Transform* t = go->transform;
  Vec3 lp = t->LocalPosition();
  Vec3 ls = t->LocalScale();
  Vec3 le = t->LocalEulerAngles();
  j["position"] = Json::array({FloatJson(lp.x), FloatJson(lp.y), FloatJson(lp.z)});
  // A copy needs all three angles to restore the rotation; the dump shows only the turn about z.
  if (forCopy)
    j["rotation"] = Json::array({FloatJson(le.x), FloatJson(le.y), FloatJson(le.z)});
  else
    j["rotation"] = FloatJson(t->LocalRotation().ZAngle());
  j["scale"] = Json::array({FloatJson(ls.x), FloatJson(ls.y), FloatJson(ls.z)});
  if (!forCopy) {
    Vec3 wp = t->Position();
    j["activeInHierarchy"] = go->ActiveInHierarchy();
    j["worldPosition"] = Json::array({FloatJson(wp.x), FloatJson(wp.y), FloatJson(wp.z)});
    j["worldRotation"] = FloatJson(t->Rotation().ZAngle());
  }
  Json comps = Json::array();
  for (auto& c : go->Components()) {
    // The transform's values are already written above as position, rotation and scale.
    if (c.get() == t) continue;
    if (!c->Life()->object) continue;
    const TypeInfo& type = c->Type();
    Json cj;
    cj["type"] = type.name;
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) cj["enabled"] = b->Enabled();
    // Run-time state and read-only values are included. Reading a copy back still works, because a
    // read-only field's reader does nothing.
    for (const FieldInfo* f : type.AllFields()) cj[f->name] = f->write(*c, ctx);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  if (forCopy) {
    Json children = Json::array();
    for (Transform* ch : t->Children())
      if (ch->gameObject->Life()->object) children.push_back(SerializeObject(ch->gameObject, ctx, true));
    j["children"] = std::move(children);
  }
  return j;
}

Json DumpScene() {
  Json out;
  out["frame"] = Time::frameCount;
  out["scene"] = SceneManager::GetActiveScene().name;
  out["buildIndex"] = SceneManager::GetActiveScene().buildIndex;
  Json objects = Json::array();
  // Has no localIds set, so object references come out as readable paths.
  DumpContext ctx;
  Engine::Get().ForEachObject([&](GameObject* go) {
    Json j;
    j["path"] = go->Path();
    Json body = SerializeObject(go, ctx, false);
    for (auto it = body.begin(); it != body.end(); ++it) j[it.key()] = it.value();
    objects.push_back(std::move(j));
  });
  out["objects"] = std::move(objects);
  return out;
}

std::string DumpSceneText() {
  // Text that is not UTF-8 (from any source) is written with replacement marks, never thrown on.
  return DumpScene().dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

// ---- Instantiate

namespace {
// The order matters: the parent is set first because position and rotation are world values and
// would otherwise shift with it. Committing comes last, so the objects come alive with their
// references and place settled.
GameObject* FinishInstance(SceneBuilder& builder, GameObject* root, Transform* parent, const Vec3* position,
                           const Quat* rotation) {
  builder.ResolveAll();
  if (parent) root->transform->SetParent(parent, false);
  if (position) root->transform->SetPosition(*position);
  if (rotation) root->transform->SetRotation(*rotation);
  Engine::Get().CommitStaged(root, parent);
  return root;
}

// Copies by writing the original to JSON and building that again, so a copy carries what the type
// table lists and not other members. Returns null after logging an error.
GameObject* CopyLive(GameObject* original, Transform* parent, const Vec3* position, const Quat* rotation) {
  if (!original) {
    Log::Error("Instantiate: the original is null");
    return nullptr;
  }
  std::map<const GameObject*, int64_t> ids;
  int64_t next = 1;
  // Numbers the tree parent first: the original is 1, its first child 2, that child's child 3, the
  // next child 4. References inside the tree are written as these ids and so lead to the copies,
  // not the originals.
  std::function<void(const GameObject*)> number = [&](const GameObject* go) {
    ids[go] = next++;
    for (Transform* c : go->transform->Children()) number(c->gameObject);
  };
  number(original);
  DumpContext dctx;
  dctx.localIds = &ids;
  Json j = SerializeObject(original, dctx, true);
  // With a parent the local values stay and count from the new parent. Without one, an original at
  // x = 1 under a plain parent at x = 5 gives a copy at x = 6.
  if (!parent) {
    // A copy without a parent stands where the original stands in the world.
    Vec3 wp = original->transform->Position();
    Vec3 we = original->transform->EulerAngles();
    Vec3 ws = original->transform->LossyScale();
    j["position"] = Json::array({wp.x, wp.y, wp.z});
    j["rotation"] = Json::array({we.x, we.y, we.z});
    j["scale"] = Json::array({ws.x, ws.y, ws.z});
  }
  j["name"] = original->name + "(Clone)";
  SceneBuilder builder("<copy of " + original->Path() + ">");
  // Lets references to objects outside the tree resolve to the same live objects. Files are built
  // without this, since instance ids belong to the running game.
  builder.Context().allowExternal = true;
  try {
    GameObject* root = builder.BuildObject(j, "", nullptr);
    builder.Roots().push_back(root);
    return FinishInstance(builder, root, parent, position, rotation);
  } catch (const std::exception& e) {
    // Removes the staged objects, so a failed copy leaves nothing behind in the engine.
    builder.Discard();
    Log::Error(std::string("Instantiate: ") + e.what());
    return nullptr;
  }
}

// Builds straight from the prefab's JSON. External references stay forbidden, and without a given
// position or rotation the root keeps the values from the file.
GameObject* CopyPrefab(const Prefab& prefab, Transform* parent, const Vec3* position, const Quat* rotation) {
  SceneBuilder builder(prefab.file);
  try {
    GameObject* root = builder.BuildObject(prefab.root, "", nullptr);
    builder.Roots().push_back(root);
    root->name += "(Clone)";
    return FinishInstance(builder, root, parent, position, rotation);
  } catch (const std::exception& e) {
    builder.Discard();
    Log::Error(std::string("Instantiate: ") + e.what());
    return nullptr;
  }
}
}  // namespace

GameObject* Instantiate(GameObject* original, Transform* parent) {
  return CopyLive(original, parent, nullptr, nullptr);
}
GameObject* Instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent) {
  return CopyLive(original, parent, &position, &rotation);
}
GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return CopyPrefab(prefab, parent, nullptr, nullptr);
}
GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
  return CopyPrefab(prefab, parent, &position, &rotation);
}

// ---- the scene manager

int SceneManager::sceneErrors = 0;

namespace {
SceneInfo& Active() {
  static SceneInfo info;
  return info;
}
}  // namespace

// Clears the active scene and the error count; added scene folders and a pending read-ahead stay.
void SceneManager::ResetState() {
  Active() = SceneInfo{};
  sceneErrors = 0;
}

const SceneInfo& SceneManager::GetActiveScene() {
  return Active();
}

namespace {
std::vector<std::string>& SceneFolders() {
  static std::vector<std::string> folders;
  return folders;
}
}  // namespace

// Folders are searched in the order they were added and before the content folder, so the first
// one holding a file wins.
void SceneManager::AddSceneFolder(const std::string& folder) {
  SceneFolders().push_back(folder);
}

std::string SceneManager::PrefabPath(const std::string& name) {
  for (const std::string& f : SceneFolders()) {
    std::string p = f + "/prefabs/" + name + ".json";
    if (Files::Exists(p)) return p;
  }
  // Returned without checking that it exists, so callers test it themselves and can name it in
  // their error.
  return ContentDir() + "/prefabs/" + name + ".json";
}

std::string SceneManager::ScenePath(const std::string& name) {
  for (const std::string& f : SceneFolders()) {
    std::string p = f + "/" + name + ".json";
    if (Files::Exists(p)) return p;
  }
  return ContentDir() + "/scenes/" + name + ".json";
}

namespace {
// Holds one pending read; the path says which scene file it belongs to.
struct ReadAheadSlot {
  std::string path;
  std::future<std::shared_ptr<Json>> json;
};
ReadAheadSlot& ReadAheadScene() {
  static ReadAheadSlot slot;
  return slot;
}

// The scene read ahead for `path`, if there is one and its read worked.
bool TakeReadAhead(const std::string& path, Json& out) {
  ReadAheadSlot& slot = ReadAheadScene();
  // A read for another path is left in place for a later load.
  if (slot.path.empty() || slot.path != path || !slot.json.valid()) return false;
  // Taken out before waiting, so a result is used once. Loading the scene again reads the file
  // anew.
  auto json = std::move(slot.json);
  slot.path.clear();
  std::shared_ptr<Json> read;
  try {
    // Waits here if the reader is not done yet.
    read = json.get();
  } catch (const std::future_error&) {
    return false;  // the reader was stopped before it ran
  }
  // After a failed read the caller reads the file itself, which also yields the error text.
  if (!read) return false;
  out = std::move(*read);
  return true;
}
}  // namespace

// Replaces a read that was not taken yet; an empty path just clears the slot.
void SceneManager::ReadAhead(const std::string& path, std::future<std::shared_ptr<Json>> json) {
  ReadAheadSlot& slot = ReadAheadScene();
  slot.path = path;
  slot.json = path.empty() ? std::future<std::shared_ptr<Json>>() : std::move(json);
}

// Builds the new scene completely before the old one is unloaded, so a rejected file leaves the
// current scene in place. Each rejection is logged and counted in sceneErrors.
bool SceneManager::LoadSceneFileNow(const std::string& path, const std::string& name, int buildIndex) {
  Json j;
  std::string error;
  if (!TakeReadAhead(path, j) && !ReadJsonFile(path, j, error)) {
    Log::Error("scene rejected: " + error);
    ++sceneErrors;
    return false;
  }
  Engine::Get().NotifySceneLoading();
  SceneBuilder builder(path);
  std::vector<GameObject*> roots;
  try {
    roots = builder.BuildScene(j);
  } catch (const std::exception& e) {
    Log::Error(std::string("scene rejected: ") + e.what());
    ++sceneErrors;
    return false;
  }
  Engine& engine = Engine::Get();
  engine.UnloadSceneObjects();
  // Set between unloading and committing, so GetActiveScene() already names the new scene while
  // its objects come alive.
  Active() = SceneInfo{name, buildIndex, path};
  for (GameObject* r : roots) engine.CommitStaged(r, nullptr);
  engine.NotifySceneLoaded();
  return true;
}

namespace {
bool LoadByName(const std::string& name, int buildIndex) {
  // A scene is given by its bare name. Slashes and ".." are refused because the name is put into a
  // file path.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    Log::Error("scene rejected: no scene named \"" + name + "\"");
    ++SceneManager::sceneErrors;
    return false;
  }
  std::string path = SceneManager::ScenePath(name);
  if (!Files::Exists(path)) {
    Log::Error("scene rejected: no scene named \"" + name + "\" (" + path + ")");
    ++SceneManager::sceneErrors;
    return false;
  }
  return SceneManager::LoadSceneFileNow(path, name, buildIndex);
}
}  // namespace

// With the build list Menu, Level, Menu and the active Menu at index 2, loading "Menu" keeps 2,
// while from Level it gives 0. A scene outside the list still loads, with index -1.
bool SceneManager::LoadSceneNow(const std::string& name) {
  // One scene may stand at several build indices; reloading the active one keeps its index.
  int index = name == Active().name && Active().buildIndex >= 0 ? Active().buildIndex
                                                                : ProjectSettings::Get().BuildIndexOf(name);
  return LoadByName(name, index);
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  const auto& list = ProjectSettings::Get().buildList;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Log::Error("no scene at build index " + std::to_string(buildIndex));
    ++sceneErrors;
    return false;
  }
  return LoadByName(list[static_cast<size_t>(buildIndex)], buildIndex);
}

// Only files a request with the engine. The name is copied into it and checked when the load runs,
// so an unknown name is reported then.
void SceneManager::LoadScene(const std::string& name) {
  Engine::Get().RequestSceneLoad([name] { return LoadSceneNow(name); });
}

void SceneManager::LoadScene(int buildIndex) {
  const auto& list = ProjectSettings::Get().buildList;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Log::Error("no scene at build index " + std::to_string(buildIndex));
    ++sceneErrors;
    return;
  }
  // Looked up now, so the request keeps this name even if the build list is replaced before it
  // runs.
  std::string name = list[static_cast<size_t>(buildIndex)];
  Engine::Get().RequestSceneLoad([name, buildIndex] { return LoadByName(name, buildIndex); });
}

}  // namespace vw
