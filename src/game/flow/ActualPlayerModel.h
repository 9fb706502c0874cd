#pragma once
// The player's saved progress and preferences, kept in "PlayerFile.json" in the data folder.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActualPlayerModel {
 public:
  // A new record; also switches the on-screen controls on (flag and stored setting).
  ActualPlayerModel();

  int maxLevel = 23;
  int currentLevel = 0;
  int lastLevelPlayed = 0;
  std::optional<std::string> language;  // nullopt: no language chosen yet
  float soundVolume = 100.0f;
  bool isSound = true;

  // The record in the file, or null when there is none. A file that is not a JSON object is moved
  // aside (PlayerFile.json.corrupt-N) and also reads as none; a bad value of one key keeps that
  // key's new-record value with a warning, and the levels and volume are clamped to their ranges.
  static std::unique_ptr<ActualPlayerModel> ReadFromFile();
  // Replaces the file with `model`; a failed write is logged and leaves the old file as it was.
  static bool SaveData(const ActualPlayerModel& model);

  static std::string FilePath();
  // The file's exact text for a record.
  std::string ToJson() const;
  // Builds a record from file text; null when the text is not a JSON object. Each value that had
  // to be replaced or clamped adds one line, naming its key, to `warnings`.
  static std::unique_ptr<ActualPlayerModel> FromJson(const std::string& text, std::string& error,
                                                     std::vector<std::string>* warnings = nullptr);
};
