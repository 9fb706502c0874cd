// The engine's physics step against a bare Box2D step of the same world: 300 boxes dropping
// onto the ground in stacks, with a few trigger areas among them. Each run times 100 steps of a
// fresh world, from the drop until the stacks have mostly settled.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"

namespace {

// Both builders and both step loops below take their sizes and positions from these constants and
// the helpers after them, so the engine world and the bare one start from the same layout. The
// ratio printed at the end means something only while the two stay alike: a change to one builder
// has to be made in the other as well.
constexpr int kColumns = 15;
constexpr int kRows = 20;
constexpr int kTriggers = 10;
constexpr int kSteps = 100;

// Columns stand 2 m apart, from x = -15 to 13, so boxes 1 m wide leave a 1 m gap between stacks.
float BoxX(int c) {
  return static_cast<float>(c) * 2.0f - kColumns;
}
// Row 0 sits at y = 1, its lower edge on the ground's top at 0.5. Each further row starts 0.05 m
// clear of the one below (row 19 at 20.95), which gives the stacks their drop.
float BoxY(int r) {
  return 1.0f + static_cast<float>(r) * 1.05f;
}
// Areas come every 3 m against the columns' 2 m, so some centre on a column and others straddle
// two: area 1 at x = -12 lies between the columns at -13 and -11.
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

// SetAsBox takes half extents where the engine's SetSize takes the full size: 50 by 0.5 here is
// the 100 by 1 ground there. Bodies left at b2BodyDef's default type are static.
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
      // Box2D's own defaults are no angular damping, density 0 and friction 0.2, so the boxes'
      // values have to be written out.
      def.angularDamping = 0.05f;
      b2FixtureDef fd;
      fd.shape = &box;
      fd.density = 1;
      fd.friction = 0.4f;
      // CreateFixture clones the shape, so one local polygon can serve all the boxes.
      world.CreateBody(&def)->CreateFixture(&fd);
    }
  for (int i = 0; i < kTriggers; ++i) {
    b2BodyDef def;
    def.position.Set(TriggerX(i), 3);
    b2PolygonShape area;
    area.SetAsBox(1, 2);
    b2FixtureDef fd;
    fd.shape = &area;
    // A sensor reports overlaps without pushing back, so boxes fall through the area.
    fd.isSensor = true;
    world.CreateBody(&def)->CreateFixture(&fd);
  }
}

void EngineStep(benchmark::State& state) {
  vw::Log::SetEcho(false);
  for (auto _ : state) {
    state.PauseTiming();
    {
      // The engine lives in this inner block so that it is destroyed at the closing brace, after
      // the clock is paused and before it resumes. Without the block its teardown would be timed.
      auto engine = std::make_unique<vw::Engine>();
      BuildEngineWorld(*engine);
      vw::PhysicsModule* physics = engine->GetModule<vw::PhysicsModule>();
      state.ResumeTiming();
      // Calls the physics module directly rather than running frames, so nothing else in the frame
      // loop is counted.
      for (int i = 0; i < kSteps; ++i) physics->Step();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  // One iteration is 100 steps, so the items per second in the table are steps per second.
  state.SetItemsProcessed(state.iterations() * kSteps);
}

void BareBox2DStep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      b2World world({0, -9.81f});
      BuildBareWorld(world);
      state.ResumeTiming();
      // Step length and solver iterations come from the engine's module; with other values Box2D
      // would do a different amount of work per step.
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

// A level-like world: a long floor, a walker crossing it, a few crates and moving platforms, and
// dozens of trigger areas, as a level has. The engine and bare Box2D (the same bodies, with the
// areas as sensors) step in turn inside one run, so both see the same machine load; the walker's
// speed is set before every step in both.
namespace level {

constexpr int kFloorTiles = 40;
constexpr int kAreas = 48;
constexpr int kCrates = 4;
constexpr int kPlatforms = 2;
// Hides the outer kSteps: code inside this namespace runs 300 steps, not 100.
constexpr int kSteps = 300;
constexpr float kWalkSpeed = 8.0f;  // m/s: crosses about 48 m, through most of the areas

// Tiles 2 m wide every 2 m make a floor without gaps from x = -5 to 75, beyond the walker's run at
// both ends.
float TileX(int i) {
  return static_cast<float>(i) * 2.0f - 4.0f;
}
// Areas 1 m wide every 1.5 m leave 0.5 m between them, so the walker keeps entering and leaving
// them.
float AreaX(int i) {
  return static_cast<float>(i) * 1.5f;
}
float CrateX(int i) {
  return 12.0f + static_cast<float>(i) * 14.0f;
}
float PlatformX(int i) {
  return 20.0f + static_cast<float>(i) * 25.0f;
}

// The engine owns the module and the walker's body; the two raw pointers are good only as long as
// this struct lives.
struct EngineLevel {
  std::unique_ptr<vw::Engine> engine = std::make_unique<vw::Engine>();
  vw::PhysicsModule* physics = nullptr;
  vw::Rigidbody2D* walker = nullptr;
  EngineLevel() {
    using namespace vw;
    for (int i = 0; i < kFloorTiles; ++i) {
      GameObject* tile = engine->CreateGameObject("Floor");
      tile->transform->SetPosition({TileX(i), -0.5f, 0});
      tile->AddComponent<BoxCollider2D>()->SetSize({2, 1});
    }
    for (int i = 0; i < kAreas; ++i) {
      GameObject* area = engine->CreateGameObject("Area");
      area->transform->SetPosition({AreaX(i), 1.5f, 0});
      auto* box = area->AddComponent<BoxCollider2D>();
      box->SetSize({1, 3});
      box->SetIsTrigger(true);
    }
    for (int i = 0; i < kCrates; ++i) {
      GameObject* crate = engine->CreateGameObject("Crate");
      crate->transform->SetPosition({CrateX(i), 0.5f, 0});
      crate->AddComponent<Rigidbody2D>();
      crate->AddComponent<BoxCollider2D>();
    }
    for (int i = 0; i < kPlatforms; ++i) {
      GameObject* platform = engine->CreateGameObject("Platform");
      // At y = 4 and 0.5 m thick, a platform stays above the areas, which end at y = 3, and above
      // the walker's head at 1.6.
      platform->transform->SetPosition({PlatformX(i), 4, 0});
      auto* rb = platform->AddComponent<Rigidbody2D>();
      rb->SetBodyType(RigidbodyType2D::Kinematic);
      rb->SetVelocity({1, 0});
      platform->AddComponent<BoxCollider2D>()->SetSize({4, 0.5f});
    }
    GameObject* girl = engine->CreateGameObject("Walker");
    girl->transform->SetPosition({0, 0.8f, 0});
    walker = girl->AddComponent<Rigidbody2D>();
    walker->SetFreezeRotation(true);
    girl->AddComponent<CapsuleCollider2D>()->SetSize({0.6f, 1.6f});
    physics = engine->GetModule<PhysicsModule>();
  }
  void Step() {
    // Contacts slow the walker, so its x speed is set again each step. The y speed is carried
    // over, or gravity could never build up a fall.
    walker->SetVelocity({kWalkSpeed, walker->Velocity().y});
    physics->Step();
  }
};

struct BareLevel {
  b2World world{{0, -9.81f}};
  b2Body* walker = nullptr;
  BareLevel() {
    b2PolygonShape tile;
    tile.SetAsBox(1, 0.5f);
    for (int i = 0; i < kFloorTiles; ++i) {
      b2BodyDef def;
      def.position.Set(TileX(i), -0.5f);
      b2FixtureDef fd;
      fd.shape = &tile;
      fd.friction = 0.4f;
      world.CreateBody(&def)->CreateFixture(&fd);
    }
    b2PolygonShape area;
    area.SetAsBox(0.5f, 1.5f);
    for (int i = 0; i < kAreas; ++i) {
      b2BodyDef def;
      def.position.Set(AreaX(i), 1.5f);
      b2FixtureDef fd;
      fd.shape = &area;
      fd.isSensor = true;
      world.CreateBody(&def)->CreateFixture(&fd);
    }
    b2PolygonShape crate;
    crate.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < kCrates; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(CrateX(i), 0.5f);
      def.angularDamping = 0.05f;
      b2FixtureDef fd;
      fd.shape = &crate;
      fd.density = 1;
      fd.friction = 0.4f;
      world.CreateBody(&def)->CreateFixture(&fd);
    }
    b2PolygonShape platform;
    platform.SetAsBox(2, 0.25f);
    for (int i = 0; i < kPlatforms; ++i) {
      b2BodyDef def;
      def.type = b2_kinematicBody;
      def.position.Set(PlatformX(i), 4);
      // A kinematic body moves by its velocity alone, ignoring gravity and contacts, and needs no
      // density.
      def.linearVelocity.Set(1, 0);
      b2FixtureDef fd;
      fd.shape = &platform;
      fd.friction = 0.4f;
      world.CreateBody(&def)->CreateFixture(&fd);
    }
    // The capsule as the engine builds it: a box between two circles.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0, 0.8f);
    def.fixedRotation = true;
    walker = world.CreateBody(&def);
    b2PolygonShape middle;
    // Half extents 0.3 by 0.5 with circles of radius 0.3 at y = 0.5 and -0.5 reach 0.8 up and
    // down: the engine walker's 0.6 by 1.6 capsule.
    middle.SetAsBox(0.3f, 0.5f);
    b2CircleShape end;
    end.m_radius = 0.3f;
    b2FixtureDef fd;
    fd.density = 1;
    fd.friction = 0.4f;
    fd.shape = &middle;
    walker->CreateFixture(&fd);
    fd.shape = &end;
    // The fixture definition points at `end`, and each CreateFixture call clones it as it stands,
    // so moving the centre between calls gives two separate circles.
    end.m_p.Set(0, 0.5f);
    walker->CreateFixture(&fd);
    end.m_p.Set(0, -0.5f);
    walker->CreateFixture(&fd);
  }
  void Step() {
    walker->SetLinearVelocity({kWalkSpeed, walker->GetLinearVelocity().y});
    world.Step(vw::PhysicsModule::kStep, vw::PhysicsModule::kVelocityIterations,
               vw::PhysicsModule::kPositionIterations);
  }
};

// Counters: each side's time per step in microseconds and the engine's over the bare one.
void LevelLikeInterleaved(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  vw::Log::SetEcho(false);
  double engineSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    // Fresh worlds each iteration. Building, warming up and destroying them stay out of the
    // result, because only the time handed to SetIterationTime counts.
    EngineLevel e;
    BareLevel b;
    // Warm both up (first contacts, allocator pools) before timing.
    for (int i = 0; i < 5; ++i) {
      e.Step();
      b.Step();
    }
    double round = 0;
    for (int i = 0; i < kSteps; ++i) {
      auto t0 = Clock::now();
      e.Step();
      auto t1 = Clock::now();
      b.Step();
      auto t2 = Clock::now();
      engineSeconds += std::chrono::duration<double>(t1 - t0).count();
      bareSeconds += std::chrono::duration<double>(t2 - t1).count();
      // The table's time is therefore both sides together; the separate figures are in the
      // counters.
      round += std::chrono::duration<double>(t2 - t0).count();
    }
    state.SetIterationTime(round);
  }
  double steps = static_cast<double>(state.iterations()) * kSteps;
  // Seconds over all steps, turned into microseconds: 0.6 s over 2 iterations of 300 steps gives
  // 1000.
  state.counters["engine_us"] = engineSeconds / steps * 1e6;
  state.counters["bare_us"] = bareSeconds / steps * 1e6;
  state.counters["ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
}

}  // namespace level

BENCHMARK(level::LevelLikeInterleaved)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Level 12's heaviest load in miniature: arrows (kinematic triggers that code moves by their
// transforms, every step) flying through a row of static blocks and past a crate on the floor.
// Each iteration moves every arrow and steps once.
namespace arrows {

constexpr int kArrows = 200;
constexpr int kBlocks = 40;
// The stride is fixed and not derived from the module's kStep: 0.16 m is 8 m/s only with a step of
// 0.02 s.
constexpr float kStride = -0.16f;  // metres a step: 8 m/s to the left
constexpr float kSpan = 210.0f;    // metres: an arrow leaving the left end comes back at the right

void MovedTriggers(benchmark::State& state) {
  using namespace vw;
  Log::SetEcho(false);
  auto engine = std::make_unique<Engine>();
  engine->CreateGameObject("Floor")->AddComponent<BoxCollider2D>()->SetSize({kSpan, 1});
  for (int b = 0; b < kBlocks; ++b) {
    GameObject* block = engine->CreateGameObject("Block");
    block->transform->SetPosition(
        {static_cast<float>(b) * 5.0f - 100.0f, 1.0f + static_cast<float>(b % 4), 0});
    block->AddComponent<BoxCollider2D>()->SetSize({2, 2});
  }
  GameObject* crate = engine->CreateGameObject("Crate");
  crate->transform->SetPosition({0, 1, 0});
  crate->AddComponent<Rigidbody2D>();
  crate->AddComponent<BoxCollider2D>();
  GameObject* launcher = engine->CreateGameObject("Launcher");
  std::vector<Transform*> flying;
  for (int i = 0; i < kArrows; ++i) {
    GameObject* arrow = engine->CreateGameObject("Arrow", launcher->transform);
    // Arrows start 1.05 m apart over the whole span, at nine heights from 0.7 to 4.3. Neighbours
    // differ by at least 0.45 m in height, so these 1.4 m long arrows do not overlap the next in
    // line.
    arrow->transform->SetPosition(
        {static_cast<float>(i) * kSpan / kArrows - kSpan / 2, 0.7f + 0.45f * static_cast<float>(i % 9), 0});
    arrow->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    auto* box = arrow->AddComponent<BoxCollider2D>();
    box->SetSize({1.4f, 0.2f});
    box->SetIsTrigger(true);
    flying.push_back(arrow->transform);
  }
  PhysicsModule* physics = engine->GetModule<PhysicsModule>();
  // One world serves all iterations, and the wrap keeps its load steady. Moving the arrows is
  // timed along with the step.
  for (auto _ : state) {
    for (Transform* t : flying) {
      Vec3 p = t->Position();
      p.x += kStride;
      // Adding the span, rather than setting the right end, keeps the spacing: -105.16 becomes
      // 104.84.
      if (p.x < -kSpan / 2) p.x += kSpan;
      t->SetPosition(p);
    }
    physics->Step();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace arrows

BENCHMARK(arrows::MovedTriggers)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Prints the ratio of the two after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Only gathers the times; main divides them once all benchmarks have run. The base call keeps
  // the usual table.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With repetitions, the median, deviation and other aggregates are passed over, and the
      // mean, reported after the single runs, replaces their time.
      if (!r.aggregate_name.empty() && r.aggregate_name != "mean") continue;
      std::string name = r.run_name.function_name;
      // The time is per iteration in the benchmark's own unit, so the two compared must keep the
      // same Unit and the same number of steps.
      times[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the reporter can be read after the run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto e = reporter.times.find("EngineStep");
  auto b = reporter.times.find("BareBox2DStep");
  // A command-line filter may leave either benchmark out; then no ratio is printed.
  if (e != reporter.times.end() && b != reporter.times.end() && b->second > 0)
    std::printf("engine step / bare Box2D step: %.3f\n", e->second / b->second);
  benchmark::Shutdown();
  return 0;
}
