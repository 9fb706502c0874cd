#include "engine/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StartupReport.h"
#include "engine/input/InputSystem.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/RenderModule.h"

namespace vw {

namespace {
const bool g_loopHook = [] {
  AppHooks::WindowedLoop() = [](Engine& engine, const RunOptions& o) { return Window::RunLoop(engine, o); };
  return true;
}();

SdlRenderDevice* Device() {
  RenderModule* m = RenderModule::Get();
  return m ? m->Device() : nullptr;
}

PlatformEvent Make(PlatformEventType type) {
  PlatformEvent e;
  e.type = type;
  return e;
}
}  // namespace

bool Window::Exists() {
  SdlRenderDevice* d = Device();
  return d && !d->Headless();
}

bool Window::IsFullscreen() {
  SdlRenderDevice* d = Device();
  return d && d->Fullscreen();
}

void Window::SetFullscreen(bool on) {
  if (SdlRenderDevice* d = Device()) d->SetFullscreen(on);
  Settings::SetInt("fullscreen", on ? 1 : 0);
}

void Window::TranslateBasic(const SDL_Event& e, std::vector<PlatformEvent>& out) {
  if (e.type == SDL_QUIT) {
    out.push_back(Make(PlatformEventType::Quit));
  } else if (e.type == SDL_WINDOWEVENT) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        out.push_back(Make(PlatformEventType::FocusLost));
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.push_back(Make(PlatformEventType::FocusGained));
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        PlatformEvent r = Make(PlatformEventType::WindowResized);
        r.x = static_cast<float>(e.window.data1);
        r.y = static_cast<float>(e.window.data2);
        out.push_back(r);
        break;
      }
      default:
        break;
    }
  }
}

namespace {
// What --frame-times reports: the time of each frame's work (events, update, drawing, present),
// without the wait that keeps a run from outpacing the screen.
class FrameTimes {
 public:
  explicit FrameTimes(bool on, long frames) : on_(on) {
    if (on_) ms_.reserve(static_cast<size_t>(std::clamp(frames, 1L, kMaxKept)));
  }
  void Add(double ms) {
    if (on_ && ms_.size() < static_cast<size_t>(kMaxKept)) ms_.push_back(ms);
  }
  void Print() {
    if (!on_ || ms_.empty()) return;
    std::sort(ms_.begin(), ms_.end());
    auto at = [&](double q) { return ms_[static_cast<size_t>(q * static_cast<double>(ms_.size() - 1))]; };
    std::printf("frame time: median %.2f ms, 90th percentile %.2f ms, slowest %.2f ms over %zu frames\n",
                at(0.5), at(0.9), ms_.back(), ms_.size());
  }

 private:
  static constexpr long kMaxKept = 1'000'000;  // frames: a day of play at 60 fps would not reach it
  bool on_;
  std::vector<double> ms_;
};
}  // namespace

int Window::RunLoop(Engine& engine, const RunOptions& o) {
  (void)g_loopHook;
  SdlRenderDevice* device = Device();
  if (!device || device->Headless()) {
    Log::Error("no window could be opened here; run with --headless");
    return 2;
  }
  if (!o.screenshots.empty()) device->SetKeepFrames(true);
  // A screen that takes fingers directly (not a touch pad) wants the on-screen controls.
  bool touchScreen = false;
  for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
    if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) touchScreen = true;
  InputSystem::Instance().SetTouchScreenPresent(touchScreen);
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  long frame = 0;
  double realDt = 1.0 / 60.0;  // the first frame has no previous one to measure from
  // A recorded or scripted run steps at the fixed frame time, so it plays exactly as headless.
  const bool fixedStep = !o.recordFile.empty() || static_cast<bool>(o.scriptedEvents);
  const double minFrame = fixedStep ? o.dt : device->ShortestFrame();
  FrameTimes times(o.frameTimes, o.frames);
  std::vector<PlatformEvent> events;  // kept across frames, so a steady frame allocates nothing
  while (!engine.QuitRequested()) {
    Uint64 start = SDL_GetPerformanceCounter();
    ++frame;
    if (o.beforeFrame) o.beforeFrame(frame);
    events.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11)
        ToggleFullscreen();
      auto& translate = AppHooks::EventTranslator();
      if (translate)
        translate(&e, events);
      else
        TranslateBasic(e, events);
    }
    if (o.scriptedEvents) o.scriptedEvents(frame, events);
    if (auto& observe = AppHooks::FrameEvents()) observe(frame, events);
    engine.RunFrame(fixedStep ? o.dt : realDt, events);
    if (frame == 1) {
      ReportStartupMoment("first-frame");
      // What was read ahead for the first scene and not used by now is not going to be.
      ImageDecodePool::Get().ForgetPrefetched();
      SceneManager::ReadAhead({}, {});
    }
    times.Add(static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / frequency);
    if (o.afterFrame && !o.afterFrame(frame)) return 3;  // an output of the run could not be written
    for (auto& [at, file] : o.screenshots)
      if (at == frame && !device->SavePng(file)) Log::Error("cannot write the screenshot " + file);
    if (o.frames >= 0 && frame >= o.frames) break;
    Uint64 now = SDL_GetPerformanceCounter();
    realDt = static_cast<double>(now - last) / frequency;
    // Where presenting does not wait for the screen, keep its pace; a fixed-step run keeps real time.
    if (realDt < minFrame) {
      // Sleep to within a millisecond of the frame's end, then wait out the rest: a sleep may
      // oversleep by a millisecond, which at 60 Hz would drop frames.
      const Uint64 end = last + static_cast<Uint64>(minFrame * frequency);
      const double kSleepMargin = 0.0015;  // seconds
      const double sleep = minFrame - realDt - kSleepMargin;
      if (sleep > 0) SDL_Delay(static_cast<Uint32>(sleep * 1000.0));
      while ((now = SDL_GetPerformanceCounter()) < end) {
      }
      realDt = static_cast<double>(now - last) / frequency;
    }
    last = now;
  }
  times.Print();
  return 0;
}

}  // namespace vw
