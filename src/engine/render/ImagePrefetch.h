#pragma once
// Decoding a scene's images before the scene is built: while the window's drawing device is made,
// a worker reads the scene file and the prefabs it names and queues every image their sprite paths
// name, so the first frame finds the pixels ready. What it misses is decoded when first drawn, as
// ever; nothing here changes what is drawn.
#include <string>

namespace vw {

// Queues the reading on the decode pool (nothing happens while the pool is off). `sceneName`
// empty means the first scene of the build list.
void PrefetchSceneImages(const std::string& sceneName);

}  // namespace vw
