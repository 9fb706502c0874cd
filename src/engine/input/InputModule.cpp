// Plugs the input system into the frame loop and the window's event translation.
#include <SDL.h>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"

namespace vw {

namespace {
// Owns the SDL translator for as long as the engine runs and passes each frame's events to the one
// InputSystem.
class InputModule final : public EngineModule {
 public:
  void OnEngineStart() override {
    InputSystem::Instance().Reset();
    // The lambda captures this and uses sdl_, whose open pads and finger numbers must persist from
    // one event to the next.
    AppHooks::EventTranslator() = [this](const void* event, std::vector<PlatformEvent>& out) {
      const auto& e = *static_cast<const SDL_Event*>(event);
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        sdl_.SetWindowSize(e.window.data1, e.window.data2);
      sdl_.Translate(e, out);
    };
  }
  void OnEngineStop() override {
    // Cleared because the lambda points into this module and must not be called once the module is
    // gone.
    AppHooks::EventTranslator() = nullptr;
    InputSystem::Instance().Reset();
  }
  void OnFrameBegin(const std::vector<PlatformEvent>& events) override {
    InputSystem::Instance().BeginFrame(events);
  }

 private:
  SdlInput sdl_;
};
}  // namespace

VW_REGISTER_MODULE(InputModule, 10)

}  // namespace vw
