#include "engine/window/Window.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/StartupReport.h"
#include "engine/input/InputSystem.h"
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
  const double minFrame = fixedStep ? o.dt : 1.0 / 240.0;
  while (!engine.QuitRequested()) {
    std::vector<PlatformEvent> events;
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
    ++frame;
    if (o.scriptedEvents) o.scriptedEvents(frame, events);
    if (auto& observe = AppHooks::FrameEvents()) observe(frame, events);
    engine.RunFrame(fixedStep ? o.dt : realDt, events);
    if (frame == 1) ReportStartupMoment("first-frame");
    for (auto& [at, file] : o.screenshots)
      if (at == frame && !device->SavePng(file)) Log::Error("cannot write the screenshot " + file);
    if (o.afterFrame && !o.afterFrame(frame)) return 3;  // an output of the run could not be written
    if (o.frames >= 0 && frame >= o.frames) break;
    Uint64 now = SDL_GetPerformanceCounter();
    realDt = static_cast<double>(now - last) / frequency;
    // Without vsync, do not spin faster than the screen could show; a recorded run keeps real time.
    if (realDt < minFrame) {
      SDL_Delay(static_cast<Uint32>((minFrame - realDt) * 1000.0) + 1);
      now = SDL_GetPerformanceCounter();
      realDt = static_cast<double>(now - last) / frequency;
    }
    last = now;
  }
  return 0;
}

}  // namespace vw
