/*
 * Converts the player's progress record to and from JSON text and keeps it in one file in the data
 * folder. SaveData writes what ToJson builds; ReadFromFile loads the text and hands it to
 * FromJson, which starts from a new record and overwrites only the values it can use. Bad single
 * values end up as logged warnings, while a file that cannot be used as a whole is moved aside and
 * null is returned.
 */
#include "game/flow/ActualPlayerModel.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "game/menus/SettingsView.h"

using namespace vw;

// Constructing a record has effects outside it, and FromJson constructs one too, so loading a
// usable file also turns the on-screen controls on.
ActualPlayerModel::ActualPlayerModel() {
  SettingsView::showMobileInput = true;
  Settings::SetInt("showMobileInput", 1);
}

std::string ActualPlayerModel::FilePath() {
  return Files::DataFolder() + "/PlayerFile.json";
}

namespace {

// Shortest text that reads back as the same float, always with a decimal point (100 -> 100.0).
std::string VolumeText(float v) {
  if (!std::isfinite(v)) v = 100.0f;  // JSON has no NaN or infinity; keep the file readable
  // Fixed notation avoids exponents but can be long: the largest float needs 39 digits, which
  // still fits here.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  // to_chars writes no terminating zero, so the string's end must come from r.ptr.
  std::string s(buf, r.ptr);
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

// What reading clamps the levels and the volume to; the game never writes values outside them.
struct ProgressRanges {
  static constexpr int kLastLevel = 22;        // highest playable level number
  static constexpr float kMaxVolume = 100.0f;  // sound volume in percent
};

}  // namespace

// Built by hand to keep this key order and the volume's decimal point; a plain nlohmann object
// would sort its keys.
std::string ActualPlayerModel::ToJson() const {
  std::string out = "{\"maxLevel\":" + std::to_string(maxLevel) +
                    ",\"currentLevel\":" + std::to_string(currentLevel) +
                    ",\"lastLevelPlayed\":" + std::to_string(lastLevelPlayed) + ",\"language\":";
  // The dump adds the quotes and escapes, and replaces invalid UTF-8 instead of throwing, so a
  // damaged language string cannot stop a save.
  if (language)
    out += nlohmann::json(*language).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  else
    out += "null";
  out += ",\"soundVolume\":" + VolumeText(soundVolume);
  out += std::string(",\"isSound\":") + (isSound ? "true" : "false") + "}";
  return out;
}

std::unique_ptr<ActualPlayerModel> ActualPlayerModel::FromJson(const std::string& text, std::string& error,
                                                               std::vector<std::string>* warnings) {
  nlohmann::json j;
  if (!ParseJsonText(text, j, error)) return nullptr;
  if (!j.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  // Each key on its own: one bad value costs that value only, never the rest of the progress.
  auto model = std::make_unique<ActualPlayerModel>();
  // Callers may pass no list, in which case values are still replaced or clamped, only without a
  // report.
  auto warn = [&](const char* key, const std::string& what) {
    if (warnings) warnings->push_back(std::string("\"") + key + "\" " + what);
  };
  auto readInt = [&](const char* key, int& field, bool isLevel) {
    auto it = j.find(key);
    if (it == j.end()) return;
    int v = 0;
    // On failure the field still holds its new-record value, which is also what the warning
    // prints.
    if (!JsonToInt(*it, v)) {
      warn(key, "is not a whole number within int range (" + DescribeJson(*it) + "); read as " +
                    std::to_string(field));
      return;
    }
    // A level of 40 becomes 22 and a level of -3 becomes 0, each with a warning.
    if (isLevel && (v < 0 || v > ProgressRanges::kLastLevel)) {
      int clamped = std::clamp(v, 0, ProgressRanges::kLastLevel);
      warn(key, "is " + std::to_string(v) + ", outside 0.." + std::to_string(ProgressRanges::kLastLevel) +
                    "; read as " + std::to_string(clamped));
      v = clamped;
    }
    field = v;
  };
  // Not clamped as a level: the new-record value is 23, which the limit of 22 would lower on every
  // load.
  readInt("maxLevel", model->maxLevel, false);
  readInt("currentLevel", model->currentLevel, true);
  readInt("lastLevelPlayed", model->lastLevelPlayed, true);
  if (auto it = j.find("language"); it != j.end()) {
    // An explicit null is normal and gives no warning, since ToJson writes it while no language is
    // chosen.
    if (it->is_string())
      model->language = it->get<std::string>();
    else if (!it->is_null())
      warn("language", "is neither text nor null (" + DescribeJson(*it) + "); read as null");
  }
  if (auto it = j.find("soundVolume"); it != j.end()) {
    float v = 0;
    if (!JsonToFloat(*it, v)) {
      warn("soundVolume", "is not a number within float range (" + DescribeJson(*it) + "); read as 100.0");
    } else if (v < 0 || v > ProgressRanges::kMaxVolume) {
      // Set before the warning is built, because the message prints the clamped result: 150 is
      // reported as read as 100.0.
      model->soundVolume = std::clamp(v, 0.0f, ProgressRanges::kMaxVolume);
      warn("soundVolume",
           "is " + VolumeText(v) + ", outside 0..100; read as " + VolumeText(model->soundVolume));
    } else {
      model->soundVolume = v;
    }
  }
  if (auto it = j.find("isSound"); it != j.end()) {
    if (it->is_boolean())
      model->isSound = it->get<bool>();
    else
      warn("isSound", "is not true or false (" + DescribeJson(*it) + "); read as true");
  }
  return model;
}

std::unique_ptr<ActualPlayerModel> ActualPlayerModel::ReadFromFile() {
  std::string path = FilePath();
  struct stat st {};
  // lstat does not follow links, so a link with a missing target counts as present and goes on to
  // the read below.
  if (::lstat(path.c_str(), &st) != 0) return nullptr;  // a first run
  std::string text, error;
  std::vector<std::string> warnings;
  std::unique_ptr<ActualPlayerModel> model;
  // Either step can fail, and both report through the same error text, which the messages below
  // use.
  if (Files::ReadText(path, text, FileLimits::kDataBytes, &error)) model = FromJson(text, error, &warnings);
  if (model) {
    for (const std::string& w : warnings) Log::Warning(path + ": " + w);
    return model;
  }
  // Keep the bad file for inspection and start over with a new record.
  std::string aside = Files::MoveAside(path);
  // Only a warning while the old file survives under another name; failing to move it is logged as
  // an error.
  if (!aside.empty())
    Log::Warning(path + " " + error + "; kept it as " + aside + " and started new progress");
  else
    Log::Error(path + " " + error + " and cannot be moved aside; starting new progress");
  return nullptr;
}

bool ActualPlayerModel::SaveData(const ActualPlayerModel& model) {
  std::string path = FilePath();
  if (Files::WriteDataFile(path, model.ToJson())) return true;
  Log::Error("cannot save progress to " + path + "; the previous file stays");
  return false;
}
