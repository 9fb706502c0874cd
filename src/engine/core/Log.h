#pragma once
// The engine's log: every line goes to stderr and, when the runner asks, to a log file.
// Lines read "<level>: <message>" so tests can match them exactly.
#include <functional>
#include <string>
#include <string_view>

namespace vw {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // The runner writes the log to a file; tests capture it.
  // Both return false when the file cannot be opened, or a line could not be written to it.
  static bool SetFile(const std::string& path);
  static bool CloseFile();
  static void SetEcho(bool toStderr);
  using Listener = std::function<void(LogLevel, std::string_view)>;
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

std::string_view LogLevelName(LogLevel level);

}  // namespace vw
