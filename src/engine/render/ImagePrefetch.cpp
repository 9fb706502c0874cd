#include "engine/render/ImagePrefetch.h"

#include <set>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/Sprite.h"

namespace vw {

namespace {
// Limits of the read ahead; past them the rest is left to the scene's own load.
struct PrefetchLimits {
  static constexpr size_t kMaxPrefabs = 256;  // prefab files read for one scene
  static constexpr size_t kMaxPathBytes = 256;
};

// Sprite paths in the content all live under this folder; other strings are not worth a look.
constexpr std::string_view kSpriteFolder = "sprites/";

// Collects the sprite paths and prefab names below `j`.
void Collect(const Json& j, std::set<std::string>& sprites, std::vector<std::string>& prefabs) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "prefab" && it.value().is_string())
        prefabs.push_back(it.value().get<std::string>());
      else
        Collect(it.value(), sprites, prefabs);
    }
  } else if (j.is_array()) {
    for (const Json& e : j) Collect(e, sprites, prefabs);
  } else if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() <= PrefetchLimits::kMaxPathBytes && s.compare(0, kSpriteFolder.size(), kSpriteFolder) == 0)
      sprites.insert(s);
  }
}

// Only reads files: a broken scene or prefab is left for the scene's own load to report.
void ReadAhead(std::string sceneName) {
  if (sceneName.empty()) {
    Json project;
    std::string error;
    if (!ReadJsonFile(ContentDir() + "/project.json", project, error) || !project.is_object() ||
        !project.contains("buildList") || !project["buildList"].is_array() || project["buildList"].empty() ||
        !project["buildList"][0].is_string())
      return;
    sceneName = project["buildList"][0].get<std::string>();
  }
  if (sceneName.find('/') != std::string::npos || sceneName.find("..") != std::string::npos) return;
  std::set<std::string> sprites;
  std::vector<std::string> prefabs;
  std::set<std::string> seen;
  Json scene;
  std::string error;
  if (!ReadJsonFile(SceneManager::ScenePath(sceneName), scene, error)) return;
  Collect(scene, sprites, prefabs);
  while (!prefabs.empty() && seen.size() < PrefetchLimits::kMaxPrefabs) {
    std::string name = std::move(prefabs.back());
    prefabs.pop_back();
    if (!seen.insert(name).second || name.find("..") != std::string::npos) continue;
    Json prefab;
    if (ReadJsonFile(SceneManager::PrefabPath(name), prefab, error)) Collect(prefab, sprites, prefabs);
  }
  std::set<std::string> files;
  for (const std::string& path : sprites)
    if (std::string file = Sprite::ImageFileOf(path); !file.empty() && files.insert(file).second)
      ImageDecodePool::Get().Prefetch(file);
}
}  // namespace

void PrefetchSceneImages(const std::string& sceneName) {
  ImageDecodePool::Get().Post([sceneName] { ReadAhead(sceneName); });
}

}  // namespace vw
