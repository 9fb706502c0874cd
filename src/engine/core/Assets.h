#pragma once
// Asset references in files are paths; each asset kind registers how it loads. Loaded assets are
// cached by path and shared.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vw {

// Where content lives: hand-made files in the tree, generated art and sound in the build.
std::string ContentDir();
std::string GeneratedDir();
// Finds a content path in the content folder, then among the generated files; empty if neither.
std::string ResolveContentPath(const std::string& relative);

template <typename T>
struct AssetLoader;  // static std::shared_ptr<T> Load(const std::string& path, std::string& error);

class AssetCache {
 public:
  template <typename T>
  static std::shared_ptr<T> Load(const std::string& path, std::string& error) {
    auto& cache = Cache<T>();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::shared_ptr<T> asset = AssetLoader<T>::Load(path, error);
    if (asset) cache[path] = asset;
    return asset;
  }
  template <typename T>
  static void Clear() {
    Cache<T>().clear();
  }
  // Forgets every loaded asset of every kind, so the next use reads the files again. Assets
  // still held by live objects stay valid.
  static void ClearAll() {
    for (auto& clear : Clearers()) clear();
  }
  // Forgets the cached assets of one kind that nothing outside the cache holds any more and that
  // `keep` does not ask to keep; returns how many went. What the scene in play holds stays, so a
  // scene change reads again only what the new scene did not share with the old one.
  template <typename T, typename Keep>
  static size_t ReleaseUnused(Keep&& keep) {
    auto& cache = Cache<T>();
    size_t released = 0;
    for (auto it = cache.begin(); it != cache.end();) {
      if (it->second.use_count() == 1 && !keep(*it->second)) {
        it = cache.erase(it);
        ++released;
      } else {
        ++it;
      }
    }
    return released;
  }
  // Calls `visit` with every cached asset of one kind.
  template <typename T, typename Visit>
  static void ForEach(Visit&& visit) {
    for (const auto& [path, asset] : Cache<T>()) visit(asset);
  }
  // Caches of their own (not by asset type) empty themselves with the others.
  static void OnClearAll(std::function<void()> clear) { Clearers().push_back(std::move(clear)); }

 private:
  static std::vector<std::function<void()>>& Clearers() {
    static std::vector<std::function<void()>> clearers;
    return clearers;
  }
  template <typename T>
  static std::map<std::string, std::shared_ptr<T>>& Cache() {
    static std::map<std::string, std::shared_ptr<T>> cache;
    static const bool registered = [] {
      Clearers().push_back([] { Cache<T>().clear(); });
      return true;
    }();
    (void)registered;
    return cache;
  }
};

// A field that names an asset by path.
template <typename T>
struct Asset {
  std::string path;
  std::shared_ptr<T> asset;
  T* Get() const { return asset.get(); }
  T* operator->() const { return asset.get(); }
  explicit operator bool() const { return static_cast<bool>(asset); }
};

}  // namespace vw
