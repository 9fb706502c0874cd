/*
 * Turns one SDL event at a time into at most one PlatformEvent, appended to the caller's list.
 * Translate switches on the event type, looks up the engine's control name in the static name
 * functions and drops whatever has no name. Three pieces of state live between calls: the open
 * controllers by instance id, the numbers given to fingers that are down, and the last known
 * window size. Order matters for two devices: a pad's buttons and axes pass only between its added
 * and removed events, and a finger's moves and release only after its touch down.
 */
#include "engine/input/SdlInput.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace vw {
namespace {

// Fields that the caller does not fill in afterwards keep PlatformEvent's own defaults.
PlatformEvent Make(PlatformEventType type) {
  PlatformEvent e;
  e.type = type;
  return e;
}

// Sint16 reaches one step further down than up: -32768 / 32767 is slightly below -1, so the clamp
// brings it back to exactly -1. A raw 32767 gives 1.
float AxisValue(Sint16 raw) {
  return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

// Closes the pads still connected. A removed pad has left pads_ in Translate already, so no handle
// is closed twice.
SdlInput::~SdlInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// Only remembers the size; TranslateTouch falls back on it. Both values start at 0, so a size has
// to arrive before the fallback can give useful positions.
void SdlInput::SetWindowSize(int width, int height) {
  width_ = width;
  height_ = height;
}

// Scancodes stand for the place of a key, not its label: the key marked A on a French keyboard
// reports SDL_SCANCODE_Q and so becomes "q". The views returned point at string literals and stay
// valid for the whole run. The spellings must match the names KeyIndex knows.
std::string_view SdlInput::KeyControlName(SDL_Scancode sc) {
  // SDL numbers the letter scancodes without gaps from A to Z, so the difference is the table
  // index: SDL_SCANCODE_C minus SDL_SCANCODE_A is 2, which gives "c".
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    static constexpr std::string_view kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                    "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                    "s", "t", "u", "v", "w", "x", "y", "z"};
    return kLetters[sc - SDL_SCANCODE_A];
  }
  // F1 to F12 are consecutive as well: F5 minus F1 is 4, which gives "f5". F13 and above lie
  // outside this run and end up in the default case below.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
    static constexpr std::string_view kF[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                              "f7", "f8", "f9", "f10", "f11", "f12"};
    return kF[sc - SDL_SCANCODE_F1];
  }
  // The remaining keys are listed one by one because their names follow no order that an index
  // could use. The top row gives "digit1" and the keypad "numpad1", so the two stay separate
  // controls.
  switch (sc) {
    case SDL_SCANCODE_1:
      return "digit1";
    case SDL_SCANCODE_2:
      return "digit2";
    case SDL_SCANCODE_3:
      return "digit3";
    case SDL_SCANCODE_4:
      return "digit4";
    case SDL_SCANCODE_5:
      return "digit5";
    case SDL_SCANCODE_6:
      return "digit6";
    case SDL_SCANCODE_7:
      return "digit7";
    case SDL_SCANCODE_8:
      return "digit8";
    case SDL_SCANCODE_9:
      return "digit9";
    case SDL_SCANCODE_0:
      return "digit0";
    case SDL_SCANCODE_SPACE:
      return "space";
    case SDL_SCANCODE_RETURN:
      return "enter";
    case SDL_SCANCODE_ESCAPE:
      return "escape";
    case SDL_SCANCODE_TAB:
      return "tab";
    case SDL_SCANCODE_BACKSPACE:
      return "backspace";
    case SDL_SCANCODE_LSHIFT:
      return "leftShift";
    case SDL_SCANCODE_RSHIFT:
      return "rightShift";
    case SDL_SCANCODE_LCTRL:
      return "leftCtrl";
    case SDL_SCANCODE_RCTRL:
      return "rightCtrl";
    case SDL_SCANCODE_LALT:
      return "leftAlt";
    case SDL_SCANCODE_RALT:
      return "rightAlt";
    case SDL_SCANCODE_LGUI:
      return "leftMeta";
    case SDL_SCANCODE_RGUI:
      return "rightMeta";
    case SDL_SCANCODE_APPLICATION:
      return "contextMenu";
    case SDL_SCANCODE_UP:
      return "upArrow";
    case SDL_SCANCODE_DOWN:
      return "downArrow";
    case SDL_SCANCODE_LEFT:
      return "leftArrow";
    case SDL_SCANCODE_RIGHT:
      return "rightArrow";
    case SDL_SCANCODE_HOME:
      return "home";
    case SDL_SCANCODE_END:
      return "end";
    case SDL_SCANCODE_PAGEUP:
      return "pageUp";
    case SDL_SCANCODE_PAGEDOWN:
      return "pageDown";
    case SDL_SCANCODE_INSERT:
      return "insert";
    case SDL_SCANCODE_DELETE:
      return "delete";
    case SDL_SCANCODE_CAPSLOCK:
      return "capsLock";
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return "numLock";
    case SDL_SCANCODE_SCROLLLOCK:
      return "scrollLock";
    case SDL_SCANCODE_PRINTSCREEN:
      return "printScreen";
    case SDL_SCANCODE_PAUSE:
      return "pause";
    case SDL_SCANCODE_MINUS:
      return "minus";
    case SDL_SCANCODE_EQUALS:
      return "equals";
    case SDL_SCANCODE_LEFTBRACKET:
      return "leftBracket";
    case SDL_SCANCODE_RIGHTBRACKET:
      return "rightBracket";
    case SDL_SCANCODE_BACKSLASH:
      return "backslash";
    case SDL_SCANCODE_SEMICOLON:
      return "semicolon";
    case SDL_SCANCODE_APOSTROPHE:
      return "quote";
    case SDL_SCANCODE_GRAVE:
      return "backquote";
    case SDL_SCANCODE_COMMA:
      return "comma";
    case SDL_SCANCODE_PERIOD:
      return "period";
    case SDL_SCANCODE_SLASH:
      return "slash";
    case SDL_SCANCODE_KP_0:
      return "numpad0";
    case SDL_SCANCODE_KP_1:
      return "numpad1";
    case SDL_SCANCODE_KP_2:
      return "numpad2";
    case SDL_SCANCODE_KP_3:
      return "numpad3";
    case SDL_SCANCODE_KP_4:
      return "numpad4";
    case SDL_SCANCODE_KP_5:
      return "numpad5";
    case SDL_SCANCODE_KP_6:
      return "numpad6";
    case SDL_SCANCODE_KP_7:
      return "numpad7";
    case SDL_SCANCODE_KP_8:
      return "numpad8";
    case SDL_SCANCODE_KP_9:
      return "numpad9";
    case SDL_SCANCODE_KP_ENTER:
      return "numpadEnter";
    case SDL_SCANCODE_KP_PLUS:
      return "numpadPlus";
    case SDL_SCANCODE_KP_MINUS:
      return "numpadMinus";
    case SDL_SCANCODE_KP_MULTIPLY:
      return "numpadMultiply";
    case SDL_SCANCODE_KP_DIVIDE:
      return "numpadDivide";
    case SDL_SCANCODE_KP_PERIOD:
      return "numpadPeriod";
    case SDL_SCANCODE_KP_EQUALS:
      return "numpadEquals";
    // An empty view marks a key without an engine name; Translate then reports nothing for it.
    default:
      return {};
  }
}

// The names must be ones PadButtonFromName accepts, since they travel as PlatformEvent::control. A
// button with no case here, such as the guide button, gives an empty view and is dropped by
// Translate.
std::string_view SdlInput::PadButtonControlName(SDL_GameControllerButton button) {
  // SDL names buttons by position on an Xbox-style pad: A is the bottom one.
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "buttonSouth";
    case SDL_CONTROLLER_BUTTON_B:
      return "buttonEast";
    case SDL_CONTROLLER_BUTTON_X:
      return "buttonWest";
    case SDL_CONTROLLER_BUTTON_Y:
      return "buttonNorth";
    case SDL_CONTROLLER_BUTTON_START:
      return "start";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "select";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "leftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "rightShoulder";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return "leftStickPress";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return "rightStickPress";
    // SDL reports the directional pad as four separate buttons, so each direction has its own name
    // and diagonals are two buttons held together.
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "dpad/up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "dpad/down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "dpad/left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "dpad/right";
    default:
      return {};
  }
}

// Each stick arrives as two independent axes, so moving it diagonally yields separate x and y
// events. Only the name is chosen here; Translate sets the sign and range of the value.
std::string_view SdlInput::PadAxisControlName(SDL_GameControllerAxis axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return "leftStick/x";
    case SDL_CONTROLLER_AXIS_LEFTY:
      return "leftStick/y";
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return "rightStick/x";
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return "rightStick/y";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return "leftTrigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return "rightTrigger";
    default:
      return {};
  }
}

// Replaces SDL's finger id by a small number that stays the same from touch down to touch up. The
// counter only rises: with two fingers numbered 0 and 1, lifting the first and putting it down
// again gives it 2, so a new touch is not mistaken for an old one.
void SdlInput::TranslateTouch(const SDL_TouchFingerEvent& f, PlatformEventType type,
                              std::vector<PlatformEvent>& out) {
  // Touches that SDL makes up from the mouse would arrive twice.
  if (f.touchId == SDL_MOUSE_TOUCHID) return;
  int finger = 0;
  auto it = fingers_.find(f.fingerId);
  if (it != fingers_.end()) {
    finger = it->second;
  } else {
    // A move or release of a finger whose touch down was not seen has no number to report, so it
    // is dropped.
    if (type != PlatformEventType::TouchDown) return;
    finger = nextFinger_++;
    fingers_[f.fingerId] = finger;
  }
  // The number is already copied into finger, so the release event below still carries it after
  // the entry is gone.
  if (type == PlatformEventType::TouchUp) fingers_.erase(f.fingerId);

  // SDL gives finger positions as fractions of the window, so they are multiplied by its size: 0.5
  // across a window 800 wide becomes 400, in the same units as mouse positions. The live window's
  // size wins; the stored size serves when the event has window id 0 or the window no longer
  // exists.
  int w = width_, h = height_;
  if (SDL_Window* window = f.windowID ? SDL_GetWindowFromID(f.windowID) : nullptr)
    SDL_GetWindowSize(window, &w, &h);
  PlatformEvent e = Make(type);
  e.device = finger;
  e.x = f.x * static_cast<float>(w);
  e.y = f.y * static_cast<float>(h);
  out.push_back(e);
}

// Each case either appends one event or returns without touching out, so callers can gather a
// whole frame's events in the same list.
void SdlInput::Translate(const SDL_Event& ev, std::vector<PlatformEvent>& out) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // While a key is held SDL keeps sending key downs marked as repeats; only the first press is
      // passed on.
      if (ev.key.repeat) return;
      std::string_view name = KeyControlName(ev.key.keysym.scancode);
      if (name.empty()) return;
      PlatformEvent e = Make(ev.type == SDL_KEYDOWN ? PlatformEventType::KeyDown : PlatformEventType::KeyUp);
      e.key = name;
      out.push_back(std::move(e));
      return;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; everything later names the joystick instance id.
      SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which);
      // Opening can fail, for example when the device is unplugged again at once. Nothing is
      // stored then, so later events of that device are ignored too.
      if (!pad) {
        Log::Warning(std::string("input: cannot open game controller: ") + SDL_GetError());
        return;
      }
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      // SDL counts the opens of a controller, so the close below only undoes the second open, and
      // the handle in pads_ remains usable. No second PadAdded is sent.
      if (pads_.count(id)) {
        SDL_GameControllerClose(pad);  // announced twice; keep the first handle
        return;
      }
      pads_[id] = pad;
      // SDL may return null for a controller without a known name, and a std::string must not be
      // built from null; hence the fallbacks in the log line and in e.text.
      const char* name = SDL_GameControllerName(pad);
      Log::Info(std::string("input: game controller added: ") + (name ? name : "unnamed"));
      PlatformEvent e = Make(PlatformEventType::PadAdded);
      e.device = id;
      e.text = name ? name : "";
      out.push_back(std::move(e));
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // Unlike in the added event, `which` is the instance id here, so it is the key of pads_
      // directly. An id that was never opened produces no PadRemoved.
      auto it = pads_.find(ev.cdevice.which);
      if (it == pads_.end()) return;
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
      Log::Info("input: game controller removed");
      PlatformEvent e = Make(PlatformEventType::PadRemoved);
      // The id is read from the event because the iterator is no longer valid after the erase.
      e.device = ev.cdevice.which;
      out.push_back(std::move(e));
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      std::string_view name = PadButtonControlName(static_cast<SDL_GameControllerButton>(ev.cbutton.button));
      // The check against pads_ keeps the order consumers see: PadAdded comes before any button of
      // that pad, and nothing follows its PadRemoved.
      if (name.empty() || !pads_.count(ev.cbutton.which)) return;
      PlatformEvent e = Make(ev.type == SDL_CONTROLLERBUTTONDOWN ? PlatformEventType::PadButtonDown
                                                                 : PlatformEventType::PadButtonUp);
      e.device = ev.cbutton.which;
      e.control = name;
      out.push_back(std::move(e));
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto axis = static_cast<SDL_GameControllerAxis>(ev.caxis.axis);
      std::string_view name = PadAxisControlName(axis);
      if (name.empty() || !pads_.count(ev.caxis.which)) return;
      PlatformEvent e = Make(PlatformEventType::PadAxis);
      e.device = ev.caxis.which;
      e.control = name;
      // Raw position without a dead zone. A stick pushed fully up reads -32768, which scales to -1
      // and is flipped to 1 below.
      float v = AxisValue(ev.caxis.value);
      // SDL's stick y grows downwards; ours grows upwards.
      if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
      // Triggers run from 0 to 1 in the engine; the floor keeps a raw value below zero from
      // showing as a negative pull.
      if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        v = std::max(0.0f, v);
      e.value = v;
      out.push_back(std::move(e));
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) return;  // already reported as touch
      PlatformEvent e =
          Make(ev.type == SDL_MOUSEBUTTONDOWN ? PlatformEventType::MouseDown : PlatformEventType::MouseUp);
      // SDL's numbering is kept: 1 left, 2 middle, 3 right. Extra side buttons pass through with
      // higher numbers, so consumers must check the range before indexing.
      e.button = ev.button.button;
      e.x = static_cast<float>(ev.button.x);
      e.y = static_cast<float>(ev.button.y);
      out.push_back(e);
      return;
    }
    case SDL_MOUSEMOTION: {
      // SDL also makes up mouse motion from a finger; the finger's own events cover it, so it must
      // not move the mouse too.
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
      PlatformEvent e = Make(PlatformEventType::MouseMove);
      e.x = static_cast<float>(ev.motion.x);
      e.y = static_cast<float>(ev.motion.y);
      out.push_back(e);
      return;
    }
    case SDL_FINGERDOWN:
      TranslateTouch(ev.tfinger, PlatformEventType::TouchDown, out);
      return;
    case SDL_FINGERUP:
      TranslateTouch(ev.tfinger, PlatformEventType::TouchUp, out);
      return;
    case SDL_FINGERMOTION:
      TranslateTouch(ev.tfinger, PlatformEventType::TouchMove, out);
      return;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.push_back(Make(PlatformEventType::FocusLost));
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.push_back(Make(PlatformEventType::FocusGained));
          return;
        // SDL sends this for size changes made by the program as well as by the user, so the
        // stored size follows both.
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          SetWindowSize(ev.window.data1, ev.window.data2);
          PlatformEvent e = Make(PlatformEventType::WindowResized);
          e.x = static_cast<float>(ev.window.data1);
          e.y = static_cast<float>(ev.window.data2);
          out.push_back(e);
          return;
        }
        default:
          return;
      }
    // An app sent to the background is reported just like a window that loses focus, so consumers
    // handle a single pair of events. Nothing here filters repeats, and FocusLost may come twice
    // in a row.
    case SDL_APP_DIDENTERBACKGROUND:
      out.push_back(Make(PlatformEventType::FocusLost));
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      out.push_back(Make(PlatformEventType::FocusGained));
      return;
    case SDL_QUIT:
      out.push_back(Make(PlatformEventType::Quit));
      return;
    default:
      return;
  }
}

}  // namespace vw
