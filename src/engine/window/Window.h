#pragma once
// The game window: full screen on F11 or from the settings menu (kept in the setting
// "fullscreen"), and the windowed main loop the runner calls.
#include <vector>

#include "engine/core/App.h"
#include "engine/core/PlatformEvent.h"

union SDL_Event;

namespace vw {

class Engine;

class Window {
 public:
  static bool Exists();  // a real window is open (not off-screen drawing)
  static bool IsFullscreen();
  // Switches and remembers the choice for the next start.
  static void SetFullscreen(bool on);
  static void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

  // Polls SDL until quit: events become platform events (through the input layer's translator
  // when it is set), and each pass runs one engine frame with the real time that passed.
  static int RunLoop(Engine& engine, const RunOptions& options);
  // What the window layer makes of an SDL event when no input layer translates them: quit,
  // focus and resize.
  static void TranslateBasic(const SDL_Event& event, std::vector<PlatformEvent>& out);
};

}  // namespace vw
