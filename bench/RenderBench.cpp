// Drawing costs in the software renderer: a scene of 2,000 sprites, a level-like frame with a sky
// stretched far past the screen, and the headless screenshot of real levels (drawing and PNG, and
// the PNG alone).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PlatformEvent.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"

namespace {

vw::Camera* AddMainCamera(vw::Engine& engine) {
  vw::GameObject* cam = engine.CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform->SetPosition({0, 0, -10});
  return cam->AddComponent<vw::Camera>();
}

void BM_DrawSprites(benchmark::State& state) {
  vw::EngineConfig config;
  config.seed = 1;
  vw::Engine engine(config);
  AddMainCamera(engine);
  auto sprite = vw::Sprite::Solid({0.8f, 0.6f, 0.3f, 0.9f}, 64, 64, 100);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    vw::GameObject* go = engine.CreateGameObject("S");
    // Spread over the view at several depths, some turned and mirrored.
    float x = static_cast<float>(i % 50) * 0.4f - 10.0f;
    float y = static_cast<float>((i / 50) % 40) * 0.3f - 6.0f;
    float z = static_cast<float>(i % 7);
    go->transform->SetPosition({x, y, z});
    if (state.range(1) && i % 3 == 0) go->transform->SetLocalEulerAngles({0, 0, static_cast<float>(i % 90)});
    if (i % 5 == 0) go->transform->SetLocalScale({-1, 1, 1});
    auto* r = go->AddComponent<vw::SpriteRenderer>();
    r->SetSprite(sprite);
    r->orderInLayer = i % 4;
  }
  engine.RunFrame(1.0 / 60);
  vw::RenderModule* module = vw::RenderModule::Get();
  for (auto _ : state) {
    module->RenderFrame();
    benchmark::DoNotOptimize(module->LastDrawCount());
  }
  state.counters["drawn"] = module->LastDrawCount();
}
BENCHMARK(BM_DrawSprites)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

// A level's backdrop: a small sky image stretched over the whole level far behind, a few wide
// translucent layers nearer, and a ground strip, at the game's window size.
void BM_StretchedSkyFrame(benchmark::State& state) {
  vw::EngineConfig config;
  config.seed = 1;
  vw::Engine engine(config);
  AddMainCamera(engine);
  auto add = [&](vw::Color color, int px, vw::Vec3 position, vw::Vec3 scale, int order) {
    vw::GameObject* go = engine.CreateGameObject("Layer");
    go->transform->SetPosition(position);
    go->transform->SetLocalScale(scale);
    auto* r = go->AddComponent<vw::SpriteRenderer>();
    r->SetSprite(vw::Sprite::Solid(color, px, px, 100));
    r->orderInLayer = order;
  };
  add({0.3f, 0.4f, 0.6f, 1}, 256, {-10, 20, 90}, {440, 90, 1}, 0);  // the sky
  add({0.2f, 0.3f, 0.3f, 0.8f}, 128, {0, 2, 40}, {120, 8, 1}, 1);
  add({0.1f, 0.2f, 0.2f, 0.8f}, 128, {0, 0, 20}, {90, 6, 1}, 2);
  add({0.1f, 0.1f, 0.1f, 1}, 64, {0, -4, 0}, {60, 2, 1}, 3);
  engine.RunFrame(1.0 / 60);
  vw::RenderModule* module = vw::RenderModule::Get();
  for (auto _ : state) module->RenderFrame();
}
BENCHMARK(BM_StretchedSkyFrame)->Unit(benchmark::kMillisecond);

// Settings and progress go to a scratch folder, never to the player's own.
void UseScratchData() {
  static const bool done = [] {
    auto dir = std::filesystem::temp_directory_path() / ("vwrenderbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    vw::Files::SetDataFolder(dir.string());
    vw::Log::SetEcho(false);
    return true;
  }();
  (void)done;
}

// A headless, seeded engine over scratch progress, for the benchmarks that open real levels.
vw::EngineConfig LevelConfig() {
  UseScratchData();
  vw::EngineConfig config;
  config.headless = true;
  config.seed = 1;
  return config;
}

// Opens a level as the runner does: the first scene starts the persistent parts, then the level
// loads behind its story screen. With `play` a jump press closes the screen.
bool OpenLevel(vw::Engine& engine, int level, bool play) {
  const double dt = 1.0 / 60;
  if (!vw::SceneManager::LoadSceneNow(0)) return false;
  for (int f = 0; f < 120 && !(References::player && AudioManager::instance.Get() &&
                               AudioManager::instance.Get()->played("theme"));
       ++f)
    engine.RunFrame(dt);
  References::LoadLevel(level, true);
  engine.RunFrame(dt);
  if (vw::SceneManager::GetActiveScene().buildIndex != level + 2) return false;
  if (play) {
    vw::PlatformEvent press;
    press.type = vw::PlatformEventType::KeyDown;
    press.key = "space";
    vw::PlatformEvent release = press;
    release.type = vw::PlatformEventType::KeyUp;
    engine.RunFrame(dt, {press});
    engine.RunFrame(dt, {release});
  }
  for (int i = 0; i < 60; ++i) engine.RunFrame(dt);
  return !play || !References::paused;
}

// A real level after a second: one frame drawn (png 1: and written as a PNG, the runner's
// --screenshot). With play 0 the level's story screen is up; with play 1 it is closed and she
// stands in the level's start, the world in view.
void BM_LevelScreenshot(benchmark::State& state) {
  vw::Engine engine(LevelConfig());
  if (!OpenLevel(engine, static_cast<int>(state.range(0)), state.range(2) != 0)) {
    state.SkipWithError("the level did not open");
    return;
  }
  vw::RenderModule* module = vw::RenderModule::Get();
  std::string file = (std::filesystem::temp_directory_path() / "vw-bench-shot.png").string();
  for (auto _ : state) {
    module->RenderFrame();
    if (state.range(1) && !vw::RenderDevice::Get()->SavePng(file)) state.SkipWithError("no PNG written");
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_LevelScreenshot)
    ->ArgNames({"level", "png", "play"})
    ->ArgsProduct({{0, 5, 10, 12, 15, 20}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The PNG alone: the frame of a level in view, drawn once, read back and written again and again.
void BM_LevelPng(benchmark::State& state) {
  vw::Engine engine(LevelConfig());
  if (!OpenLevel(engine, static_cast<int>(state.range(0)), true)) {
    state.SkipWithError("the level did not open");
    return;
  }
  vw::RenderModule::Get()->RenderFrame();
  std::string file = (std::filesystem::temp_directory_path() / "vw-bench-png.png").string();
  for (auto _ : state)
    if (!vw::RenderDevice::Get()->SavePng(file)) state.SkipWithError("no PNG written");
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
  std::remove(file.c_str());
}
BENCHMARK(BM_LevelPng)->ArgName("level")->Arg(0)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
