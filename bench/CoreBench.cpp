// The frame loop's own cost: objects that each run one updating behaviour and one routine.
#include <benchmark/benchmark.h>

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

BENCHMARK_MAIN();
