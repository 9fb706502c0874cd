// Off-screen drawing of a scene of 2,000 sprites: the time of one whole frame's drawing.
#include <benchmark/benchmark.h>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"

namespace {

void BM_DrawSprites(benchmark::State& state) {
  vw::EngineConfig config;
  config.seed = 1;
  vw::Engine engine(config);
  vw::GameObject* cam = engine.CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform->SetPosition({0, 0, -10});
  cam->AddComponent<vw::Camera>();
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

}  // namespace

BENCHMARK_MAIN();
