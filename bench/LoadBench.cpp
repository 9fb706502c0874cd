// Start-up, level loads and steady frames of the real game, headless and in process: the engine
// boots the first scene as the runner does, then each level is loaded the way the game loads it.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PlatformEvent.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderModule.h"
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
    setenv("SDL_VIDEODRIVER", "dummy", 0);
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
  vw::EngineConfig config;
  config.headless = true;
  auto engine = std::make_unique<vw::Engine>(config);
  // Nobody sees a headless frame, as in the runner.
  if (vw::RenderModule* render = vw::RenderModule::Get()) render->SetDrawing(false);
  return engine;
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

// One frame of a level she stands in, once its story screen is closed and it has played a second.
void BM_SteadyFrame(benchmark::State& state) {
  auto engine = StartHeadless();
  if (!StandIn(*engine, static_cast<int>(state.range(0)), kTuning.steadyWarmFrames)) {
    state.SkipWithError("the level did not open or its story screen stayed up");
    return;
  }
  for (auto _ : state) engine->RunFrame(kTuning.dt);
}
BENCHMARK(BM_SteadyFrame)->Apply(EveryLevel)->Iterations(kTuning.steadyFrames)->Unit(benchmark::kMicrosecond);

// A level whose spawners have filled it: its copies live `filledAfterFrames` at most, so from then
// on as many go as come, and a frame costs the most it ever will.
void BM_FilledFrame(benchmark::State& state) {
  auto engine = StartHeadless();
  if (!StandIn(*engine, static_cast<int>(state.range(0)), kTuning.filledAfterFrames)) {
    state.SkipWithError("the level did not open or its story screen stayed up");
    return;
  }
  for (auto _ : state) engine->RunFrame(kTuning.dt);
}
// Level 12: arrows and rocks.
BENCHMARK(BM_FilledFrame)->Arg(12)->Iterations(kTuning.filledFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
