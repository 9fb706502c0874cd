/*
 * Picks the game's language, loads its string table and answers text lookups. Start-up is a small
 * state machine: Initialize arms it, then each Tick does one step, reading the locale list,
 * choosing a locale, and loading its table and completing the InitOperation. Locales are passed
 * around as indices into locales_, with a negative index meaning none. Tables are loaded on first
 * use and kept per index. Later changes go through SelectLocale, which loads the table before it
 * tells the listeners.
 */
#include "engine/localization/Localization.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Files.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace vw {
namespace {

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which the bytes of UTF-8 names such as "Español" can be.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A language tag split into its parts: "zh-Hans-CN", "zh_TW", "pt-BR" ...
struct Tag {
  std::string language;  // lower case
  std::string script;    // lower case, empty when absent
  std::string region;    // upper case, empty when absent
};

// Parts are told apart by length: the first is the language, four letters are a script, two or
// three characters a region. "zh_TW.UTF-8" gives zh and TW, stops at the dot, and gets the script
// hant from the region. The separate country counts only when the text names no region.
Tag ParseTag(std::string_view text, std::string_view country = {}) {
  Tag tag;
  size_t pos = 0;
  bool first = true;
  while (pos <= text.size()) {
    size_t end = text.find_first_of("-_.@", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(pos, end - pos);
    if (first) {
      tag.language = Lower(part);
      first = false;
    } else if (part.size() == 4 && tag.script.empty()) {
      tag.script = Lower(part);
    } else if ((part.size() == 2 || part.size() == 3) && tag.region.empty()) {
      for (char c : part) tag.region += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // A codeset or modifier ("UTF-8", "@euro") ends the tag.
    if (end >= text.size() || text[end] == '.' || text[end] == '@') break;
    pos = end + 1;
  }
  if (tag.region.empty() && !country.empty()) {
    for (char c : country) tag.region += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Chinese names its script through the region when it does not say it outright.
  if (tag.language == "zh" && tag.script.empty()) {
    bool traditional = tag.region == "TW" || tag.region == "HK" || tag.region == "MO";
    tag.script = traditional ? "hant" : "hans";
  }
  return tag;
}

}  // namespace

// Safe to call at any time from the caller's view: after completion the callback runs at once,
// before it the callback waits for Complete. An empty one is ignored.
void InitOperation::OnCompleted(std::function<void()> callback) const {
  if (!callback) return;
  if (done_) {
    callback();
  } else {
    callbacks_.push_back(std::move(callback));
  }
}

void InitOperation::Complete() {
  // Set before the callbacks run, so one that registers another gets it called immediately. The
  // list is moved out first, so the loop does not walk a container that a callback could change.
  done_ = true;
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& cb : callbacks) cb();
}

Localization::Localization() : directory_(VW_CONTENT_DIR "/locales") {}

Localization& Localization::Instance() {
  static Localization instance;
  return instance;
}

// Replaces the contents of the one instance in place. References from Instance stay good, but
// listeners, tables and the selection are gone, as are pointers earlier obtained from Table or
// SelectedLocale.
void Localization::Reset() {
  Instance() = Localization();
}

// Only arms the first stage; the work happens in Tick. Further calls return the same operation and
// restart nothing.
const InitOperation& Localization::Initialize() {
  if (stage_ == Stage::NotStarted) stage_ = Stage::ReadList;
  return init_;
}

// One stage per call, so three ticks after Initialize the operation is complete.
void Localization::Tick() {
  switch (stage_) {
    case Stage::NotStarted:
    case Stage::Done:
      return;
    case Stage::ReadList:
      locales_ = ReadLocaleList((std::filesystem::path(directory_) / "locales.json").string());
      if (locales_.empty()) {
        Log::Error("localization: no locales in " + directory_ + ", using English source strings");
        // With no file name Table gives an empty table, so lookups return their keys. It also
        // ensures that the later stages have at least one locale to choose.
        locales_.push_back({"en", "English (en)", ""});
      }
      stage_ = Stage::Choose;
      return;
    case Stage::Choose:
      // A locale forced while the list was being read wins over the system's choice.
      if (!forced_.empty()) {
        starting_ = FindByCodeOrName(forced_);
        // An unknown forced name only warns; starting_ stays negative and the system's preference
        // decides below.
        if (starting_ < 0) Log::Warning("localization: no locale \"" + forced_ + "\"");
      }
      if (starting_ < 0)
        starting_ = ChooseLocale(locales_, preferred_ ? preferred_() : SystemPreferredLocales());
      stage_ = Stage::LoadTable;
      return;
    case Stage::LoadTable:
      // The choice shows only once the initialization is done, unless the game selected one itself.
      if (selected_ < 0) selected_ = starting_;
      // Called for its side effect: the table is cached before anyone is told that initialization
      // is done. Listeners are not notified of this first choice.
      Table(selected_);
      stage_ = Stage::Done;
      Log::Info("localization: locale " + locales_[static_cast<size_t>(selected_)].code);
      init_.Complete();
      return;
  }
}

// Exact match, unlike FindByCodeOrName, which ignores ASCII case.
int Localization::IndexOfCode(std::string_view code) const {
  for (size_t i = 0; i < locales_.size(); ++i) {
    if (locales_[i].code == code) return static_cast<int>(i);
  }
  return -1;
}

int Localization::FindByCodeOrName(std::string_view codeOrDisplayName) const {
  std::string wanted = Lower(codeOrDisplayName);
  for (size_t i = 0; i < locales_.size(); ++i) {
    if (Lower(locales_[i].code) == wanted || Lower(locales_[i].displayName) == wanted) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const Locale* Localization::SelectedLocale() const {
  if (selected_ < 0 || static_cast<size_t>(selected_) >= locales_.size()) return nullptr;
  return &locales_[static_cast<size_t>(selected_)];
}

bool Localization::SelectLocale(int index) {
  if (index < 0 || static_cast<size_t>(index) >= locales_.size()) return false;
  // Selecting the current locale again succeeds without notifying anyone.
  if (index == selected_) return true;
  selected_ = index;
  Table(index);
  Notify();
  return true;
}

bool Localization::SelectLocaleByCode(std::string_view code) {
  return SelectLocale(IndexOfCode(code));
}

bool Localization::ForceLocale(std::string_view codeOrDisplayName) {
  if (locales_.empty()) {
    // The list is not read yet: checked when the initialization chooses.
    forced_ = std::string(codeOrDisplayName);
    return true;
  }
  int index = FindByCodeOrName(codeOrDisplayName);
  if (index < 0) return false;
  // Once a locale is in use the change takes effect at once and reaches the listeners; before that
  // only the starting choice is replaced.
  if (selected_ >= 0) return SelectLocale(index);
  forced_ = std::string(codeOrDisplayName);
  starting_ = index;
  return true;
}

int Localization::Subscribe(ChangedCallback callback) {
  int id = nextListenerId_++;
  listeners_[id] = std::move(callback);
  return id;
}

void Localization::Unsubscribe(int id) {
  listeners_.erase(id);
}

void Localization::Notify() {
  // Listeners may subscribe, unsubscribe or select again while being called.
  auto listeners = listeners_;
  int index = selected_;
  for (auto& [id, callback] : listeners) {
    // A listener that selected again has had everyone told of the newer locale already.
    if (selected_ != index) return;
    // A listener removed by an earlier callback is still in the copy, so it is looked up in the
    // live map. One added during the round is not in the copy and waits for the next change.
    if (!listeners_.count(id) || !callback) continue;
    callback(locales_[static_cast<size_t>(index)]);
  }
}

const StringTable* Localization::Table(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= locales_.size()) return nullptr;
  auto it = tables_.find(index);
  if (it != tables_.end()) return &it->second;
  // The entry is created before loading, so a file that cannot be read leaves an empty table and
  // is not tried again on each lookup.
  StringTable& table = tables_[index];
  const Locale& locale = locales_[static_cast<size_t>(index)];
  if (!locale.poFile.empty()) LoadPoFile((std::filesystem::path(directory_) / locale.poFile).string(), table);
  return &table;
}

std::string Localization::GetString(std::string_view key) const {
  return GetString(key, {});
}

std::string Localization::GetString(std::string_view key, std::string_view context) const {
  const StringTable* table = Table(selected_);
  const std::string* s = table ? table->Find(key, context) : nullptr;
  // The key doubles as the source text, so a missing translation, or no selection yet, shows the
  // key itself.
  return s ? *s : std::string(key);
}

std::string Localization::GetPlural(std::string_view key, std::string_view pluralKey, long long n) const {
  const Locale* locale = SelectedLocale();
  const StringTable* table = Table(selected_);
  const std::string* s = table && locale ? table->FindPlural(key, PluralForm(locale->code, n)) : nullptr;
  if (s) return *s;
  // Without a translated form the English rule applies: 1 takes key, while 0 and 5 take pluralKey.
  return std::string(n == 1 ? key : pluralKey);
}

// The user's order outranks the list's. For zh with country TW, "zh-Hans" is passed over and
// "zh-Hant" taken. Regions are not compared, so pt-PT accepts "pt-BR". With no match it returns
// "en", else the first entry; -1 means an empty list.
int Localization::ChooseLocale(const std::vector<Locale>& locales,
                               const std::vector<PreferredLocale>& preferred) {
  if (locales.empty()) return -1;
  for (const PreferredLocale& p : preferred) {
    Tag want = ParseTag(p.language, p.country);
    if (want.language.empty()) continue;
    for (size_t i = 0; i < locales.size(); ++i) {
      Tag have = ParseTag(locales[i].code);
      if (have.language != want.language) continue;
      if (!have.script.empty() && have.script != want.script) continue;
      return static_cast<int>(i);
    }
  }
  for (size_t i = 0; i < locales.size(); ++i) {
    if (locales[i].code == "en") return static_cast<int>(i);
  }
  return 0;
}

std::vector<PreferredLocale> Localization::SystemPreferredLocales() {
  std::vector<PreferredLocale> out;
  SDL_Locale* list = SDL_GetPreferredLocales();
  if (!list) return out;
  // SDL ends the list with an entry whose language is null, and country may be null in any entry.
  for (SDL_Locale* l = list; l->language; ++l) out.push_back({l->language, l->country ? l->country : ""});
  SDL_free(list);
  return out;
}

std::vector<Locale> Localization::ReadLocaleList(const std::string& path) {
  std::vector<Locale> out;
  std::string text, why;
  if (!Files::ReadText(path, text, FileLimits::kContentBytes, &why)) {
    Log::Error(path + ": cannot open the locale list: " + why);
    return out;
  }
  nlohmann::json doc;
  if (!ParseJsonText(text, doc, why)) {
    Log::Error(path + ": " + why);
    return out;
  }
  if (!doc.is_object() || !doc.contains("locales") || !doc["locales"].is_array()) {
    Log::Error(path + ": expected an object with a \"locales\" array");
    return out;
  }
  std::set<std::string> codes;
  const nlohmann::json& list = doc["locales"];
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& e = list[i];
    auto field = [&](const char* name) -> std::string {
      // The contains test must come before the access, since indexing a const json object with a
      // missing key is undefined. Every unusable field becomes an empty string, caught by the
      // single check below.
      if (!e.is_object() || !e.contains(name) || !e[name].is_string()) return {};
      return e[name].get<std::string>();
    };
    Locale locale{field("code"), field("name"), field("file")};
    std::string where = path + ": locale " + std::to_string(i) + ": ";
    if (locale.code.empty() || locale.displayName.empty() || locale.poFile.empty()) {
      Log::Error(where + "needs the strings \"code\", \"name\" and \"file\"");
      continue;
    }
    // insert reports false for a code already seen, so the first entry wins and the rest of the
    // list is still read.
    if (!codes.insert(locale.code).second) {
      Log::Error(where + "duplicate code \"" + locale.code + "\"");
      continue;
    }
    out.push_back(std::move(locale));
  }
  return out;
}

}  // namespace vw
