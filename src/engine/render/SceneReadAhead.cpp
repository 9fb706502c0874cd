#include "engine/render/SceneReadAhead.h"

#include <future>
#include <set>
#include <vector>

#include "engine/core/Files.h"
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

// Reads the scene for its load, then its prefabs and images. Only reads files: a broken scene or
// prefab is left for the scene's own load to report.
void ReadAhead(const std::string& path, std::promise<std::shared_ptr<Json>>& forLoad) {
  auto scene = std::make_shared<Json>();
  std::string error;
  if (!ReadJsonFile(path, *scene, error)) {
    forLoad.set_value(nullptr);
    return;
  }
  std::set<std::string> sprites;
  std::vector<std::string> prefabs;
  Collect(*scene, sprites, prefabs);
  forLoad.set_value(std::move(scene));  // the load may go on while the images are queued
  std::set<std::string> seen;
  while (!prefabs.empty() && seen.size() < PrefetchLimits::kMaxPrefabs) {
    std::string name = std::move(prefabs.back());
    prefabs.pop_back();
    if (!seen.insert(name).second || name.find("..") != std::string::npos) continue;
    Json prefab;
    if (ReadJsonFile(SceneManager::PrefabPath(name), prefab, error)) Collect(prefab, sprites, prefabs);
  }
  std::set<std::string> files;
  for (const std::string& sprite : sprites)
    if (std::string file = Sprite::ImageFileOf(sprite); !file.empty() && files.insert(file).second)
      ImageDecodePool::Get().Prefetch(file);
}
}  // namespace

void ReadSceneAhead(const std::string& sceneName) {
  if (!ImageDecodePool::Get().Enabled()) return;
  std::string name = sceneName;
  if (name.empty()) {
    const auto& list = ProjectSettings::Get().buildList;
    if (list.empty()) return;
    name = list.front();
  }
  // Names the load itself would refuse are left for it to refuse.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return;
  const std::string path = SceneManager::ScenePath(name);
  if (!Files::Exists(path)) return;
  auto forLoad = std::make_shared<std::promise<std::shared_ptr<Json>>>();
  SceneManager::ReadAhead(path, forLoad->get_future());
  ImageDecodePool::Get().Post([path, forLoad] { ReadAhead(path, *forLoad); });
}

}  // namespace vw
