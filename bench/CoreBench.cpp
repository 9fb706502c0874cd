// The frame loop's own cost: objects that each run one updating behaviour and one routine.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"

namespace {

class Ticker : public vw::Behaviour {
  VW_COMPONENT(Ticker, vw::Behaviour)
 public:
  int updates = 0;
  int resumes = 0;
  void Start() override { StartCoroutine(Loop()); }
  void Update() override { ++updates; }

 private:
  vw::Routine Loop() {
    for (;;) {
      ++resumes;
      co_await vw::NextFrame();
    }
  }
};

}  // namespace

VW_REGISTER(Ticker) {
  t.State("updates", &Ticker::updates).State("resumes", &Ticker::resumes);
}

static void BM_FrameLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  vw::Engine engine;
  for (int i = 0; i < count; ++i) engine.CreateGameObject("Ticker")->AddComponent<Ticker>();
  engine.RunFrame(1.0 / 60);  // Start and the routines' first run
  for (auto _ : state) engine.RunFrame(1.0 / 60);
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Destroying objects whose behaviours run routines: each goes with its routines, found through
// the owner, so the cost grows with the count rather than with its square.
static void BM_DestroyWithRoutines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<vw::Engine>();
    std::vector<vw::GameObject*> objects;
    for (int i = 0; i < count; ++i) {
      objects.push_back(engine->CreateGameObject("Ticker"));
      objects.back()->AddComponent<Ticker>();
    }
    engine->RunFrame(1.0 / 60);
    state.ResumeTiming();
    for (vw::GameObject* go : objects) engine->Destroy(go);
    engine->RunFrame(1.0 / 60);
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_DestroyWithRoutines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
