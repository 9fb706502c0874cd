// Start-up, level loads and steady frames of the real game, headless and in process: the engine
// boots the first scene as the runner does, then each level is loaded the way the game loads it.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PlatformEvent.h"
#include "engine/core/Scene.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SceneReadAhead.h"
#include "engine/text/Fonts.h"
#include "game/audio/AudioManager.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"

namespace {

// Tunables of the benchmark runs.
struct LoadBenchTuning {
  double dt = 1.0 / 60.0;     // seconds a frame, as the runner steps
  long maxBootFrames = 120;   // frames the first scene gets to start its persistent parts
  int steadyWarmFrames = 60;  // frames a level plays before its steady frames are timed
  // Frames timed a level. Fixed, so that a level whose spawners fill it over time (the arrows
  // live two minutes) is timed over the same stretch of play in every run.
  long steadyFrames = 3000;
  long filledAfterFrames = 7500;  // past the arrows' two-minute life
  long filledFrames = 1000;       // frames timed once a level is full
};
constexpr LoadBenchTuning kTuning;

// The build list's levels: level N is scene N + 2.
constexpr int kLevelCount = 23;

void EveryLevel(benchmark::internal::Benchmark* b) {
  for (int level = 0; level < kLevelCount; ++level) b->Arg(level);
}

// Settings and progress go to a scratch folder, never to the player's own.
void UseScratchData() {
  static const bool done = [] {
    // Window benchmarks open a real window when there is a display to open it on.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto dir = std::filesystem::temp_directory_path() / ("vwloadbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    vw::Files::SetDataFolder(dir.string());
    vw::Log::SetEcho(false);
    return true;
  }();
  (void)done;
}

std::unique_ptr<vw::Engine> StartHeadless() {
  UseScratchData();
  // Headless, as in the runner, nothing is decoded ahead (a window benchmark may have run before).
  vw::ImageDecodePool::Get().SetEnabled(false);
  vw::EngineConfig config;
  config.headless = true;
  auto engine = std::make_unique<vw::Engine>(config);
  // Nobody sees a headless frame, as in the runner.
  if (vw::RenderModule* render = vw::RenderModule::Get()) render->SetDrawing(false);
  return engine;
}

// An engine with a window, drawing every frame, as a player runs the game: images decoded on the
// worker threads as the runner has them, or all on the main thread (`decodeAhead` false, as before).
std::unique_ptr<vw::Engine> StartWindowed(bool decodeAhead = true) {
  UseScratchData();
  vw::ImageDecodePool::Get().SetEnabled(decodeAhead);
  // Without waiting for the screen's refresh: a load is timed, not the display's rate.
  vw::Settings::SetInt("vsync", 0);
  // VW_DRAWING=gpu or software sets how the window is drawn, as the setting does (unset: auto).
  const char* drawing = std::getenv("VW_DRAWING");
  vw::Settings::SetString("drawing", drawing ? drawing : "auto");
  vw::EngineConfig config;
  config.headless = false;
  return std::make_unique<vw::Engine>(config);
}

bool HasDisplay() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// The first scene until the persistent parts and the theme are up, as the runner opens a level.
bool Boot(vw::Engine& engine) {
  if (!vw::SceneManager::LoadSceneNow(0)) return false;
  for (long f = 0; f < kTuning.maxBootFrames; ++f) {
    AudioManager* audio = AudioManager::instance.Get();
    if (References::player && audio && audio->played("theme")) return true;
    engine.RunFrame(kTuning.dt);
  }
  return false;
}

// Loads level `level` as the game does and runs its first frame.
bool OpenLevel(vw::Engine& engine, int level) {
  References::LoadLevel(level, true);
  engine.RunFrame(kTuning.dt);
  return vw::SceneManager::GetActiveScene().buildIndex == level + 2;
}

// Engine start, the first scene read and its first frame.
void BM_StartUp(benchmark::State& state) {
  for (auto _ : state) {
    auto engine = StartHeadless();
    if (!vw::SceneManager::LoadSceneNow(0)) state.SkipWithError("the first scene did not load");
    engine->RunFrame(kTuning.dt);
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

// One level: its scene read, its objects built and its first frame run.
void BM_LevelLoad(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  auto engine = StartHeadless();
  if (!Boot(*engine)) {
    state.SkipWithError("the first scene did not boot");
    return;
  }
  for (auto _ : state)
    if (!OpenLevel(*engine, level)) {
      state.SkipWithError("the level did not open");
      break;
    }
}
BENCHMARK(BM_LevelLoad)->Apply(EveryLevel)->Unit(benchmark::kMillisecond);

// Loads a level and runs until its first frame is drawn and shown: the scene read to the first
// frame. The load itself happens at the end of the frame that asks for it; that frame still
// belongs to the scene before, so it is not drawn.
bool OpenLevelDrawn(vw::Engine& engine, int level) {
  vw::RenderModule* render = vw::RenderModule::Get();
  if (render) render->SetDrawing(false);
  const bool opened = OpenLevel(engine, level);
  if (render) render->SetDrawing(true);
  if (!opened) return false;
  engine.RunFrame(kTuning.dt);
  return true;
}

// In a window, a level loaded again: its images are decoded and on the device already.
void BM_WindowLevelLoad(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  auto engine = StartWindowed();
  if (!Boot(*engine) || !OpenLevelDrawn(*engine, level)) {
    state.SkipWithError("the level did not open");
    return;
  }
  for (auto _ : state)
    if (!OpenLevelDrawn(*engine, level)) {
      state.SkipWithError("the level did not open");
      break;
    }
}

// In a window, a level loaded for the first time since the game started, as from the menu: its
// images are decoded and uploaded within the load. The second argument: 1 decodes them on the
// worker threads as the game does, 0 on the main thread alone.
void BM_WindowLevelFirstLoad(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool ahead = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = StartWindowed(ahead);
    const bool booted = Boot(*engine);
    state.ResumeTiming();
    if (!booted || !OpenLevelDrawn(*engine, level)) {
      state.SkipWithError("the level did not open");
      break;
    }
    state.PauseTiming();
    engine.reset();
    // Every load the first since start-up: no image is known from the run before, as in a new game.
    vw::AssetCache::ClearAll();
    vw::ImageDecodePool::Get().Shutdown();
    state.ResumeTiming();
  }
}

// In a window, from the engine's start to the first scene's first frame shown, as the runner starts
// the game: the argument 1 has the first scene read and its images decoded on the worker threads
// while the drawing device is made, 0 does it all on the main thread. Loading the program and its
// libraries is not in it (bench/timed-runs.sh times whole launches).
void BM_WindowStartUp(benchmark::State& state) {
  const bool ahead = state.range(0) != 0;
  for (auto _ : state) {
    UseScratchData();
    vw::ImageDecodePool::Get().SetEnabled(ahead);
    vw::ReadSceneAhead("");
    vw::ImageDecodePool::Get().Post([] { vw::MatchFont(vw::kLatinFontFamily, false, false); });
    auto engine = StartWindowed(ahead);
    if (!vw::SceneManager::LoadSceneNow(0)) {
      state.SkipWithError("the first scene did not load");
      break;
    }
    engine->RunFrame(kTuning.dt);
    state.PauseTiming();
    engine.reset();
    vw::AssetCache::ClearAll();
    vw::ImageDecodePool::Get().Shutdown();
    state.ResumeTiming();
  }
}

// Every image the art generator makes, decoded one after another on one thread: the argument 0
// from the PNGs alone (copied to a scratch folder without their run form), 1 as the game finds
// them, with the run form beside each.
void BM_DecodeImages(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path generated = fs::path(VW_GENERATED_DIR) / "sprites";
  fs::path from = generated;
  if (state.range(0) == 0) {
    from = fs::temp_directory_path() / ("vwloadbench-png-" + std::to_string(::getpid()));
    fs::create_directories(from);
    for (const auto& e : fs::directory_iterator(generated))
      if (e.path().extension() == ".png")
        fs::copy_file(e.path(), from / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(from))
    if (e.path().extension() == ".png") files.push_back(e.path().string());
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& file : files) {
      int w = 0, h = 0;
      std::vector<uint8_t> rgba;
      std::string error;
      if (!vw::DecodeImageFile(file, w, h, rgba, error)) state.SkipWithError(error.c_str());
      bytes += rgba.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  if (from != generated) fs::remove_all(from);
}
BENCHMARK(BM_DecodeImages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Window benchmarks only where a window can open.
const bool g_windowBenchmarks = [] {
  if (!HasDisplay()) return false;
  benchmark::RegisterBenchmark("BM_WindowStartUp", BM_WindowStartUp)
      ->Arg(0)
      ->Arg(1)
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_WindowLevelLoad", BM_WindowLevelLoad)
      ->Apply(EveryLevel)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_WindowLevelFirstLoad", BM_WindowLevelFirstLoad)
      ->Apply([](benchmark::internal::Benchmark* b) {
        for (int level = 0; level < kLevelCount; ++level)
          for (int ahead : {0, 1}) b->Args({level, ahead});
      })
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

// Opens `level`, closes its story screen with a jump press and lets her stand for `warmFrames`.
bool StandIn(vw::Engine& engine, int level, long warmFrames) {
  if (!Boot(engine) || !OpenLevel(engine, level)) return false;
  vw::PlatformEvent press;
  press.type = vw::PlatformEventType::KeyDown;
  press.key = "space";
  vw::PlatformEvent release = press;
  release.type = vw::PlatformEventType::KeyUp;
  engine.RunFrame(kTuning.dt, {press});
  engine.RunFrame(kTuning.dt, {release});
  for (long f = 0; f < warmFrames; ++f) engine.RunFrame(kTuning.dt);
  return !References::paused;
}

// Times the frames of level state.range(0) once she has stood in it for `warmFrames`.
void TimeStandingFrames(benchmark::State& state, long warmFrames) {
  auto engine = StartHeadless();
  if (!StandIn(*engine, static_cast<int>(state.range(0)), warmFrames)) {
    state.SkipWithError("the level did not open or its story screen stayed up");
    return;
  }
  for (auto _ : state) engine->RunFrame(kTuning.dt);
}

// One frame of a level she stands in, once its story screen is closed and it has played a second.
void BM_SteadyFrame(benchmark::State& state) {
  TimeStandingFrames(state, kTuning.steadyWarmFrames);
}
BENCHMARK(BM_SteadyFrame)->Apply(EveryLevel)->Iterations(kTuning.steadyFrames)->Unit(benchmark::kMicrosecond);

// A level whose spawners have filled it: its copies live `filledAfterFrames` at most, so from then
// on as many go as come, and a frame costs the most it ever will.
void BM_FilledFrame(benchmark::State& state) {
  TimeStandingFrames(state, kTuning.filledAfterFrames);
}
// Level 12: arrows and rocks.
BENCHMARK(BM_FilledFrame)->Arg(12)->Iterations(kTuning.filledFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
