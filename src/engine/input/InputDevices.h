#pragma once
// Device state behind the input actions: keyboard, any number of gamepads, the mouse and the
// primary touch. Fed only by PlatformEvents, so the window and the headless runner drive the same
// code. Controls are named by paths such as "<Keyboard>/space" or "<Gamepad>/leftStick/up".
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/PlatformEvent.h"

namespace vw {

enum class InputDeviceKind { Keyboard, Gamepad, Mouse, Touchscreen };

// What a control yields: a button (0 or 1 in x), an axis (one float in x) or a 2D vector.
enum class ControlValueKind { Button, Axis, Vector2 };

// A resolved control path. `control` indexes the device's own control table.
struct ControlRef {
  InputDeviceKind device = InputDeviceKind::Keyboard;
  int control = 0;
  ControlValueKind kind = ControlValueKind::Button;
  bool operator==(const ControlRef&) const = default;
};

// Parses "<Layout>/control[/sub]"; nullopt for anything unknown. Names are case-sensitive.
std::optional<ControlRef> ParseControlPath(std::string_view path);
// Every path ParseControlPath accepts, in table order (for tools and docs).
std::vector<std::string> SupportedControlPaths();

// Keyboard control names as PlatformEvent::key carries them ("a", "space", "leftArrow", ...).
std::optional<int> KeyIndex(std::string_view keyName);
std::string_view KeyName(int index);
int KeyCount();

// Gamepad buttons as PlatformEvent::control carries them for PadButtonDown/Up.
enum class PadButton {
  South,
  East,
  West,
  North,
  Start,
  Select,
  LeftShoulder,
  RightShoulder,
  LeftStickPress,
  RightStickPress,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};
// Gamepad axes as PlatformEvent::control carries them for PadAxis (sticks -1..1 with y up,
// triggers 0..1).
enum class PadAxis { LeftStickX, LeftStickY, RightStickX, RightStickY, LeftTrigger, RightTrigger, Count };

std::optional<PadButton> PadButtonFromName(std::string_view name);
std::optional<PadAxis> PadAxisFromName(std::string_view name);
std::string_view PadButtonName(PadButton b);
std::string_view PadAxisName(PadAxis a);

// Radial dead zone of the sticks: below the inner radius reads 0, beyond the outer reads full.
inline constexpr float kStickDeadZoneMin = 0.125f;
inline constexpr float kStickDeadZoneMax = 0.925f;
Vec2 ApplyStickDeadZone(Vec2 raw);

struct GamepadState {
  int id = 0;
  std::array<bool, static_cast<size_t>(PadButton::Count)> buttons{};
  std::array<float, static_cast<size_t>(PadAxis::Count)> axes{};
};

class InputDevices {
 public:
  // Applies one event; returns true when a control's state may have changed.
  bool Apply(const PlatformEvent& e);
  // Lets go of every key and button (focus loss); pads stay connected.
  void ReleaseAll();
  void Clear();

  bool IsKeyDown(std::string_view keyName) const;
  bool AnyKeyDown() const;
  const std::vector<GamepadState>& Gamepads() const { return pads_; }
  const GamepadState* FindGamepad(int id) const;
  bool MouseButton(int button) const;  // 1 left, 2 middle, 3 right
  Vec2 MousePosition() const { return mousePosition_; }
  bool TouchPressed() const { return touchFinger_.has_value(); }
  Vec2 TouchPosition() const { return touchPosition_; }
  // A finger has touched the screen since start-up (or the last Clear); a focus change keeps it.
  bool TouchSeen() const { return touchSeen_; }

  // Current value of a control (scalars in x). For gamepad controls the pad with the strongest
  // actuation wins, so any connected pad can drive the game.
  Vec2 Read(const ControlRef& ref) const;

 private:
  Vec2 ReadPad(const GamepadState& pad, int control) const;
  GamepadState* Pad(int id);

  std::vector<bool> keys_ = std::vector<bool>(static_cast<size_t>(KeyCount()), false);
  std::vector<GamepadState> pads_;
  std::array<bool, 3> mouseButtons_{};
  Vec2 mousePosition_;
  std::optional<int> touchFinger_;  // the finger that is the primary touch
  Vec2 touchPosition_;
  bool touchSeen_ = false;
};

}  // namespace vw
