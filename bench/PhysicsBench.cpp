// The engine's physics step against a bare Box2D step of the same world: 300 boxes dropping
// onto the ground in stacks, with a few trigger areas among them. Each run times 100 steps of a
// fresh world, from the drop until the stacks have mostly settled.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"

namespace {

constexpr int kColumns = 15;
constexpr int kRows = 20;
constexpr int kTriggers = 10;
constexpr int kSteps = 100;

float BoxX(int c) {
  return static_cast<float>(c) * 2.0f - kColumns;
}
float BoxY(int r) {
  return 1.0f + static_cast<float>(r) * 1.05f;
}
float TriggerX(int i) {
  return static_cast<float>(i) * 3.0f - kColumns;
}

void BuildEngineWorld(vw::Engine& engine) {
  using namespace vw;
  GameObject* ground = engine.CreateGameObject("Ground");
  ground->AddComponent<BoxCollider2D>()->SetSize({100, 1});
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r) {
      GameObject* box = engine.CreateGameObject("Box");
      box->transform->SetPosition({BoxX(c), BoxY(r), 0});
      box->AddComponent<Rigidbody2D>();
      box->AddComponent<BoxCollider2D>();
    }
  for (int i = 0; i < kTriggers; ++i) {
    GameObject* area = engine.CreateGameObject("Area");
    area->transform->SetPosition({TriggerX(i), 3, 0});
    auto* box = area->AddComponent<BoxCollider2D>();
    box->SetSize({2, 4});
    box->SetIsTrigger(true);
  }
}

void BuildBareWorld(b2World& world) {
  b2BodyDef gd;
  b2Body* ground = world.CreateBody(&gd);
  b2PolygonShape gs;
  gs.SetAsBox(50, 0.5f);
  ground->CreateFixture(&gs, 0);
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(BoxX(c), BoxY(r));
      def.angularDamping = 0.05f;
      b2FixtureDef fd;
      fd.shape = &box;
      fd.density = 1;
      fd.friction = 0.4f;
      world.CreateBody(&def)->CreateFixture(&fd);
    }
  for (int i = 0; i < kTriggers; ++i) {
    b2BodyDef def;
    def.position.Set(TriggerX(i), 3);
    b2PolygonShape area;
    area.SetAsBox(1, 2);
    b2FixtureDef fd;
    fd.shape = &area;
    fd.isSensor = true;
    world.CreateBody(&def)->CreateFixture(&fd);
  }
}

void EngineStep(benchmark::State& state) {
  vw::Log::SetEcho(false);
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto engine = std::make_unique<vw::Engine>();
      BuildEngineWorld(*engine);
      vw::PhysicsModule* physics = engine->GetModule<vw::PhysicsModule>();
      state.ResumeTiming();
      for (int i = 0; i < kSteps; ++i) physics->Step();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

void BareBox2DStep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      b2World world({0, -9.81f});
      BuildBareWorld(world);
      state.ResumeTiming();
      for (int i = 0; i < kSteps; ++i)
        world.Step(vw::PhysicsModule::kStep, vw::PhysicsModule::kVelocityIterations,
                   vw::PhysicsModule::kPositionIterations);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

BENCHMARK(EngineStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareBox2DStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the ratio of the two after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (!r.aggregate_name.empty() && r.aggregate_name != "mean") continue;
      std::string name = r.run_name.function_name;
      times[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto e = reporter.times.find("EngineStep");
  auto b = reporter.times.find("BareBox2DStep");
  if (e != reporter.times.end() && b != reporter.times.end() && b->second > 0)
    std::printf("engine step / bare Box2D step: %.3f\n", e->second / b->second);
  benchmark::Shutdown();
  return 0;
}
