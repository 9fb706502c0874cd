#pragma once
// Whole-file reads and writes, and the persistent data folder. A write never leaves a half-written
// file: it goes to a temporary file in the same folder, is flushed and synced, then renamed over.
#include <string>

namespace vw {

class Files {
 public:
  // The platform's per-user folder for the game, unless the runner or a test points elsewhere.
  static const std::string& DataFolder();
  static void SetDataFolder(const std::string& path);

  static bool Exists(const std::string& path);
  static bool ReadText(const std::string& path, std::string& out);
  // Replaces the file's whole content. On failure logs, keeps the old file and returns false.
  static bool WriteTextAtomic(const std::string& path, const std::string& content);
  static bool Rename(const std::string& from, const std::string& to);
  static bool Remove(const std::string& path);
  static bool MakeDirectories(const std::string& path);

  // Tests: make the next write stop after the temporary file is written, before the rename,
  // as a crash there would.
  static inline bool failBeforeRenameForTest = false;
};

// A key-value store with integer, float and string values, kept in "settings.json" in the data
// folder and saved on every change.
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
