/*
 * Keeps the latest held state of keyboard, mouse, primary touch and gamepads, and lets it be
 * polled through text paths such as "<Gamepad>/leftStick". ParseControlPath does the string
 * matching once and yields a ControlRef; Read then takes that ref and looks the value up by
 * number. Apply feeds platform events into the state, while ReleaseAll and Clear reset it. Control
 * numbers mean something only together with their device kind and the tables below, so refs should
 * come from ParseControlPath. Only current values are stored, so a press and release applied
 * between two reads leaves no trace in the buttons.
 */
#include "engine/input/InputDevices.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vw {
namespace {

// The position of a name is the key's index in keys_ and its number in a ControlRef, so inserting
// or reordering names renumbers keys. Matching is exact and case-sensitive.
constexpr std::string_view kKeyNames[] = {"a",
                                          "b",
                                          "c",
                                          "d",
                                          "e",
                                          "f",
                                          "g",
                                          "h",
                                          "i",
                                          "j",
                                          "k",
                                          "l",
                                          "m",
                                          "n",
                                          "o",
                                          "p",
                                          "q",
                                          "r",
                                          "s",
                                          "t",
                                          "u",
                                          "v",
                                          "w",
                                          "x",
                                          "y",
                                          "z",
                                          "digit0",
                                          "digit1",
                                          "digit2",
                                          "digit3",
                                          "digit4",
                                          "digit5",
                                          "digit6",
                                          "digit7",
                                          "digit8",
                                          "digit9",
                                          "space",
                                          "enter",
                                          "escape",
                                          "tab",
                                          "backspace",
                                          "leftShift",
                                          "rightShift",
                                          "leftCtrl",
                                          "rightCtrl",
                                          "leftAlt",
                                          "rightAlt",
                                          "leftMeta",
                                          "rightMeta",
                                          "contextMenu",
                                          "upArrow",
                                          "downArrow",
                                          "leftArrow",
                                          "rightArrow",
                                          "home",
                                          "end",
                                          "pageUp",
                                          "pageDown",
                                          "insert",
                                          "delete",
                                          "capsLock",
                                          "numLock",
                                          "scrollLock",
                                          "printScreen",
                                          "pause",
                                          "minus",
                                          "equals",
                                          "leftBracket",
                                          "rightBracket",
                                          "backslash",
                                          "semicolon",
                                          "quote",
                                          "backquote",
                                          "comma",
                                          "period",
                                          "slash",
                                          "f1",
                                          "f2",
                                          "f3",
                                          "f4",
                                          "f5",
                                          "f6",
                                          "f7",
                                          "f8",
                                          "f9",
                                          "f10",
                                          "f11",
                                          "f12",
                                          "numpad0",
                                          "numpad1",
                                          "numpad2",
                                          "numpad3",
                                          "numpad4",
                                          "numpad5",
                                          "numpad6",
                                          "numpad7",
                                          "numpad8",
                                          "numpad9",
                                          "numpadEnter",
                                          "numpadPlus",
                                          "numpadMinus",
                                          "numpadMultiply",
                                          "numpadDivide",
                                          "numpadPeriod",
                                          "numpadEquals"};
constexpr int kKeyCount = static_cast<int>(std::size(kKeyNames));
// One past the last real key, so it cannot collide with an index from KeyIndex. It must not be
// used to index keys_; Read tests for it before its range check.
constexpr int kAnyKey = kKeyCount;  // a read-only pseudo key

// Must follow the order of PadButton, because lookups cast the position straight to the enum. The
// assertion below catches a wrong count, not a swapped order.
constexpr std::string_view kPadButtonNames[] = {
    "buttonSouth", "buttonEast",   "buttonWest",    "buttonNorth",    "start",
    "select",      "leftShoulder", "rightShoulder", "leftStickPress", "rightStickPress",
    "dpad/up",     "dpad/down",    "dpad/left",     "dpad/right"};
static_assert(std::size(kPadButtonNames) == static_cast<size_t>(PadButton::Count));

// Names of the raw axes as they arrive in PadAxis events, in PadAxis order. The same spellings in
// a control path go through kPadExtraControls instead, where stick values have the dead zone
// applied.
constexpr std::string_view kPadAxisNames[] = {"leftStick/x",  "leftStick/y", "rightStick/x",
                                              "rightStick/y", "leftTrigger", "rightTrigger"};
static_assert(std::size(kPadAxisNames) == static_cast<size_t>(PadAxis::Count));

// Gamepad controls readable through paths. The first entries are the buttons in PadButton order.
enum PadControl {
  // Numbers below this are PadButton values, which lets ReadPad index the button array directly.
  // It is a boundary, not a control of its own: with 14 buttons it equals 14, the same number as
  // kLeftTrigger, and kRightTrigger is 15.
  kPadButtonsEnd = static_cast<int>(PadButton::Count),
  kLeftTrigger = kPadButtonsEnd,
  kRightTrigger,
  kDpad,
  kDpadX,
  kDpadY,
  kLeftStick,
  kLeftStickUp,
  kLeftStickDown,
  kLeftStickLeft,
  kLeftStickRight,
  kLeftStickX,
  kLeftStickY,
  kRightStick,
  kRightStickUp,
  kRightStickDown,
  kRightStickLeft,
  kRightStickRight,
  kRightStickX,
  kRightStickY,
};

// One path ending with the number and kind it resolves to. The kind decides whether Read compares
// gamepad values by vector length or by the size of x.
struct NamedControl {
  std::string_view name;
  int control;
  ControlValueKind kind;
};

// Gamepad controls that are not plain buttons. ParseControlPath searches the button names first,
// so a name added to both tables would resolve to the button. Each entry also needs a case in
// ReadPad, or it reads as neutral.
constexpr NamedControl kPadExtraControls[] = {
    {"leftTrigger", kLeftTrigger, ControlValueKind::Axis},
    {"rightTrigger", kRightTrigger, ControlValueKind::Axis},
    {"dpad", kDpad, ControlValueKind::Vector2},
    {"dpad/x", kDpadX, ControlValueKind::Axis},
    {"dpad/y", kDpadY, ControlValueKind::Axis},
    {"leftStick", kLeftStick, ControlValueKind::Vector2},
    {"leftStick/up", kLeftStickUp, ControlValueKind::Axis},
    {"leftStick/down", kLeftStickDown, ControlValueKind::Axis},
    {"leftStick/left", kLeftStickLeft, ControlValueKind::Axis},
    {"leftStick/right", kLeftStickRight, ControlValueKind::Axis},
    {"leftStick/x", kLeftStickX, ControlValueKind::Axis},
    {"leftStick/y", kLeftStickY, ControlValueKind::Axis},
    {"rightStick", kRightStick, ControlValueKind::Vector2},
    {"rightStick/up", kRightStickUp, ControlValueKind::Axis},
    {"rightStick/down", kRightStickDown, ControlValueKind::Axis},
    {"rightStick/left", kRightStickLeft, ControlValueKind::Axis},
    {"rightStick/right", kRightStickRight, ControlValueKind::Axis},
    {"rightStick/x", kRightStickX, ControlValueKind::Axis},
    {"rightStick/y", kRightStickY, ControlValueKind::Axis},
};

// The three buttons come first and in the order of the 1-based button numbers in mouse events,
// since Read converts one to the other by adding 1.
enum MouseControl { kMouseLeft, kMouseMiddle, kMouseRight, kMousePosition };
constexpr NamedControl kMouseControls[] = {
    {"leftButton", kMouseLeft, ControlValueKind::Button},
    {"middleButton", kMouseMiddle, ControlValueKind::Button},
    {"rightButton", kMouseRight, ControlValueKind::Button},
    {"position", kMousePosition, ControlValueKind::Vector2},
};

enum TouchControl { kTouchPress, kTouchPosition };
// Both spellings of a control share one number, so bindings to "press" and "primaryTouch/press"
// read the same state.
constexpr NamedControl kTouchControls[] = {
    {"primaryTouch/press", kTouchPress, ControlValueKind::Button},
    {"primaryTouch/position", kTouchPosition, ControlValueKind::Vector2},
    {"press", kTouchPress, ControlValueKind::Button},
    {"position", kTouchPosition, ControlValueKind::Vector2},
};

struct Layout {
  std::string_view name;
  InputDeviceKind device;
};
constexpr Layout kLayouts[] = {{"Keyboard", InputDeviceKind::Keyboard},
                               {"Gamepad", InputDeviceKind::Gamepad},
                               {"Mouse", InputDeviceKind::Mouse},
                               {"Touchscreen", InputDeviceKind::Touchscreen}};

// Returns the first entry with exactly this name, tagged with the given device, or nullopt when
// the table has none.
template <size_t N>
std::optional<ControlRef> FindIn(const NamedControl (&table)[N], InputDeviceKind device,
                                 std::string_view name) {
  for (const NamedControl& c : table)
    if (c.name == name) return ControlRef{device, c.control, c.kind};
  return std::nullopt;
}

float Bit(bool b) {
  return b ? 1.0f : 0.0f;
}

// Opposite buttons cancel out, and up and right are positive. A diagonal is scaled back to length
// 1, so up plus right gives about (0.707, 0.707) rather than (1, 1); the dpad/x and dpad/y
// controls therefore read 0.707 then, not 1.
Vec2 DpadVector(const GamepadState& pad) {
  auto b = [&](PadButton x) { return Bit(pad.buttons[static_cast<size_t>(x)]); };
  Vec2 v{b(PadButton::DpadRight) - b(PadButton::DpadLeft), b(PadButton::DpadUp) - b(PadButton::DpadDown)};
  return v.SqrMagnitude() > 1.0f ? v.Normalized() : v;
}

// The dead zone works on both axes as a pair, so the x a caller gets also depends on y. A small x
// survives while the stick is pushed far along y.
Vec2 Stick(const GamepadState& pad, PadAxis x, PadAxis y) {
  return ApplyStickDeadZone({pad.axes[static_cast<size_t>(x)], pad.axes[static_cast<size_t>(y)]});
}

// Scalars live in x and count by absolute value, so an axis at -0.8 outranks one at 0.5.
float Magnitude(Vec2 v, ControlValueKind kind) {
  return kind == ControlValueKind::Vector2 ? v.Magnitude() : std::fabs(v.x);
}

}  // namespace

std::optional<int> KeyIndex(std::string_view keyName) {
  for (int i = 0; i < kKeyCount; ++i)
    if (kKeyNames[i] == keyName) return i;
  return std::nullopt;
}
// Any index outside the table, including kAnyKey, gives an empty name.
std::string_view KeyName(int index) {
  return index >= 0 && index < kKeyCount ? kKeyNames[index] : "";
}
int KeyCount() {
  return kKeyCount;
}

// Relies on the table order matching the enum; an unknown name gives nullopt, which Apply treats
// as an event to drop.
std::optional<PadButton> PadButtonFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPadButtonNames); ++i)
    if (kPadButtonNames[i] == name) return static_cast<PadButton>(i);
  return std::nullopt;
}
std::optional<PadAxis> PadAxisFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPadAxisNames); ++i)
    if (kPadAxisNames[i] == name) return static_cast<PadAxis>(i);
  return std::nullopt;
}
std::string_view PadButtonName(PadButton b) {
  return b < PadButton::Count ? kPadButtonNames[static_cast<size_t>(b)] : "";
}
std::string_view PadAxisName(PadAxis a) {
  return a < PadAxis::Count ? kPadAxisNames[static_cast<size_t>(a)] : "";
}

Vec2 ApplyStickDeadZone(Vec2 raw) {
  float m = raw.Magnitude();
  // Besides silencing drift, this keeps a centred stick from reaching the division by m below,
  // which holds as long as the lower limit is above zero.
  if (m < kStickDeadZoneMin) return Vec2::Zero();
  float scaled = Mathf::Clamp01((m - kStickDeadZoneMin) / (kStickDeadZoneMax - kStickDeadZoneMin));
  return raw / m * scaled;
}

// Splits "<Layout>/control" and looks both halves up; bad syntax, an unknown layout and an unknown
// control all give nullopt. Only the slash right after '>' is consumed, so "<Gamepad>/dpad/up"
// yields the layout "Gamepad" and the control "dpad/up".
std::optional<ControlRef> ParseControlPath(std::string_view path) {
  if (path.size() < 3 || path.front() != '<') return std::nullopt;
  size_t close = path.find('>');
  // The length test has to precede the index into path, because '>' may be the last character. An
  // empty control such as in "<Mouse>/" passes here and fails later by matching no name.
  if (close == std::string_view::npos || close + 1 >= path.size() || path[close + 1] != '/')
    return std::nullopt;
  std::string_view layout = path.substr(1, close - 1);
  std::string_view control = path.substr(close + 2);
  for (const Layout& l : kLayouts) {
    if (l.name != layout) continue;
    switch (l.device) {
      case InputDeviceKind::Keyboard:
        // Tested apart from KeyIndex because the pseudo key is not in kKeyNames; for the same
        // reason a key event carrying this name is dropped.
        if (control == "anyKey") return ControlRef{l.device, kAnyKey, ControlValueKind::Button};
        if (auto k = KeyIndex(control)) return ControlRef{l.device, *k, ControlValueKind::Button};
        return std::nullopt;
      case InputDeviceKind::Gamepad:
        if (auto b = PadButtonFromName(control))
          return ControlRef{l.device, static_cast<int>(*b), ControlValueKind::Button};
        return FindIn(kPadExtraControls, l.device, control);
      case InputDeviceKind::Mouse:
        return FindIn(kMouseControls, l.device, control);
      case InputDeviceKind::Touchscreen:
        return FindIn(kTouchControls, l.device, control);
    }
  }
  return std::nullopt;
}

// Built from the same tables the parser searches, so each returned path parses. Touch controls
// appear under both of their spellings.
std::vector<std::string> SupportedControlPaths() {
  std::vector<std::string> out;
  auto add = [&](std::string_view layout, std::string_view control) {
    std::string path(1, '<');
    path.append(layout).append(">/").append(control);
    out.push_back(std::move(path));
  };
  for (std::string_view k : kKeyNames) add("Keyboard", k);
  add("Keyboard", "anyKey");
  for (std::string_view b : kPadButtonNames) add("Gamepad", b);
  for (const NamedControl& c : kPadExtraControls) add("Gamepad", c.name);
  for (const NamedControl& c : kMouseControls) add("Mouse", c.name);
  for (const NamedControl& c : kTouchControls) add("Touchscreen", c.name);
  return out;
}

// Returns nullptr for an id that is not connected. Treat the pointer as good only until a pad is
// next added or removed, since that can move or destroy the entries of pads_.
GamepadState* InputDevices::Pad(int id) {
  for (GamepadState& p : pads_)
    if (p.id == id) return &p;
  return nullptr;
}

const GamepadState* InputDevices::FindGamepad(int id) const {
  for (const GamepadState& p : pads_)
    if (p.id == id) return &p;
  return nullptr;
}

// Returns true when the event was taken into the state and false when it was ignored. True does
// not prove that a value changed: pad and mouse events report true even if they repeat the stored
// value, whereas keys are compared first.
bool InputDevices::Apply(const PlatformEvent& e) {
  switch (e.type) {
    case PlatformEventType::KeyDown:
    case PlatformEventType::KeyUp: {
      auto k = KeyIndex(e.key);
      if (!k) return false;
      bool down = e.type == PlatformEventType::KeyDown;
      // Filters repeated KeyDown events for a held key, and a KeyUp that arrives after ReleaseAll
      // has already cleared the key.
      if (keys_[static_cast<size_t>(*k)] == down) return false;
      keys_[static_cast<size_t>(*k)] = down;
      return true;
    }
    case PlatformEventType::PadAdded:
      // A second announcement of a connected id is ignored, so it neither resets the pad's held
      // state nor creates a duplicate entry.
      if (Pad(e.device)) return false;
      // New pads start neutral and go to the end; this order decides which pad wins when Read
      // finds equal values.
      pads_.push_back(GamepadState{e.device, {}, {}});
      return true;
    case PlatformEventType::PadRemoved: {
      auto it =
          std::find_if(pads_.begin(), pads_.end(), [&](const GamepadState& p) { return p.id == e.device; });
      if (it == pads_.end()) return false;
      // The held state goes away with the entry, so buttons down on that pad stop counting at the
      // next read without any PadButtonUp.
      pads_.erase(it);
      return true;
    }
    case PlatformEventType::PadButtonDown:
    case PlatformEventType::PadButtonUp: {
      // Events of a pad that is not (or no longer) connected are dropped.
      GamepadState* pad = Pad(e.device);
      auto b = PadButtonFromName(e.control);
      if (!pad || !b) return false;
      pad->buttons[static_cast<size_t>(*b)] = e.type == PlatformEventType::PadButtonDown;
      return true;
    }
    case PlatformEventType::PadAxis: {
      GamepadState* pad = Pad(e.device);
      auto a = PadAxisFromName(e.control);
      if (!pad || !a) return false;
      // Triggers are limited to 0..1 and stick axes to -1..1, so a trigger event of -0.3 is stored
      // as 0 while a stick keeps -0.3. The dead zone is not applied here; the stored axes stay
      // raw.
      bool trigger = *a == PadAxis::LeftTrigger || *a == PadAxis::RightTrigger;
      pad->axes[static_cast<size_t>(*a)] = Mathf::Clamp(e.value, trigger ? 0.0f : -1.0f, 1.0f);
      return true;
    }
    case PlatformEventType::MouseDown:
    case PlatformEventType::MouseUp:
      mousePosition_ = {e.x, e.y};
      // Event buttons count from 1 and the array from 0. Other button numbers are not stored, but
      // their event still updates the position and returns true.
      if (e.button >= 1 && e.button <= 3)
        mouseButtons_[static_cast<size_t>(e.button - 1)] = e.type == PlatformEventType::MouseDown;
      return true;
    case PlatformEventType::MouseMove:
      mousePosition_ = {e.x, e.y};
      return true;
    case PlatformEventType::TouchDown:
      // Set before the primary-touch test, so a further finger counts too. ReleaseAll leaves it
      // set; only Clear resets it.
      touchSeen_ = true;
      // The first finger down while none is held becomes the primary touch.
      if (touchFinger_) return false;
      touchFinger_ = e.device;
      touchPosition_ = {e.x, e.y};
      return true;
    case PlatformEventType::TouchMove:
      // An empty touchFinger_ compares unequal to every id, so this also drops moves while no
      // primary touch is held.
      if (touchFinger_ != e.device) return false;
      touchPosition_ = {e.x, e.y};
      return true;
    case PlatformEventType::TouchUp:
      if (touchFinger_ != e.device) return false;
      // Another finger still on the screen is not promoted; the next primary touch needs a new
      // TouchDown.
      touchFinger_.reset();
      // The lift point is kept, so the position can still be read once the touch has ended.
      touchPosition_ = {e.x, e.y};
      return true;
    case PlatformEventType::FocusLost:
      // Releases that happen while unfocused never reach us; drop everything held.
      ReleaseAll();
      return true;
    // Nothing to restore on regaining focus: a key held throughout reads as up until another
    // KeyDown arrives for it.
    case PlatformEventType::FocusGained:
    case PlatformEventType::WindowResized:
    case PlatformEventType::Quit:
    case PlatformEventType::Command:
      return false;
  }
  return false;
}

// Pads stay connected, and the mouse and touch positions keep their last values. Pad axes are
// zeroed too, so a stick still held over reads neutral until its next axis event.
void InputDevices::ReleaseAll() {
  std::fill(keys_.begin(), keys_.end(), false);
  mouseButtons_ = {};
  touchFinger_.reset();
  for (GamepadState& p : pads_) {
    p.buttons = {};
    p.axes = {};
  }
}

// Goes further than ReleaseAll by forgetting the pads themselves. Each one needs a new PadAdded
// before its button and axis events are accepted again.
void InputDevices::Clear() {
  ReleaseAll();
  pads_.clear();
  mousePosition_ = {};
  touchPosition_ = {};
  touchSeen_ = false;
}

// An unknown name reads as not down. The name is searched on each call, unlike a read through a
// parsed ControlRef.
bool InputDevices::IsKeyDown(std::string_view keyName) const {
  auto k = KeyIndex(keyName);
  return k && keys_[static_cast<size_t>(*k)];
}

bool InputDevices::AnyKeyDown() const {
  return std::find(keys_.begin(), keys_.end(), true) != keys_.end();
}

// Takes the 1-based numbers of mouse events: 1 left, 2 middle, 3 right. Other numbers read as not
// pressed.
bool InputDevices::MouseButton(int button) const {
  return button >= 1 && button <= 3 && mouseButtons_[static_cast<size_t>(button - 1)];
}

// Reads one control of one pad, with scalars in x and y left at 0. The control number must not be
// negative, because anything below kPadButtonsEnd is used as an array index unchecked.
Vec2 InputDevices::ReadPad(const GamepadState& pad, int control) const {
  if (control < kPadButtonsEnd) return {Bit(pad.buttons[static_cast<size_t>(control)]), 0};
  auto axis = [&](PadAxis a) { return pad.axes[static_cast<size_t>(a)]; };
  // Both sticks are filtered before the switch, so halves, single axes and whole-stick controls
  // all derive from the same dead-zoned vector.
  Vec2 left = Stick(pad, PadAxis::LeftStickX, PadAxis::LeftStickY);
  Vec2 right = Stick(pad, PadAxis::RightStickX, PadAxis::RightStickY);
  switch (control) {
    case kLeftTrigger:
      return {axis(PadAxis::LeftTrigger), 0};
    case kRightTrigger:
      return {axis(PadAxis::RightTrigger), 0};
    case kDpad:
      return DpadVector(pad);
    case kDpadX:
      return {DpadVector(pad).x, 0};
    case kDpadY:
      return {DpadVector(pad).y, 0};
    case kLeftStick:
      return left;
    // Each half direction reports 0..1 and ignores the opposite side. With left.y at -0.6, up
    // reads 0 and down reads 0.6, so a half can act like a button with a press threshold.
    case kLeftStickUp:
      return {std::max(0.0f, left.y), 0};
    case kLeftStickDown:
      return {std::max(0.0f, -left.y), 0};
    case kLeftStickLeft:
      return {std::max(0.0f, -left.x), 0};
    case kLeftStickRight:
      return {std::max(0.0f, left.x), 0};
    case kLeftStickX:
      return {left.x, 0};
    case kLeftStickY:
      return {left.y, 0};
    case kRightStick:
      return right;
    case kRightStickUp:
      return {std::max(0.0f, right.y), 0};
    case kRightStickDown:
      return {std::max(0.0f, -right.y), 0};
    case kRightStickLeft:
      return {std::max(0.0f, -right.x), 0};
    case kRightStickRight:
      return {std::max(0.0f, right.x), 0};
    case kRightStickX:
      return {right.x, 0};
    case kRightStickY:
      return {right.y, 0};
    default:
      return {};
  }
}

// The result is a Vec2 for every kind of control: buttons and axes fill x only. Nothing is
// modified, so repeated reads between events agree.
Vec2 InputDevices::Read(const ControlRef& ref) const {
  switch (ref.device) {
    case InputDeviceKind::Keyboard:
      // Has to come before the range check, which would reject kAnyKey as out of range and return
      // neutral.
      if (ref.control == kAnyKey) return {Bit(AnyKeyDown()), 0};
      if (ref.control < 0 || ref.control >= kKeyCount) return {};
      return {Bit(keys_[static_cast<size_t>(ref.control)]), 0};
    case InputDeviceKind::Gamepad: {
      // A gamepad ref names no particular pad, so the strongest value among all connected pads
      // wins. With one pad's leftStick/x at 0.5 and another's at -0.8, the result is -0.8. The
      // vector is taken whole from one pad, never mixed from several, and with no pads it is
      // neutral.
      Vec2 best;
      float bestMagnitude = 0;
      for (const GamepadState& pad : pads_) {
        Vec2 v = ReadPad(pad, ref.control);
        float m = Magnitude(v, ref.kind);
        // The strict comparison lets the pad connected earlier win a tie.
        if (m > bestMagnitude) {
          best = v;
          bestMagnitude = m;
        }
      }
      return best;
    }
    case InputDeviceKind::Mouse:
      // Positions are returned as the events delivered them, without scaling or clamping to a
      // -1..1 range.
      if (ref.control == kMousePosition) return mousePosition_;
      return {Bit(MouseButton(ref.control + 1)), 0};
    case InputDeviceKind::Touchscreen:
      // Still gives the last known point when no finger is down, so callers that need a live touch
      // must read the press control as well.
      if (ref.control == kTouchPosition) return touchPosition_;
      return {Bit(TouchPressed()), 0};
  }
  return {};
}

}  // namespace vw
