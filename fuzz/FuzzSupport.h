#pragma once
// What every fuzz target shares: a quiet log and a scratch data folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace fuzz {

// Called once from LLVMFuzzerInitialize.
inline std::string Setup() {
  vw::Log::SetEcho(false);
  auto dir = std::filesystem::temp_directory_path() / ("vwfuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  vw::Files::SetDataFolder(dir.string());
  return dir.string();
}

// A fault a sanitizer cannot see, such as a result that breaks its own promise.
[[noreturn]] inline void Broken() {
  std::abort();
}

}  // namespace fuzz
