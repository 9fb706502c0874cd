/*
 * Reads and writes whole files with POSIX calls, finds and locks the data folder, and keeps the
 * settings stored in it. A changed setting goes through Save to WriteDataFile, which skips the
 * write in a read-only run and otherwise counts it and hands it to WriteTextAtomic. Settings load
 * on first access through ReadText and ParseJsonText, and Reload only marks them stale. The folder
 * name, the lock with its counts and the settings are process-wide statics with no mutex around
 * them, so changes from two threads must not overlap.
 */
#include "engine/core/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace vw {

namespace {
std::string& DataFolderSlot() {
  static std::string folder;
  return folder;
}
}  // namespace

// Resolved on the first call and then kept; the reference points at the shared slot, so a later
// SetDataFolder changes what it reads.
const std::string& Files::DataFolder() {
  std::string& f = DataFolderSlot();
  if (f.empty()) {
    char* p = SDL_GetPrefPath("Veilwood", "Veilwood");
    if (p) {
      // SDL allocated the string, so it is copied and given back with SDL_free. Its trailing
      // separator is then cut, since callers append names such as "/.lock"; a lone "/" stays.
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

bool Files::IsReadableRegularFile(const std::string& path, size_t maxBytes, std::string* why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (why) *why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    if (why) *why = "cannot be read: not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    if (why) *why = "cannot be read: larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  return true;
}

bool Files::ReadText(const std::string& path, std::string& out, size_t maxBytes, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  // Non-blocking, so that opening a FIFO does not wait for a writer; regular files ignore it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
  // fstat asks about the opened file itself, so the answer holds even if the path is replaced
  // meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse("cannot be read: not a regular file");
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return refuse("cannot be read: larger than " + std::to_string(maxBytes) + " bytes");
  }
  // Up to here a refusal leaves `out` as it was; a failure inside the loop can leave part of the
  // file in it.
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may change errno.
      int err = errno;
      ::close(fd);
      return refuse(std::string("cannot be read: ") + std::strerror(err));
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      return refuse("cannot be read: larger than " + std::to_string(maxBytes) + " bytes");
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool Files::WriteTextAtomic(const std::string& path, const std::string& content) {
  // A name no other writer uses, so two processes never share (and tear) one temporary file.
  static std::atomic<unsigned> counter{0};
  // The temporary file sits beside the target, since rename cannot cross file systems; for
  // "a.json" in process 42 the first write uses "a.json.tmp-42-0".
  std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
  // The content must reach the disk before the rename; otherwise a power loss could leave the new
  // name on an empty or partial file.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    Log::Error("cannot write " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  if (failBeforeRenameForTest) {
    failBeforeRenameForTest = false;
    ::unlink(tmp.c_str());
    return false;
  }
  // rename swaps the name in one step: anyone opening the path gets the whole old file or the
  // whole new one.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("cannot replace " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::string dir = std::filesystem::path(path).parent_path().string();
  // A bare file name has no parent path, so "." is synced. A failure here is ignored, as the new
  // content is already in place.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::string Files::MoveAside(const std::string& path) {
  for (int n = 1; n < 10000; ++n) {
    std::string aside = path + ".corrupt-" + std::to_string(n);
    struct stat st {};
    // lstat also sees dangling links, so such a name counts as taken. The check matters because
    // rename would silently replace an existing file: with ".corrupt-1" present, ".corrupt-2" is
    // used.
    if (::lstat(aside.c_str(), &st) == 0) continue;
    return Rename(path, aside) ? aside : std::string();
  }
  return {};
}

namespace {
struct DataLock {
  int fd = -1;
  bool readOnly = false;
  DataSaveStats stats;
};
DataLock& Lock() {
  static DataLock lock;
  return lock;
}
}  // namespace

bool Files::LockDataFolder() {
  DataLock& l = Lock();
  if (l.fd >= 0) return true;
  std::string file = DataFolder() + "/.lock";
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    // No lock can be had (a read-only folder, say); saving will report its own failures.
    Log::Warning("cannot lock the data folder " + DataFolder() + ": " + std::strerror(errno));
    return true;
  }
  // LOCK_NB makes a held lock fail at once instead of waiting. The lock goes when its descriptor
  // is closed, so DataLock keeps the descriptor.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    l.readOnly = true;
    Log::Warning("another Veilwood is using the data folder " + DataFolder() +
                 "; this run saves no progress or settings");
    return false;
  }
  l.fd = fd;  // held until the process ends
  return true;
}

bool Files::DataFolderReadOnly() {
  return Lock().readOnly;
}

DataSaveStats& Files::SaveStats() {
  return Lock().stats;
}

bool Files::WriteDataFile(const std::string& path, const std::string& content) {
  // Reported as success and left out of the counts, so a read-only run shows no failed saves.
  if (Lock().readOnly) return true;  // said once when the lock was refused
  DataSaveStats& st = Lock().stats;
  ++st.attempted;
  if (WriteTextAtomic(path, content)) return true;
  ++st.failed;
  return false;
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
  // create_directories returns false for a folder that already exists, so only the error code
  // tells failure.
  return !ec;
}

// ---- settings

namespace {
struct SettingsState {
  bool loaded = false;
  bool saveable = true;  // false when a damaged file could not be moved aside: it stays untouched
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
  if (s.loaded) return s.values;
  // Set before the load, so a damaged file is dealt with once, not on each access.
  s.loaded = true;
  s.saveable = true;
  s.values = nlohmann::json::object();
  std::string path = SettingsPath();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return s.values;  // a first run
  std::string text, why;
  Json j;
  if (Files::ReadText(path, text, FileLimits::kDataBytes, &why)) {
    if (ParseJsonText(text, j, why)) {
      if (j.is_object()) {
        s.values = std::move(j);
        return s.values;
      }
      why = "not a JSON object";
    }
  }
  // Keep the player's file for inspection rather than overwrite it with defaults.
  std::string aside = Files::MoveAside(path);
  if (!aside.empty()) {
    Log::Warning(path + " " + why + "; kept it as " + aside + " and started with default settings");
  } else {
    s.saveable = false;
    Log::Error(path + " " + why + " and cannot be moved aside; settings are not saved in this run");
  }
  return s.values;
}
void Store(const std::string& key, nlohmann::json value) {
  auto& v = Values();
  auto it = v.find(key);
  // JSON numbers compare by value across types, so storing 5.0 over a stored 5 counts as
  // unchanged.
  if (it != v.end() && *it == value) return;  // unchanged: nothing to write
  v[key] = std::move(value);
  Settings::Save();
}
}  // namespace

void Settings::SetInt(const std::string& key, int value) {
  Store(key, value);
}
int Settings::GetInt(const std::string& key, int fallback) {
  auto& v = Values();
  auto it = v.find(key);
  int out = fallback;
  if (it == v.end()) return fallback;
  // Takes integers and whole floats in range; 2.7 falls through to the truncation below and reads
  // 2, while 3e9 reads the fallback.
  if (JsonToInt(*it, out)) return out;
  // Settings written as floats read truncated, as they always have; out of range reads the fallback.
  double d = 0;
  if (!JsonToDouble(*it, d) || d < std::numeric_limits<int>::min() || d >= 2147483648.0) return fallback;
  return static_cast<int>(d);
}
void Settings::SetFloat(const std::string& key, float value) {
  Store(key, value);
}
float Settings::GetFloat(const std::string& key, float fallback) {
  auto& v = Values();
  auto it = v.find(key);
  float out = fallback;
  if (it == v.end() || !JsonToFloat(*it, out)) return fallback;
  return out;
}
void Settings::SetString(const std::string& key, const std::string& value) {
  Store(key, value);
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
  if (Values().erase(key) > 0) Save();
}
void Settings::DeleteAll() {
  if (Values().empty()) return;
  Values() = nlohmann::json::object();
  Save();
}
bool Settings::Save() {
  // Values comes first, since it may load the file and so decide `saveable`. Invalid UTF-8 in a
  // string is replaced, where dump's default would throw.
  std::string text = Values().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (!S().saveable) return false;
  return Files::WriteDataFile(SettingsPath(), text);
}
// The next Values call resets `saveable` too, so a folder change ends an earlier ban on saving.
void Settings::Reload() {
  S().loaded = false;
}

}  // namespace vw
