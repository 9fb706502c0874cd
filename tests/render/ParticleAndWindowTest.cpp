/*
 * Steps particle emitters and the window loop by set numbers of frames, so that counts and
 * positions follow from the 1/60 s step. The particle tests configure an emitter, run frames, then
 * read its live particles or the drawn picture. The window tests feed in SDL events, through SDL's
 * own queue or straight to the translator.
 */
#include <SDL.h>

#include "RenderFixture.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/window/Window.h"

namespace vw::test {
namespace {

using Particles = RenderFixture;

ParticleSystem* AddEmitter(Engine& engine, Vec3 at) {
  GameObject* go = engine.CreateGameObject("Sparks");
  go->transform->SetPosition(at);
  return go->AddComponent<ParticleSystem>();
}

TEST_F(Particles, BurstAndRateEmitAndParticlesDieAfterTheirLifetime) {
  ParticleSystem* p = AddEmitter(engine_, {0, 0, 0});
  // The emitter has to stay idle through the first frame, so that the counts below start from
  // Play(), which fires the burst at once.
  p->playOnAwake = false;
  p->burstCount = 10;
  p->emissionRate = 30;
  p->lifetime = 0.5f;
  Frame();
  EXPECT_FALSE(p->IsPlaying());
  EXPECT_EQ(p->ParticleCount(), 0);
  p->Play();
  EXPECT_TRUE(p->IsPlaying());
  EXPECT_EQ(p->ParticleCount(), 10);
  for (int i = 0; i < 20; ++i) Frame();  // a third of a second: ten more
  // 20 frames at 30 a second add 10 to the burst of 10, and at 0.33 s of a 0.5 s lifetime none has
  // died yet.
  EXPECT_EQ(p->ParticleCount(), 20);
  p->Stop();
  EXPECT_FALSE(p->IsPlaying());
  // 31 frames last 0.517 s, so even a particle born just before Stop() outlives its 0.5 s.
  for (int i = 0; i < 31; ++i) Frame();
  EXPECT_EQ(p->ParticleCount(), 0);
}

TEST_F(Particles, MoveInTheirConeUnderGravityAndAreDrawn) {
  ParticleSystem* p = AddEmitter(engine_, {0, 0, 0});
  p->playOnAwake = false;
  p->emissionRate = 0;
  p->burstCount = 50;
  p->direction = 0;
  p->spread = 20;
  p->speedMin = 2;
  p->speedMax = 4;
  p->gravity = {0, -10};
  p->startSize = 1;
  p->startColor = p->endColor = {1, 0, 0, 1};
  p->lifetime = 5;
  p->Play();
  for (int i = 0; i < 6; ++i) Frame();
  // A spread of 20 is 10 degrees to either side: the slowest x speed is 2 cos 10 = 1.97, the
  // fastest climb 4 sin 10 = 0.69 before gravity.
  for (const auto& q : p->Particles()) {
    EXPECT_GT(q.velocity.x, 1.8f);
    EXPECT_LT(q.velocity.y, std::sin(10 * Mathf::Deg2Rad) * 4 - 0.5f);  // gravity pulled it down
  }
  EXPECT_EQ(RenderModule::Get()->LastDrawCount(), 50);
  EXPECT_GT(Read().CentreX({1, 0, 0, 1}), kW / 2.0f);
}

TEST(ParticleRuns, WithTheSameSeedRepeat) {
  auto run = [](uint64_t seed) {
    EngineConfig c;
    c.seed = seed;
    Engine engine(c);
    ParticleSystem* p = AddEmitter(engine, {0, 0, 0});
    p->emissionRate = 50;
    p->spread = 180;
    p->emitRadius = 1;
    for (int i = 0; i < 30; ++i) engine.RunFrame(1.0 / 60);
    std::vector<float> out;
    for (const auto& q : p->Particles()) out.insert(out.end(), {q.position.x, q.position.y});
    return out;
  };
  auto a = run(7), b = run(7), c = run(8);
  // Two empty runs would also compare equal.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(WindowLoop, RunsFramesUntilQuitAndTogglesNothingByItself) {
  // The dummy video driver opens a window without a display.
  EngineConfig c;
  c.headless = false;
  c.width = 64;
  c.height = 48;
  Engine engine(c);
  ASSERT_TRUE(Window::Exists());
  EXPECT_FALSE(Window::IsFullscreen());
  RunOptions o;
  o.frames = 3;
  long before = static_cast<long>(Time::frameCount);
  EXPECT_EQ(Window::RunLoop(engine, o), 0);
  EXPECT_EQ(Time::frameCount - before, 3);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // With no frame count to stop at, the queued quit has to end the loop.
  o.frames = -1;
  EXPECT_EQ(Window::RunLoop(engine, o), 0);
  EXPECT_TRUE(engine.QuitRequested());
}

TEST(WindowLoop, WithoutAnInputLayerTheWindowTranslatesQuitFocusAndResize) {
  std::vector<PlatformEvent> out;
  SDL_Event e{};
  e.type = SDL_QUIT;
  Window::TranslateBasic(e, out);
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Window::TranslateBasic(e, out);
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 800;
  e.window.data2 = 600;
  Window::TranslateBasic(e, out);
  // Mouse motion adds nothing to the list, which stays at three.
  e.type = SDL_MOUSEMOTION;
  Window::TranslateBasic(e, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].type, PlatformEventType::Quit);
  EXPECT_EQ(out[1].type, PlatformEventType::FocusLost);
  EXPECT_EQ(out[2].type, PlatformEventType::WindowResized);
  EXPECT_EQ(out[2].x, 800);
  EXPECT_EQ(out[2].y, 600);
}

}  // namespace
}  // namespace vw::test
