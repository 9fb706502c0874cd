#include "app/Runner.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/LevelMap.h"
#include "app/Validator.h"
#include "engine/camera/Camera.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/HeapTrim.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SceneReadAhead.h"
#include "engine/text/Fonts.h"
#include "game/audio/AudioManager.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"

namespace vw {

namespace {
const char* kUsage =
    "usage: veilwood [--headless] [--scene NAME | --level N] [--frames N] [--dt SECONDS] [--seed S]\n"
    "                [--data-dir DIR] [--input FILE] [--solutions DIR] [--dump FRAME:FILE]...\n"
    "                [--screenshot FRAME:FILE]...\n"
    "                [--log FILE] [--size WxH] [--fullscreen] [--drawing gpu|software|auto]\n"
    "                [--record FILE] [--trace OBJECT:FILE]\n"
    "                [--map FILE [--map-scale PIXELS_PER_UNIT] [--map-frame N] [--map-colliders]\n"
    "                 [--map-triggers] [--map-path]] [--world-only] [--count-allocations FIRST:LAST]\n"
    "                [--frame-times] [--draw-all]\n"
    "       veilwood --validate [LEVEL | SCENE]...\n";

// What the command line may ask for; beyond these a value is refused rather than overflowing.
struct ArgLimits {
  static constexpr long kMaxFrames = 1'000'000'000;       // frames of a headless run
  static constexpr long kMaxLevel = 1'000;                // level numbers (build index = level + 2)
  static constexpr double kMaxDt = 1.0;                   // seconds of one fixed frame
  static constexpr long kMinSide = 16, kMaxSide = 16384;  // window pixels
};

// Exit statuses of the executable.
enum ExitStatus { kExitOk = 0, kExitUsage = 1, kExitRejected = 2, kExitOutputFailed = 3 };

// The whole text must be a decimal number from 0 to `max`: no sign, space, point or suffix.
bool ParseCount(const std::string& s, long max, long& out) {
  if (s.empty() || s[0] < '0' || s[0] > '9') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out <= max;
}

bool ParseFrameFile(const std::string& arg, std::pair<long, std::string>& out) {
  auto colon = arg.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= arg.size()) return false;
  long f = 0;
  if (!ParseCount(arg.substr(0, colon), ArgLimits::kMaxFrames, f) || f < 1) return false;
  out = {f, arg.substr(colon + 1)};
  return true;
}

// A bad value ends parsing with kExitRejected; an unknown option or a missing value with kExitUsage.
bool ParseArgs(int argc, char** argv, RunOptions& o, MapOptions& map, std::string& error, int& status) {
  status = kExitUsage;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    auto bad = [&](const std::string& expected) {
      error = "bad value for " + a + ": \"" + v + "\" (expected " + expected + ")";
      status = kExitRejected;
      return false;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--drawing") {
      if (!value(v)) return false;
      if (WindowDrawing asked; !ParseWindowDrawing(v, asked)) return bad("gpu, software or auto");
      o.drawing = v;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      if (v.empty()) return bad("a scene name");
      o.scene = v;
    } else if (a == "--level") {
      if (!value(v)) return false;
      long level = 0;
      if (!ParseCount(v, ArgLimits::kMaxLevel, level))
        return bad("a level number from 0 to " + std::to_string(ArgLimits::kMaxLevel));
      o.level = static_cast<int>(level);
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseCount(v, ArgLimits::kMaxFrames, o.frames))
        return bad("a frame count from 0 to " + std::to_string(ArgLimits::kMaxFrames));
    } else if (a == "--dt") {
      if (!value(v)) return false;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.dt);
      if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !(o.dt > 0) ||
          o.dt > ArgLimits::kMaxDt)
        return bad("seconds above 0, at most 1");
    } else if (a == "--seed") {
      if (!value(v)) return false;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
      if (v.empty() || v[0] < '0' || v[0] > '9' || ec != std::errc() || end != v.data() + v.size())
        return bad("a whole number from 0 to 18446744073709551615");
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--input") {
      if (!value(o.inputFile)) return false;
    } else if (a == "--solutions") {
      if (!value(o.solutionsDir)) return false;
    } else if (a == "--log") {
      if (!value(o.logFile)) return false;
    } else if (a == "--dump" || a == "--screenshot") {
      if (!value(v)) return false;
      std::pair<long, std::string> ff;
      if (!ParseFrameFile(v, ff)) return bad("FRAME:FILE with a frame from 1");
      (a == "--dump" ? o.dumps : o.screenshots).push_back(ff);
    } else if (a == "--count-allocations") {
      if (!value(v)) return false;
      auto colon = v.find(':');
      if (colon == std::string::npos || !ParseCount(v.substr(0, colon), ArgLimits::kMaxFrames, o.countFrom) ||
          !ParseCount(v.substr(colon + 1), ArgLimits::kMaxFrames, o.countTo) || o.countFrom < 1 ||
          o.countTo < o.countFrom)
        return bad("FIRST:LAST frames from 1");
      if (!AppHooks::AllocationCounter()) {
        error = "--count-allocations needs the counting build (veilwood_alloc)";
        status = kExitRejected;
        return false;
      }
    } else if (a == "--size") {
      if (!value(v)) return false;
      auto x = v.find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !ParseCount(v.substr(0, x), ArgLimits::kMaxSide, w) ||
          !ParseCount(v.substr(x + 1), ArgLimits::kMaxSide, h) || w < ArgLimits::kMinSide ||
          h < ArgLimits::kMinSide)
        return bad("WxH, each side from 16 to 16384 pixels");
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--map") {
      if (!value(map.file)) return false;
    } else if (a == "--map-scale") {
      if (!value(v)) return false;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), map.pixelsPerUnit);
      if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !(map.pixelsPerUnit > 0) ||
          !std::isfinite(map.pixelsPerUnit))
        return bad("pixels per unit above 0");
    } else if (a == "--map-frame") {
      if (!value(v)) return false;
      if (!ParseCount(v, ArgLimits::kMaxFrames, map.frame) || map.frame < 1) return bad("a frame from 1");
    } else if (a == "--map-colliders") {
      map.colliders = true;
    } else if (a == "--map-triggers") {
      map.triggers = true;
    } else if (a == "--map-path") {
      map.path = true;
    } else if (a == "--trace") {
      if (!value(v)) return false;
      auto colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0 || colon + 1 >= v.size()) return bad("OBJECT:FILE");
      o.traceObject = v.substr(0, colon);
      o.traceFile = v.substr(colon + 1);
    } else if (a == "--frame-times") {
      o.frameTimes = true;
    } else if (a == "--draw-all") {
      o.drawAll = true;
    } else if (a == "--world-only") {
      o.worldOnly = true;
    } else if (a == "--record") {
      if (!value(o.recordFile)) return false;
    } else if (a == "--validate") {
      o.validate = true;
      while (i + 1 < argc && argv[i + 1][0] != '-') o.validateTargets.push_back(argv[++i]);
    } else if (a == "--help" || a == "-h") {
      error = "";
      status = kExitOk;
      return false;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (!o.scene.empty() && o.level >= 0) {
    error = "give --scene or --level, not both";
    return false;
  }
  if (!o.solutionsDir.empty() && !o.headless) {
    error = "--solutions needs --headless";
    return false;
  }
  if (!map.file.empty() && !o.headless) {
    error = "--map needs --headless";
    return false;
  }
  return true;
}

// Tunables of opening a level from the command line.
struct LevelOpening {
  long maxBootFrames = 120;  // frames the first scene gets to start its persistent parts
};
constexpr LevelOpening kOpening;

// A level opens the way the game opens it: the first scene starts the persistent parts (progress,
// input, sounds) and its "theme", then References.LoadLevel loads the level paused behind its story
// screen, where the level's own start silences the theme. Level 0 opens as the intro leaves it.
// These frames come before the run's first frame: scripts, dumps and the seed count from the level.
bool OpenLevel(Engine& engine, const RunOptions& o) {
  if (!SceneManager::LoadSceneNow(0)) return false;
  for (long f = 0; f < kOpening.maxBootFrames; ++f) {
    AudioManager* audio = AudioManager::instance.Get();
    if (References::player && audio && audio->played("theme")) break;
    engine.RunFrame(o.dt);
  }
  References::LoadLevel(o.level, true);
  engine.RunFrame(o.dt);
  if (SceneManager::GetActiveScene().buildIndex != o.level + 2) return false;
  engine.RestartFrameClock();
  Random::InitState(o.seed);
  return true;
}

bool LoadFirstScene(Engine& engine, const RunOptions& o) {
  if (!o.scene.empty()) return SceneManager::LoadSceneNow(o.scene);
  if (o.level >= 0) return OpenLevel(engine, o);
  return SceneManager::LoadSceneNow(0);
}

// How a recording was started, so that its replay can be started the same way.
std::string RecordingHeader(const RunOptions& o) {
  std::string start =
      !o.scene.empty() ? "--scene " + o.scene : "--level " + std::to_string(std::max(o.level, 0));
  if (o.scene.empty() && o.level < 0) start = "(the first scene)";
  return "# recorded: " + start + " --seed " + std::to_string(o.seed) + " --size " + std::to_string(o.width) +
         "x" + std::to_string(o.height) + "\n";
}

// Every finding on standard output, one a line; the status says whether there was any.
int RunValidate(const RunOptions& o) {
  EngineConfig config;
  config.headless = true;
  config.seed = o.seed;
  Files::SetDataFolder((std::filesystem::temp_directory_path() / "veilwood-validate").string());
  std::vector<std::string> findings;
  {
    Engine engine(config);
    Log::SetEcho(false);
    findings = ValidateScenes(engine, o.validateTargets);
    Log::SetEcho(true);
  }
  for (const std::string& line : findings) std::printf("%s\n", line.c_str());
  if (findings.empty()) std::printf("no findings\n");
  Log::CloseFile();
  return findings.empty() ? 0 : 1;
}

// One line per frame: the frame, the object's simulated x y, where it is drawn x y, and where the
// main camera is drawn from x y ("-" while the object is missing).
void TraceLine(std::string& out, long frame, const std::string& object) {
  char line[160];
  GameObject* go = GameObject::Find(object);
  Camera* cam = Camera::Main();
  if (!go || !cam) {
    std::snprintf(line, sizeof line, "%ld -\n", frame);
  } else {
    Vec3 p = go->transform->Position(), d = go->transform->RenderPosition(), c = cam->RenderPosition();
    std::snprintf(line, sizeof line, "%ld %.5f %.5f %.5f %.5f %.5f %.5f\n", frame, p.x, p.y, d.x, d.y, c.x,
                  c.y);
  }
  out += line;
}

// Counts the heap allocations of the frames --count-allocations names (a counting build only) and
// prints them when the last of them has run.
class AllocationCount {
 public:
  explicit AllocationCount(const RunOptions& o) : o_(o) {}
  void BeforeFrame(long frame) {
    if (frame != o_.countFrom) return;
    before_ = AppHooks::AllocationCounter()();
    if (auto window = AppHooks::AllocationWindow()) window(true);
  }
  void AfterFrame(long frame) {
    if (frame != o_.countTo || o_.countTo <= 0) return;
    if (auto window = AppHooks::AllocationWindow()) window(false);
    std::printf("allocations in frames %ld to %ld: %llu\n", o_.countFrom, o_.countTo,
                AppHooks::AllocationCounter()() - before_);
  }

 private:
  const RunOptions& o_;
  unsigned long long before_ = 0;
};

// Reads and parses an input script; on failure logs why and returns false.
bool ReadScript(const std::string& file, InputScript& script) {
  std::string text, why, error;
  if (!Files::ReadText(file, text, FileLimits::kContentBytes, &why)) {
    Log::Error("the input script " + file + " " + why);
    return false;
  }
  if (!script.Parse(text, error)) {
    Log::Error(file + ": " + error);
    return false;
  }
  return true;
}

// The input of a headless run: the --input script, and with --solutions each level's own script
// from the level's first frame, where the frame clock and the seed start afresh as --level starts
// them, so a whole game plays each level as its solution run does. Keys and pad buttons still held
// by the last script are let go on the level's first frame. A level without a script in the folder
// plays without input; the --input script plays the other scenes.
class RunInput {
 public:
  RunInput(const InputScript& main, const RunOptions& o) : main_(main), o_(o) {}

  const std::vector<PlatformEvent>& EventsAt(long frame) {
    const std::vector<PlatformEvent>& scripted =
        inLevel_ ? levelScript_.EventsAt(frame - levelStart_) : main_.EventsAt(frame);
    if (o_.solutionsDir.empty()) return scripted;
    for (const PlatformEvent& e : scripted) Track(e);
    if (releases_.empty()) return scripted;
    releases_.insert(releases_.end(), scripted.begin(), scripted.end());
    merged_.swap(releases_);
    releases_.clear();
    return merged_;
  }

  // After a frame ran: a level that has just opened takes over with its own script. False when
  // that script cannot be read.
  bool AfterFrame(Engine& engine, long frame) {
    if (o_.solutionsDir.empty()) return true;
    int buildIndex = SceneManager::GetActiveScene().buildIndex;
    if (buildIndex == buildIndex_) return true;
    buildIndex_ = buildIndex;
    inLevel_ = false;
    int level = buildIndex - 2;
    std::string file = o_.solutionsDir + "/Level" + std::to_string(level) + ".txt";
    std::string opened =
        "solutions: frame " + std::to_string(frame + 1) + " opens " + SceneManager::GetActiveScene().name;
    if (level < 0 || !Files::Exists(file)) {
      Log::Info(opened);
      return true;
    }
    levelScript_ = InputScript();
    if (!ReadScript(file, levelScript_)) return false;
    inLevel_ = true;
    levelStart_ = frame;
    LetGo();
    engine.RestartFrameClock();
    Random::InitState(o_.seed);
    Log::Info(opened + ", playing " + file);
    return true;
  }

 private:
  void Track(const PlatformEvent& e) {
    using T = PlatformEventType;
    if (e.type == T::KeyDown || e.type == T::PadButtonDown)
      held_.push_back(e);
    else if (e.type == T::KeyUp || e.type == T::PadButtonUp)
      std::erase_if(held_, [&e](const PlatformEvent& h) {
        return h.key == e.key && h.control == e.control && h.device == e.device;
      });
  }

  void LetGo() {
    for (PlatformEvent e : held_) {
      e.type =
          e.type == PlatformEventType::KeyDown ? PlatformEventType::KeyUp : PlatformEventType::PadButtonUp;
      releases_.push_back(e);
    }
    held_.clear();
  }

  const InputScript& main_;
  const RunOptions& o_;
  InputScript levelScript_;  // the open level's own script
  bool inLevel_ = false;
  long levelStart_ = 0;
  int buildIndex_ = -1;
  std::vector<PlatformEvent> held_, releases_, merged_;
};

int RunHeadless(Engine& engine, const RunOptions& o, const MapOptions& mapOptions,
                const InputScript& script) {
  long frames = o.frames >= 0 ? o.frames : 600;
  bool outputFailed = false;
  std::vector<bool> dumped(o.dumps.size()), shot(o.screenshots.size());
  std::string trace;
  LevelMap map;
  bool mapFailed = false;
  AllocationCount allocations(o);
  RunInput input(script, o);
  input.AfterFrame(engine, 0);
  long last = 0;
  bool inputRejected = false;
  for (long f = 1; f <= frames && !engine.QuitRequested(); ++f) {
    last = f;
    // Nobody sees a headless frame, so only frames that a screenshot asks for are drawn.
    if (RenderModule* render = RenderModule::Get()) {
      bool wanted = o.drawAll || std::any_of(o.screenshots.begin(), o.screenshots.end(),
                                             [f](auto& s) { return s.first == f; });
      render->SetDrawing(wanted);
      render->SetOverlaysShown(!o.worldOnly);
    }
    const std::vector<PlatformEvent>& events = input.EventsAt(f);
    if (auto& observe = AppHooks::FrameEvents()) observe(f, events);
    allocations.BeforeFrame(f);
    engine.RunFrame(o.dt, events);
    allocations.AfterFrame(f);
    for (size_t i = 0; i < o.screenshots.size(); ++i)
      if (o.screenshots[i].first == f) {
        shot[i] = true;
        auto& hook = AppHooks::Screenshot();
        if (!hook || !hook(o.screenshots[i].second)) {
          Log::Error("cannot write the screenshot " + o.screenshots[i].second);
          outputFailed = true;
        }
      }
    for (size_t i = 0; i < o.dumps.size(); ++i)
      if (o.dumps[i].first == f) {
        dumped[i] = true;
        if (!Files::WriteTextAtomic(o.dumps[i].second, DumpSceneText())) {
          Log::Error("cannot write the dump " + o.dumps[i].second);
          outputFailed = true;
        }
      }
    if (!input.AfterFrame(engine, f)) {
      inputRejected = true;
      break;
    }
    if (!o.traceFile.empty()) TraceLine(trace, f, o.traceObject);
    if (!mapOptions.file.empty() && !mapFailed) {
      if (f == mapOptions.frame) mapFailed = !map.Capture(mapOptions);
      // The path stays on the drawn level: it ends where the run loads another scene.
      if (map.Captured() && SceneManager::GetActiveScene().buildIndex == map.BuildIndex())
        if (GameObject* player = GameObject::FindWithTag("Player"))
          map.AddPathPoint(player->transform->Position().XY());
    }
  }
  if (!mapOptions.file.empty() && !mapFailed && !map.Captured()) {
    Log::Error("map: the run ended before frame " + std::to_string(mapOptions.frame));
    mapFailed = true;
  }
  if (map.Captured() && !map.Write(mapOptions)) mapFailed = true;
  if (!o.traceFile.empty() && !Files::WriteTextAtomic(o.traceFile, trace)) {
    Log::Error("cannot write the trace " + o.traceFile);
    outputFailed = true;
  }
  if (mapFailed || inputRejected) return kExitRejected;
  // An output asked for but never reached is as much a failure as one that could not be written.
  for (size_t i = 0; i < o.dumps.size(); ++i)
    if (!dumped[i]) {
      Log::Error("the dump " + o.dumps[i].second + " at frame " + std::to_string(o.dumps[i].first) +
                 " was never written: the run ended after frame " + std::to_string(last));
      outputFailed = true;
    }
  for (size_t i = 0; i < o.screenshots.size(); ++i)
    if (!shot[i]) {
      Log::Error("the screenshot " + o.screenshots[i].second + " at frame " +
                 std::to_string(o.screenshots[i].first) + " was never written: the run ended after frame " +
                 std::to_string(last));
      outputFailed = true;
    }
  if (SceneManager::sceneErrors > 0) return kExitRejected;
  return outputFailed ? kExitOutputFailed : kExitOk;
}
}  // namespace

int RunMain(int argc, char** argv) {
  RunOptions o;
  MapOptions map;
  std::string error;
  int parseStatus = kExitUsage;
  if (!ParseArgs(argc, argv, o, map, error, parseStatus)) {
    if (!error.empty()) std::fprintf(stderr, "veilwood: %s\n", error.c_str());
    std::fputs(kUsage, stderr);
    return parseStatus;
  }
  AppHooks::Current() = o;
  if (!o.logFile.empty() && !Log::SetFile(o.logFile)) {
    std::fprintf(stderr, "veilwood: cannot open the log file %s: %s\n", o.logFile.c_str(),
                 std::strerror(errno));
    return kExitOutputFailed;
  }
  if (!o.dataDir.empty()) Files::SetDataFolder(o.dataDir);
  Files::LockDataFolder();

  InputScript script;
  if (!o.inputFile.empty() && !ReadScript(o.inputFile, script)) {
    Log::CloseFile();
    return kExitRejected;
  }
  if (o.validate) return RunValidate(o);
  // In a window the script plays at the fixed frame time alongside whatever the player does. The
  // window's own focus changes are left out (the desktop gives focus when the window opens, and in a
  // level that opens the pause menu): the script's focus lines stand for the player's.
  if (!o.headless && !o.inputFile.empty())
    o.scriptedEvents = [&script](long frame, std::vector<PlatformEvent>& events) {
      std::erase_if(events, [](const PlatformEvent& e) {
        return e.type == PlatformEventType::FocusLost || e.type == PlatformEventType::FocusGained;
      });
      const std::vector<PlatformEvent>& scripted = script.EventsAt(frame);
      events.insert(events.end(), scripted.begin(), scripted.end());
    };
  AllocationCount windowAllocations(o);
  if (!o.headless) o.beforeFrame = [&windowAllocations](long frame) { windowAllocations.BeforeFrame(frame); };
  if (!o.headless)
    o.afterFrame = [&o, &windowAllocations](long frame) {
      windowAllocations.AfterFrame(frame);
      for (auto& [at, file] : o.dumps)
        if (at == frame && !Files::WriteTextAtomic(file, DumpSceneText())) {
          Log::Error("cannot write the dump " + file);
          return false;
        }
      return true;
    };
  if (!o.headless && !AppHooks::WindowedLoop()) {
    std::puts("Veilwood cannot open a window yet: this build draws nothing. Run it with --headless.");
    return kExitOk;
  }

  EngineConfig config;
  config.headless = o.headless;
  config.dataDir = o.dataDir;
  config.seed = o.seed;
  config.width = o.width;
  config.height = o.height;
  int status = kExitOk;
  std::optional<InputRecorder> recorder;
  if (!o.recordFile.empty()) {
    recorder.emplace(RecordingHeader(o));
    AppHooks::FrameEvents() = [&](long frame, const std::vector<PlatformEvent>& events) {
      recorder->Record(frame, events);
    };
  }
  // In a window, images are decoded on worker threads, and while the drawing device is made the
  // first scene is read and its images decoded, and the font configuration loaded. Headless runs
  // stay on the main thread, decoding only when a frame is drawn, as before.
  if (!o.headless) {
    // Pixels a GPU takes are freed soon after decoding: their pages go back at once.
    if (ChooseDrawing(RenderModule::AskedDrawing()) == WindowDrawing::Gpu) GiveLargeBlocksOwnPages();
    ImageDecodePool::Get().SetEnabled(true);
    ReadSceneAhead(o.scene);
    ImageDecodePool::Get().Post([] { MatchFont(kLatinFontFamily, false, false); });
  }
  {
    Engine engine(config);
    // Nobody sees the frames that open a headless level either: drawing them would be most of its load.
    if (RenderModule* render = RenderModule::Get(); render && o.headless) render->SetDrawing(false);
    if (!LoadFirstScene(engine, o)) {
      status = kExitRejected;
    } else if (o.headless) {
      status = RunHeadless(engine, o, map, script);
    } else {
      status = AppHooks::WindowedLoop()(engine, o);
      if (status == kExitOk && SceneManager::sceneErrors > 0) status = kExitRejected;
    }
  }
  ImageDecodePool::Get().Shutdown();
  ImageDecodePool::Get().SetEnabled(false);
  if (recorder) {
    AppHooks::FrameEvents() = nullptr;
    if (!Files::WriteTextAtomic(o.recordFile, recorder->Script())) {
      Log::Error("cannot write the recording " + o.recordFile);
      if (status == kExitOk) status = kExitOutputFailed;
    }
  }
  // Every save of progress and settings failing means the player's run was lost: say so.
  const DataSaveStats& saves = Files::SaveStats();
  if (saves.attempted > 0 && saves.failed == saves.attempted) {
    Log::Error("no save into the data folder " + Files::DataFolder() + " succeeded (" +
               std::to_string(saves.failed) + " failed)");
    if (status == kExitOk) status = kExitOutputFailed;
  }
  if (!Log::CloseFile() && status == kExitOk) {
    std::fprintf(stderr, "veilwood: cannot write the log file %s\n", o.logFile.c_str());
    status = kExitOutputFailed;
  }
  return status;
}

}  // namespace vw
