#pragma once
// A level played through the real executable with state dumps at chosen frames, and look-ups in
// those dumps: the shared ground of the tests that check a run's story frame by frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace levelrun {

namespace fs = std::filesystem;
using nlohmann::json;

inline const json* FindNamed(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

inline const json* FindAtPath(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

inline const json* FindComponent(const json& object, const std::string& type) {
  for (const json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// The same through a look-up that may have found nothing.
inline const json* FindComponent(const json* object, const std::string& type) {
  return object ? FindComponent(*object, type) : nullptr;
}

// One world coordinate of an object; far off when it is missing, so a check fails.
inline float At(const json* object, int axis) {
  return object ? (*object)["worldPosition"][axis].get<float>() : -1e9f;
}

inline float At(const json& dump, const std::string& name, int axis) {
  return At(FindNamed(dump, name), axis);
}

inline json ReadJson(const fs::path& path) {
  std::ifstream f(path);
  return json::parse(f);
}

inline std::string ReadText(const fs::path& path) {
  std::ifstream f(path);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline int CountLines(const std::string& text, const std::string& needle) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
  return n;
}

// A headless run of a level from a script, in a folder of its own (removed with the run).
class LevelRun {
 public:
  LevelRun(const std::string& tag, int level, const std::string& script, int frames,
           std::initializer_list<int> dumpFrames)
      : dir_(fs::temp_directory_path() / ("vwrun-" + tag + "-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ostringstream cmd;
    cmd << '"' << VW_EXE_PATH << "\" --headless --level " << level << " --input \"" << script
        << "\" --frames " << frames << " --data-dir \"" << (dir_ / "data").string() << "\" --log \""
        << (dir_ / "log.txt").string() << '"';
    for (int f : dumpFrames) cmd << " --dump " << f << ":\"" << DumpPath(f) << '"';
    command_ = cmd.str();
    ok_ = std::system(command_.c_str()) == 0;
  }
  ~LevelRun() { fs::remove_all(dir_); }
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;

  bool Ok() const { return ok_; }
  const std::string& Command() const { return command_; }
  json Dump(int frame) const { return ReadJson(DumpPath(frame)); }
  std::string Log() const { return ReadText(dir_ / "log.txt"); }

 private:
  std::string DumpPath(int frame) const { return (dir_ / (std::to_string(frame) + ".json")).string(); }
  fs::path dir_;
  std::string command_;
  bool ok_ = false;
};

// A shipped solution script by its file name.
inline std::string Solution(const std::string& file) {
  return std::string(VW_CONTENT_DIR) + "/solutions/" + file;
}

}  // namespace levelrun
