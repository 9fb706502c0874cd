#pragma once
// The localization service: the locales listed in content/locales/locales.json, one .po string
// table per locale, the selected locale with a changed notification, and an initialization that
// finishes a few frames after it is started (the engine calls Tick() once per frame).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/localization/PoFile.h"

namespace vw {

struct Locale {
  std::string code;         // "en", "zh-Hans", ...
  std::string displayName;  // "English (en)", ...
  std::string poFile;       // path relative to the locale directory
};

// One language the system prefers, as SDL reports it ("zh" + "CN", "pt" + "BR", "en" + "").
struct PreferredLocale {
  std::string language;
  std::string country;
};

// Finished once the locale list is read, the starting locale chosen and its table loaded.
class InitOperation {
 public:
  bool IsDone() const { return done_; }
  // Runs `callback` when the operation finishes, at once if it already has.
  void OnCompleted(std::function<void()> callback) const;

 private:
  friend class Localization;
  void Complete();
  bool done_ = false;
  mutable std::vector<std::function<void()>> callbacks_;
};

class Localization {
 public:
  // Frames from Initialize() until the operation is done: list, choice, table.
  static constexpr int kInitTicks = 3;

  using ChangedCallback = std::function<void(const Locale&)>;
  using PreferredProvider = std::function<std::vector<PreferredLocale>()>;

  Localization();

  // The process-wide service the game uses.
  static Localization& Instance();
  // Puts the process-wide service back to its never-initialized state (tests, the runner).
  static void Reset();

  // Where locales.json and the .po files live; must be set before Initialize().
  void SetDirectory(std::string directory) { directory_ = std::move(directory); }
  const std::string& Directory() const { return directory_; }
  // Replaces SDL_GetPreferredLocales as the source of the system's languages (tests).
  void SetPreferredProvider(PreferredProvider provider) { preferred_ = std::move(provider); }

  // Starts the initialization; later calls return the same operation.
  const InitOperation& Initialize();
  const InitOperation& InitializationOperation() const { return init_; }
  bool IsInitialized() const { return init_.IsDone(); }
  // Advances the initialization by one step; once per frame.
  void Tick();

  // The available locales in list order. Empty until Initialize() has read the list.
  const std::vector<Locale>& AvailableLocales() const { return locales_; }
  int IndexOfCode(std::string_view code) const;

  // The selected locale, or null until the initialization is done (or the game selected one).
  const Locale* SelectedLocale() const;
  int SelectedIndex() const { return selected_; }
  // Selecting another locale loads its table and notifies the listeners; selecting the current
  // one does nothing. Returns false for an unknown index/code or before the list is read.
  bool SelectLocale(int index);
  bool SelectLocaleByCode(std::string_view code);
  // Picks a locale by code or display name. Before the initialization has chosen one, the choice
  // replaces the system's preference; afterwards it selects at once. False when nothing matches
  // (checked against the list once it is read).
  bool ForceLocale(std::string_view codeOrDisplayName);

  // Selected-locale-changed notification. Listeners are not called for the initial choice: wait
  // for the initialization for that.
  int Subscribe(ChangedCallback callback);
  void Unsubscribe(int id);

  // Drops the loaded string tables so the next lookup reads the .po files again.
  void ReloadTables() { tables_.clear(); }

  // The selected locale's translation of `key`, or `key` itself when there is none.
  std::string GetString(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view context) const;
  std::string Translate(std::string_view key) const { return GetString(key); }
  // The form of a plural message for `n`; the untranslated fallback is `key` for n == 1 and
  // `pluralKey` otherwise.
  std::string GetPlural(std::string_view key, std::string_view pluralKey, long long n) const;

  // The locale to start with for the system's preferred languages, in order of preference:
  // the first that matches a listed language (Chinese only in its Simplified form), else "en",
  // else the first listed. -1 for an empty list.
  static int ChooseLocale(const std::vector<Locale>& locales, const std::vector<PreferredLocale>& preferred);
  static std::vector<PreferredLocale> SystemPreferredLocales();

  // Reads a locale list (locales.json). Errors are logged with the path; bad entries are skipped.
  static std::vector<Locale> ReadLocaleList(const std::string& path);

 private:
  enum class Stage { NotStarted, ReadList, Choose, LoadTable, Done };

  int FindByCodeOrName(std::string_view codeOrDisplayName) const;
  const StringTable* Table(int index) const;
  void Notify();

  std::string directory_;
  PreferredProvider preferred_;
  Stage stage_ = Stage::NotStarted;
  InitOperation init_;
  std::vector<Locale> locales_;
  int selected_ = -1;
  int starting_ = -1;  // the initialization's choice, selected when it finishes
  std::string forced_;
  mutable std::map<int, StringTable> tables_;  // loaded on first use
  std::map<int, ChangedCallback> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace vw
