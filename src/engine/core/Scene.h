#pragma once
// Scene and prefab files, the build list, scene loading and the state dump.
//
// A scene file: {"objects": [object, ...]}. An object:
//   {"id": 3, "name": "Door", "tag": "Untagged", "layer": "Default", "active": true,
//    "position": [x, y, z], "rotation": degrees or [x, y, z], "scale": [x, y, z] or a number,
//    "components": [{"type": "BoxCollider2D", "size": [2, 1]}, ...],
//    "children": [object, ...]}
// A prefab instance in a scene: {"prefab": "Box", "id": 4, "name": ..., "position": ...,
//    "overrides": [{"path": "child/path" (empty: the root), "type": "Box", "fields": {...}},
//                  {"path": "Hand", "active": false}],
//    "components": [...], "children": [...]}   (added to the prefab's own)
// References are the id of an object in the same file, or {"id": N, "path": "child/path"} for an
// object inside a prefab instance; component references name the object that holds the component.
// A prefab file (content/prefabs/NAME.json) is one object at the top level.
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"

namespace vw {

// The project data: build list, layers.
struct ProjectSettings {
  std::vector<std::string> buildList;  // scene names by build index
  std::vector<std::string> layers;     // names of layers 0..31
  Json raw;                            // the whole file, for modules with their own sections

  static const ProjectSettings& Get();
  static bool Load(const std::string& path, std::string& error);
  static void Set(ProjectSettings settings);
  int LayerIndex(const std::string& name) const;  // -1 if unknown
  int BuildIndexOf(const std::string& scene) const;
};

// A template object loaded by name: content/prefabs/NAME.json.
class Prefab {
 public:
  std::string name;
  std::string file;
  Json root;
  static std::shared_ptr<Prefab> Load(const std::string& name, std::string& error);
};

template <>
struct AssetLoader<Prefab> {
  static std::shared_ptr<Prefab> Load(const std::string& path, std::string& error) {
    return Prefab::Load(path, error);
  }
};

// Templates loaded by name, as the game asks for them.
class Resources {
 public:
  static const Prefab* Load(const std::string& name);
};

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  std::string path;
};

class SceneManager {
 public:
  // Loads take effect at the end of the frame; the running scene stays if the new one has an error.
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static const SceneInfo& GetActiveScene();
  // Builds a scene at once (the runner's first scene, tests). Returns false and logs on error.
  static bool LoadSceneNow(const std::string& name);
  static bool LoadSceneNow(int buildIndex);
  static bool LoadSceneFileNow(const std::string& path, const std::string& name, int buildIndex);
  // A scene file read and parsed on another thread ahead of its load: the next LoadSceneFileNow of
  // `path` takes the result instead of reading the file, waiting for it if need be. A read that
  // failed (a null result, or a promise dropped) leaves the load to read the file itself, so its
  // errors read as ever. An empty path forgets what was read ahead.
  static void ReadAhead(const std::string& path, std::future<std::shared_ptr<Json>> json);
  static std::string ScenePath(const std::string& name);
  // Extra folders searched for scene files before content/scenes (tests, level designers' drafts);
  // their prefabs/ subfolders are searched for prefabs before content/prefabs.
  static void AddSceneFolder(const std::string& folder);
  static std::string PrefabPath(const std::string& name);
  static int sceneErrors;  // how many loads were rejected, for the runner's exit status
  static void ResetState();
};

// Builds objects from file JSON. Throws SceneFileError with the full message on bad input.
struct SceneFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SceneLimits {
  static constexpr int kMaxObjectDepth = 64;  // objects nested as children, prefab contents included
  static constexpr int kMaxPrefabDepth = 16;  // prefab instances inside prefab instances
};

class SceneBuilder {
 public:
  explicit SceneBuilder(std::string file) { ctx_.file = std::move(file); }
  // Builds staged roots from {"objects": [...]}; on error discards what it made and throws.
  std::vector<GameObject*> BuildScene(const Json& scene);
  GameObject* BuildObject(const Json& object, const std::string& parentPath, GameObject* parent);
  void ResolveAll();
  void Discard();
  LoadContext& Context() { return ctx_; }
  std::vector<GameObject*>& Roots() { return roots_; }

 private:
  void ApplyObjectHeader(GameObject* go, const Json& j, const std::string& path);
  void ApplyComponents(GameObject* go, const Json& list, const std::string& path);
  void ApplyFields(Component* c, const Json& fields, const std::string& path, bool skipType);
  void ApplyOverrides(GameObject* go, const Json& overrides, const std::string& path);
  GameObject* BuildPrefabInstance(const Json& j, const std::string& parentPath, GameObject* parent);
  void BuildChildren(const Json& children, const std::string& path, GameObject* parent);
  [[noreturn]] void Fail(const std::string& path, const std::string& field, const std::string& reason) const;
  LoadContext ctx_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> made_;
  std::string currentFile_;
  std::vector<std::string> prefabStack_;  // prefabs being built around this builder, outermost first
  int depth_ = 0;                         // how deep the object being built is nested
};

// Serialises a live object tree in the file form (used by Instantiate and the dump).
Json SerializeObject(const GameObject* go, DumpContext& ctx, bool forCopy);
// The state dump: every object with its name, tag, active flag, transform and declared fields.
Json DumpScene();
std::string DumpSceneText();

// Reads a JSON file and reports errors with the file and line.
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

}  // namespace vw
