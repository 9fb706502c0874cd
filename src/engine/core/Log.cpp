/*
 * Each message takes one path: the level calls end in Write, which builds the whole line once and
 * offers it to stderr, then the open file, then the listeners. The file, echo switch and listeners
 * share one static state, built on first use, so logging works even during static initialisation.
 * A failed file write is only remembered at the time and reported when CloseFile is called.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace vw {
namespace {
struct LogState {
  std::FILE* file = nullptr;
  bool fileFailed = false;  // a line could not be written to the file
  bool echo = true;
  int nextId = 1;
  std::map<int, Log::Listener> listeners;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::Info(std::string_view m) {
  Write(LogLevel::Info, m);
}
void Log::Warning(std::string_view m) {
  Write(LogLevel::Warning, m);
}
void Log::Error(std::string_view m) {
  Write(LogLevel::Error, m);
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::string line;
  // Ten covers the longest prefix and the line end: "warning" is 7, ": " is 2 and the newline is
  // 1.
  line.reserve(message.size() + 10);
  line += LogLevelName(level);
  line += ": ";
  line += message;
  line += '\n';
  if (s.echo) std::fwrite(line.data(), 1, line.size(), stderr);
  // Flushing after each line keeps earlier messages on disk if the program dies later.
  if (s.file && (std::fwrite(line.data(), 1, line.size(), s.file) != line.size() || std::fflush(s.file) != 0))
    s.fileFailed = true;
  // Copy so a listener may remove itself.
  auto listeners = s.listeners;
  for (auto& [id, fn] : listeners) fn(level, message);
}

bool Log::SetFile(const std::string& path) {
  CloseFile();
  State().file = std::fopen(path.c_str(), "wb");
  State().fileFailed = false;
  return State().file != nullptr;
}

// Returns true when no file is open.
bool Log::CloseFile() {
  LogState& s = State();
  bool ok = !s.fileFailed;
  if (s.file && std::fclose(s.file) != 0) ok = false;
  s.file = nullptr;
  s.fileFailed = false;
  return ok;
}

void Log::SetEcho(bool toStderr) {
  State().echo = toStderr;
}

int Log::AddListener(Listener listener) {
  int id = State().nextId++;
  State().listeners[id] = std::move(listener);
  return id;
}

void Log::RemoveListener(int id) {
  State().listeners.erase(id);
}

}  // namespace vw
