#pragma once
// The first scene read while the window's drawing device is made: a worker reads and parses the
// scene file for its load (SceneManager::ReadAhead), then reads the prefabs it names and queues
// every image their sprite paths name for decoding, so the first frame finds the pixels ready.
// What it misses is read or decoded when needed, as ever; nothing here changes what is built or
// drawn, only when the work is done.
#include <string>

namespace vw {

// Queues the reading on the decode pool; nothing happens while the pool is off. `sceneName` empty
// means the first scene of the build list.
void ReadSceneAhead(const std::string& sceneName);

}  // namespace vw
