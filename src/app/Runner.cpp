#include "app/Runner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/Validator.h"
#include "engine/camera/Camera.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderModule.h"

namespace vw {

namespace {
const char* kUsage =
    "usage: veilwood [--headless] [--scene NAME | --level N] [--frames N] [--dt SECONDS] [--seed S]\n"
    "                [--data-dir DIR] [--input FILE] [--dump FRAME:FILE]... [--screenshot FRAME:FILE]...\n"
    "                [--log FILE] [--size WxH] [--fullscreen] [--record FILE] [--trace OBJECT:FILE]\n"
    "       veilwood --validate [LEVEL | SCENE]...\n";

bool ParseFrameFile(const std::string& arg, std::pair<long, std::string>& out) {
  auto colon = arg.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= arg.size()) return false;
  try {
    size_t used = 0;
    long f = std::stol(arg.substr(0, colon), &used);
    if (used != colon || f < 0) return false;
    out = {f, arg.substr(colon + 1)};
    return true;
  } catch (...) {
    return false;
  }
}

bool ParseArgs(int argc, char** argv, RunOptions& o, std::string& error) {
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
    try {
      if (a == "--headless") {
        o.headless = true;
      } else if (a == "--fullscreen") {
        o.fullscreen = true;
      } else if (a == "--scene") {
        if (!value(o.scene)) return false;
      } else if (a == "--level") {
        if (!value(v)) return false;
        o.level = std::stoi(v);
        if (o.level < 0) throw std::invalid_argument(v);
      } else if (a == "--frames") {
        if (!value(v)) return false;
        o.frames = std::stol(v);
        if (o.frames < 0) throw std::invalid_argument(v);
      } else if (a == "--dt") {
        if (!value(v)) return false;
        o.dt = std::stod(v);
        if (!(o.dt > 0)) throw std::invalid_argument(v);
      } else if (a == "--seed") {
        if (!value(v)) return false;
        o.seed = std::stoull(v);
      } else if (a == "--data-dir") {
        if (!value(o.dataDir)) return false;
      } else if (a == "--input") {
        if (!value(o.inputFile)) return false;
      } else if (a == "--log") {
        if (!value(o.logFile)) return false;
      } else if (a == "--dump" || a == "--screenshot") {
        if (!value(v)) return false;
        std::pair<long, std::string> ff;
        if (!ParseFrameFile(v, ff)) {
          error = a + " expects FRAME:FILE, got " + v;
          return false;
        }
        (a == "--dump" ? o.dumps : o.screenshots).push_back(ff);
      } else if (a == "--trace") {
        if (!value(v)) return false;
        auto colon = v.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 >= v.size()) {
          error = "--trace expects OBJECT:FILE, got " + v;
          return false;
        }
        o.traceObject = v.substr(0, colon);
        o.traceFile = v.substr(colon + 1);
      } else if (a == "--size") {
        if (!value(v)) return false;
        auto x = v.find('x');
        if (x == std::string::npos) throw std::invalid_argument(v);
        o.width = std::stoi(v.substr(0, x));
        o.height = std::stoi(v.substr(x + 1));
        if (o.width < 16 || o.height < 16) throw std::invalid_argument(v);
      } else if (a == "--record") {
        if (!value(o.recordFile)) return false;
      } else if (a == "--validate") {
        o.validate = true;
        while (i + 1 < argc && argv[i + 1][0] != '-') o.validateTargets.push_back(argv[++i]);
      } else if (a == "--help" || a == "-h") {
        error = "";
        return false;
      } else {
        error = "unknown option " + a;
        return false;
      }
    } catch (const std::exception&) {
      error = "bad value for " + a + ": " + (v.empty() ? "(none)" : v);
      return false;
    }
  }
  if (!o.scene.empty() && o.level >= 0) {
    error = "give --scene or --level, not both";
    return false;
  }
  return true;
}

bool LoadFirstScene(const RunOptions& o) {
  if (!o.scene.empty()) return SceneManager::LoadSceneNow(o.scene);
  return SceneManager::LoadSceneNow(o.level >= 0 ? o.level + 2 : 0);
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

int RunHeadless(Engine& engine, const RunOptions& o, const InputScript& script) {
  long frames = o.frames >= 0 ? o.frames : 600;
  std::string trace;
  for (long f = 1; f <= frames && !engine.QuitRequested(); ++f) {
    // Nobody sees a headless frame, so only frames that a screenshot asks for are drawn.
    if (RenderModule* render = RenderModule::Get()) {
      bool wanted =
          std::any_of(o.screenshots.begin(), o.screenshots.end(), [f](auto& s) { return s.first == f; });
      render->SetDrawing(wanted);
    }
    const std::vector<PlatformEvent>& events = script.EventsAt(f);
    if (auto& observe = AppHooks::FrameEvents()) observe(f, events);
    engine.RunFrame(o.dt, events);
    for (auto& [frame, file] : o.screenshots)
      if (frame == f) {
        auto& shot = AppHooks::Screenshot();
        if (!shot || !shot(file)) Log::Error("cannot write the screenshot " + file);
      }
    for (auto& [frame, file] : o.dumps)
      if (frame == f && !Files::WriteTextAtomic(file, DumpSceneText()))
        Log::Error("cannot write the dump " + file);
    if (!o.traceFile.empty()) TraceLine(trace, f, o.traceObject);
  }
  if (!o.traceFile.empty() && !Files::WriteTextAtomic(o.traceFile, trace))
    Log::Error("cannot write the trace " + o.traceFile);
  return SceneManager::sceneErrors > 0 ? 2 : 0;
}
}  // namespace

int RunMain(int argc, char** argv) {
  RunOptions o;
  std::string error;
  if (!ParseArgs(argc, argv, o, error)) {
    if (!error.empty()) std::fprintf(stderr, "veilwood: %s\n", error.c_str());
    std::fputs(kUsage, stderr);
    return error.empty() ? 0 : 1;
  }
  AppHooks::Current() = o;
  if (!o.logFile.empty()) Log::SetFile(o.logFile);
  if (!o.dataDir.empty()) Files::SetDataFolder(o.dataDir);

  InputScript script;
  if (!o.inputFile.empty()) {
    std::string text;
    if (!Files::ReadText(o.inputFile, text)) {
      Log::Error("cannot read the input script " + o.inputFile);
      return 2;
    }
    if (!script.Parse(text, error)) {
      Log::Error(o.inputFile + ": " + error);
      return 2;
    }
  }
  if (o.validate) return RunValidate(o);
  if (!o.headless && !AppHooks::WindowedLoop()) {
    std::puts("Veilwood cannot open a window yet: this build draws nothing. Run it with --headless.");
    return 0;
  }

  EngineConfig config;
  config.headless = o.headless;
  config.dataDir = o.dataDir;
  config.seed = o.seed;
  config.width = o.width;
  config.height = o.height;
  int status = 0;
  std::optional<InputRecorder> recorder;
  if (!o.recordFile.empty()) {
    recorder.emplace(RecordingHeader(o));
    AppHooks::FrameEvents() = [&](long frame, const std::vector<PlatformEvent>& events) {
      recorder->Record(frame, events);
    };
  }
  {
    Engine engine(config);
    if (!LoadFirstScene(o)) {
      status = 2;
    } else if (o.headless) {
      status = RunHeadless(engine, o, script);
    } else {
      status = AppHooks::WindowedLoop()(engine, o);
      if (status == 0 && SceneManager::sceneErrors > 0) status = 2;
    }
  }
  if (recorder) {
    AppHooks::FrameEvents() = nullptr;
    if (!Files::WriteTextAtomic(o.recordFile, recorder->Script())) {
      Log::Error("cannot write the recording " + o.recordFile);
      if (status == 0) status = 1;
    }
  }
  Log::CloseFile();
  return status;
}

}  // namespace vw
