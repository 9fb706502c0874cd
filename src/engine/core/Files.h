#pragma once
// Whole-file reads and writes, and the persistent data folder. A write never leaves a half-written
// file: it goes to a temporary file in the same folder, is flushed and synced, then renamed over.
#include <cstddef>
#include <string>

namespace vw {

struct FileLimits {
  static constexpr size_t kContentBytes = size_t{16} << 20;  // scenes, prefabs, tables, scripts
  static constexpr size_t kDataBytes = size_t{1} << 20;      // the progress and settings files
  static constexpr size_t kMediaBytes = size_t{64} << 20;    // one image or sound file
};

// Saves into the data folder (progress, settings) during this run, for the runner's exit status.
struct DataSaveStats {
  int attempted = 0;
  int failed = 0;
};

class Files {
 public:
  // The platform's per-user folder for the game, unless the runner or a test points elsewhere.
  static const std::string& DataFolder();
  static void SetDataFolder(const std::string& path);

  static bool Exists(const std::string& path);
  // True for a regular file of at most `maxBytes`; `why` says what else it is. Checked before a
  // library opens a file itself, so a FIFO or a device never blocks or floods it.
  static bool IsReadableRegularFile(const std::string& path, size_t maxBytes, std::string* why = nullptr);
  // Reads a whole regular file of at most `maxBytes`. Anything else (a folder, a FIFO, a device,
  // a longer file) is refused without blocking; `why` then says what was wrong.
  static bool ReadText(const std::string& path, std::string& out, size_t maxBytes = FileLimits::kContentBytes,
                       std::string* why = nullptr);
  // Replaces the file's whole content. On failure logs, keeps the old file and returns false.
  static bool WriteTextAtomic(const std::string& path, const std::string& content);
  static bool Rename(const std::string& from, const std::string& to);
  // Moves a damaged file to the first free "<path>.corrupt-N"; returns that name, or "" on failure.
  static std::string MoveAside(const std::string& path);
  static bool Remove(const std::string& path);
  static bool MakeDirectories(const std::string& path);

  // One running game per data folder: the first takes an exclusive lock on "<folder>/.lock"; a
  // later one gets false and runs read-only (its saves are skipped with a warning).
  static bool LockDataFolder();
  static bool DataFolderReadOnly();
  // Writes a file of the data folder, counting it in the save stats; skipped when read-only.
  static bool WriteDataFile(const std::string& path, const std::string& content);
  static DataSaveStats& SaveStats();

  // Tests: make the next write stop after the temporary file is written, before the rename,
  // as a crash there would.
  static inline bool failBeforeRenameForTest = false;
};

// A key-value store with integer, float and string values, kept in "settings.json" in the data
// folder and saved whenever a value changes. A damaged file is moved aside, as the progress file is.
class Settings {
 public:
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int fallback = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float fallback = 0);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();
  // Forget what is in memory (the next read loads the file again), as a restart would.
  static void Reload();
};

}  // namespace vw
