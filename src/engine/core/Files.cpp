#include "engine/core/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"

namespace vw {

namespace {
std::string& DataFolderSlot() {
  static std::string folder;
  return folder;
}
}  // namespace

const std::string& Files::DataFolder() {
  std::string& f = DataFolderSlot();
  if (f.empty()) {
    char* p = SDL_GetPrefPath("Veilwood", "Veilwood");
    if (p) {
      f = p;
      SDL_free(p);
      while (f.size() > 1 && f.back() == '/') f.pop_back();
    } else {
      f = ".";
    }
  }
  return f;
}

void Files::SetDataFolder(const std::string& path) {
  DataFolderSlot() = path;
  MakeDirectories(path);
  Settings::Reload();
}

bool Files::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool Files::ReadText(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool Files::WriteTextAtomic(const std::string& path, const std::string& content) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      Log::Error("cannot write " + path + ": " + std::strerror(errno));
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    Log::Error("cannot write " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  if (failBeforeRenameForTest) {
    failBeforeRenameForTest = false;
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("cannot replace " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::string dir = std::filesystem::path(path).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Files::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}
bool Files::Remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool Files::MakeDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return !ec;
}

// ---- settings

namespace {
struct SettingsState {
  bool loaded = false;
  nlohmann::json values = nlohmann::json::object();
};
SettingsState& S() {
  static SettingsState s;
  return s;
}
std::string SettingsPath() {
  return Files::DataFolder() + "/settings.json";
}
nlohmann::json& Values() {
  SettingsState& s = S();
  if (!s.loaded) {
    s.loaded = true;
    s.values = nlohmann::json::object();
    std::string text;
    if (Files::ReadText(SettingsPath(), text)) {
      try {
        auto j = nlohmann::json::parse(text);
        if (j.is_object()) s.values = j;
      } catch (const std::exception&) {
        Log::Error(SettingsPath() + ": not valid JSON; starting with empty settings");
      }
    }
  }
  return s.values;
}
}  // namespace

void Settings::SetInt(const std::string& key, int value) {
  Values()[key] = value;
  Save();
}
int Settings::GetInt(const std::string& key, int fallback) {
  auto& v = Values();
  auto it = v.find(key);
  if (it == v.end() || !it->is_number()) return fallback;
  return it->is_number_integer() ? it->get<int>() : static_cast<int>(it->get<double>());
}
void Settings::SetFloat(const std::string& key, float value) {
  Values()[key] = value;
  Save();
}
float Settings::GetFloat(const std::string& key, float fallback) {
  auto& v = Values();
  auto it = v.find(key);
  if (it == v.end() || !it->is_number()) return fallback;
  return it->get<float>();
}
void Settings::SetString(const std::string& key, const std::string& value) {
  Values()[key] = value;
  Save();
}
std::string Settings::GetString(const std::string& key, const std::string& fallback) {
  auto& v = Values();
  auto it = v.find(key);
  if (it == v.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}
bool Settings::HasKey(const std::string& key) {
  return Values().contains(key);
}
void Settings::DeleteKey(const std::string& key) {
  Values().erase(key);
  Save();
}
void Settings::DeleteAll() {
  Values() = nlohmann::json::object();
  Save();
}
bool Settings::Save() {
  return Files::WriteTextAtomic(SettingsPath(), Values().dump());
}
void Settings::Reload() {
  S().loaded = false;
}

}  // namespace vw
