// Drawing costs in the software renderer: a scene of 2,000 sprites, a level-like frame with a sky
// stretched far past the screen, and the headless screenshot of real levels (drawing and PNG).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"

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

// A real level after a second of play: one frame drawn (arg 1: and written as a PNG, the
// runner's --screenshot).
void BM_LevelScreenshot(benchmark::State& state) {
  vw::EngineConfig config;
  config.seed = 1;
  vw::Engine engine(config);
  if (!vw::SceneManager::LoadSceneNow("Level" + std::to_string(state.range(0)))) {
    state.SkipWithError("the level did not load");
    return;
  }
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0 / 60);
  vw::RenderModule* module = vw::RenderModule::Get();
  std::string file = (std::filesystem::temp_directory_path() / "vw-bench-shot.png").string();
  for (auto _ : state) {
    module->RenderFrame();
    if (state.range(1) && !vw::RenderDevice::Get()->SavePng(file)) state.SkipWithError("no PNG written");
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_LevelScreenshot)
    ->ArgNames({"level", "png"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
