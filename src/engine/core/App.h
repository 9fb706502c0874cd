#pragma once
// What the one executable was asked to do, and the hooks through which the window layer runs it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vw {

class Engine;
struct PlatformEvent;

struct RunOptions {
  bool headless = false;
  std::string scene;  // empty: the first scene of the build list
  int level = -1;     // level number N: build index N + 2
  long frames = -1;   // headless: how many frames (default 600)
  double dt = 1.0 / 60.0;
  unsigned long long seed = 0;
  std::string dataDir;
  std::string inputFile;
  // Headless: each level, as it opens, plays its own script LevelN.txt from this folder.
  std::string solutionsDir;
  std::string logFile;
  std::vector<std::pair<long, std::string>> dumps;
  std::vector<std::pair<long, std::string>> screenshots;
  // An object to trace each frame (simulated and drawn positions) and the file for it.
  std::string traceObject;
  std::string traceFile;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string drawing;                       // window: "gpu", "software" or "auto"; empty: the setting
  bool worldOnly = false;                    // screenshots without the UI
  std::string recordFile;                    // every input event of the run, as an input script
  bool validate = false;                     // check levels instead of playing
  std::vector<std::string> validateTargets;  // level numbers or scene names; empty: all
  // Frames whose heap allocations are counted (first and last, inclusive); 0: not counted.
  long countFrom = 0;
  long countTo = 0;
  // Window: print the median and slow frame times of the run when it ends.
  bool frameTimes = false;
  // Headless: draw every frame as a window would, not only those a screenshot asks for.
  bool drawAll = false;
  // A window run's scripted input: adds the events of a frame to those the player gave (set by the
  // runner from --input; empty: none).
  std::function<void(long frame, std::vector<PlatformEvent>&)> scriptedEvents;
  // Called before and after each frame of a window run (the runner counts allocations and writes
  // its dumps there); false from afterFrame ends the run.
  std::function<void(long frame)> beforeFrame;
  std::function<bool(long frame)> afterFrame;
};

class AppHooks {
 public:
  // The windowed main loop; set by the window layer. Returns the exit status.
  static std::function<int(Engine&, const RunOptions&)>& WindowedLoop() {
    static std::function<int(Engine&, const RunOptions&)> loop;
    return loop;
  }
  // Writes the current frame to a PNG; set by the renderer.
  static std::function<bool(const std::string&)>& Screenshot() {
    static std::function<bool(const std::string&)> shot;
    return shot;
  }
  // Turns one SDL event into platform events; set by the input layer (the window loop calls it).
  // Declared with a void pointer so this header needs no SDL.
  static std::function<void(const void* sdlEvent, std::vector<PlatformEvent>&)>& EventTranslator() {
    static std::function<void(const void*, std::vector<PlatformEvent>&)> translate;
    return translate;
  }
  // Sees the events of every frame just before the frame runs (the runner records them).
  static std::function<void(long frame, const std::vector<PlatformEvent>&)>& FrameEvents() {
    static std::function<void(long, const std::vector<PlatformEvent>&)> observe;
    return observe;
  }
  // The number of heap allocations so far; set only by a build that counts them.
  static unsigned long long (*&AllocationCounter())() {
    static unsigned long long (*counter)() = nullptr;
    return counter;
  }
  // Told when the counted frames begin (true) and end (false); set with the counter.
  static void (*&AllocationWindow())(bool inside) {
    static void (*window)(bool) = nullptr;
    return window;
  }
  // The options of the running program, for modules that need them (the game reads --level).
  static RunOptions& Current() {
    static RunOptions options;
    return options;
  }
};

}  // namespace vw
