#pragma once
// What the platform layer hands the engine each frame. The window reads them from SDL; the
// headless runner makes the very same events from its input script, so both paths drive one code.
#include <cstdint>
#include <string>
#include <vector>

namespace vw {

enum class PlatformEventType {
  KeyDown,  // key: control name of the key ("space", "a", "leftArrow", "escape", ...)
  KeyUp,
  PadAdded,  // device: pad id
  PadRemoved,
  PadButtonDown,  // device, control: "buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "start",
  PadButtonUp,    //   "select", "leftShoulder", "rightShoulder", "dpad/up", "dpad/down", "dpad/left",
                  //   "dpad/right", "leftStickPress", "rightStickPress"
  PadAxis,        // device, control: "leftStick/x", "leftStick/y", "rightStick/x", ...; value -1..1 (y up);
                  //   "leftTrigger", "rightTrigger" 0..1
  MouseDown,      // x, y in window pixels; button 1 = left
  MouseUp,
  MouseMove,
  TouchDown,  // device = finger id; x, y in window pixels
  TouchUp,
  TouchMove,
  FocusLost,
  FocusGained,
  WindowResized,  // x, y = new size in pixels
  Quit,
  Command,  // a runner command the engine core does not know itself (for example a UI click);
            // control = verb, text = the rest of the line
};

struct PlatformEvent {
  PlatformEventType type = PlatformEventType::Quit;
  std::string key;
  std::string control;
  std::string text;
  int device = 0;
  int button = 0;
  float x = 0;
  float y = 0;
  float value = 0;
};

}  // namespace vw
