#include "game/flow/ActualPlayerModel.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/menus/SettingsView.h"

using namespace vw;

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
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s(buf, r.ptr);
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

bool ReadInt(const nlohmann::json& j, int& out) {
  if (j.is_number_integer()) {
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_unsigned()) {
    auto v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

}  // namespace

std::string ActualPlayerModel::ToJson() const {
  std::string out = "{\"maxLevel\":" + std::to_string(maxLevel) +
                    ",\"currentLevel\":" + std::to_string(currentLevel) +
                    ",\"lastLevelPlayed\":" + std::to_string(lastLevelPlayed) + ",\"language\":";
  if (language)
    out += nlohmann::json(*language).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  else
    out += "null";
  out += ",\"soundVolume\":" + VolumeText(soundVolume);
  out += std::string(",\"isSound\":") + (isSound ? "true" : "false") + "}";
  return out;
}

std::unique_ptr<ActualPlayerModel> ActualPlayerModel::FromJson(const std::string& text, std::string& error) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    error = std::string("not JSON: ") + e.what();
    return nullptr;
  }
  if (!j.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  // Check every known key before building, so a bad file changes nothing.
  int ints[3] = {23, 0, 0};
  const char* intKeys[3] = {"maxLevel", "currentLevel", "lastLevelPlayed"};
  for (int i = 0; i < 3; ++i) {
    auto it = j.find(intKeys[i]);
    if (it != j.end() && !ReadInt(*it, ints[i])) {
      error = std::string("\"") + intKeys[i] + "\" is not a whole number";
      return nullptr;
    }
  }
  auto lang = j.find("language");
  if (lang != j.end() && !lang->is_null() && !lang->is_string()) {
    error = "\"language\" is neither text nor null";
    return nullptr;
  }
  auto vol = j.find("soundVolume");
  if (vol != j.end() && !vol->is_number()) {
    error = "\"soundVolume\" is not a number";
    return nullptr;
  }
  auto snd = j.find("isSound");
  if (snd != j.end() && !snd->is_boolean()) {
    error = "\"isSound\" is not true or false";
    return nullptr;
  }
  auto model = std::make_unique<ActualPlayerModel>();
  if (j.contains("maxLevel")) model->maxLevel = ints[0];
  if (j.contains("currentLevel")) model->currentLevel = ints[1];
  if (j.contains("lastLevelPlayed")) model->lastLevelPlayed = ints[2];
  if (lang != j.end())
    model->language = lang->is_null() ? std::nullopt : std::optional<std::string>(lang->get<std::string>());
  if (vol != j.end()) model->soundVolume = vol->get<float>();
  if (snd != j.end()) model->isSound = snd->get<bool>();
  return model;
}

std::unique_ptr<ActualPlayerModel> ActualPlayerModel::ReadFromFile() {
  std::string path = FilePath();
  if (!Files::Exists(path)) return nullptr;
  std::string text, error;
  std::unique_ptr<ActualPlayerModel> model;
  if (!Files::ReadText(path, text))
    error = "cannot be read";
  else
    model = FromJson(text, error);
  if (model) return model;
  // Keep the bad file for inspection and start over with a new record.
  std::string aside;
  for (int n = 1;; ++n) {
    aside = path + ".corrupt-" + std::to_string(n);
    if (!Files::Exists(aside)) break;
  }
  if (Files::Rename(path, aside))
    Log::Warning(path + " " + error + "; kept it as " + aside + " and started new progress");
  else
    Log::Error(path + " " + error + " and cannot be moved aside; starting new progress");
  return nullptr;
}

bool ActualPlayerModel::SaveData(const ActualPlayerModel& model) {
  std::string path = FilePath();
  if (Files::WriteTextAtomic(path, model.ToJson())) return true;
  Log::Error("cannot save progress to " + path + "; the previous file stays");
  return false;
}
