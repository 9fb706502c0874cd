#pragma once
// Translates SDL events into PlatformEvents: keys by physical position (scancode) under the
// engine's control names, game controllers through SDL's controller database with hot-plugging,
// mouse, touch in window pixels, focus and quit. The window loop owns SDL and calls Translate.
#include <SDL.h>

#include <map>
#include <string_view>
#include <vector>

#include "engine/core/PlatformEvent.h"

namespace vw {

class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();  // closes the controllers it opened
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Size used to scale touch positions when the event names no live window.
  void SetWindowSize(int width, int height);
  // Appends the PlatformEvents for one SDL event (none for events the engine does not use).
  void Translate(const SDL_Event& event, std::vector<PlatformEvent>& out);

  // Pads opened so far (by SDL joystick instance id, which is the PlatformEvent device id).
  size_t OpenPadCount() const { return pads_.size(); }

  // Control names; empty for keys and controls the engine does not map.
  static std::string_view KeyControlName(SDL_Scancode scancode);
  static std::string_view PadButtonControlName(SDL_GameControllerButton button);
  static std::string_view PadAxisControlName(SDL_GameControllerAxis axis);

 private:
  void TranslateTouch(const SDL_TouchFingerEvent& e, PlatformEventType type, std::vector<PlatformEvent>& out);

  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace vw
