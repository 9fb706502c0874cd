#pragma once
// The one input system of the process. Each frame the platform's events are applied to the device
// state in order, and every enabled action map is updated after each event, so a press and release
// inside one frame still start, perform and cancel the action once.
#include <cstdint>
#include <vector>

#include "engine/core/PlatformEvent.h"
#include "engine/input/InputDevices.h"

namespace vw {

class InputActionMap;

class InputSystem {
 public:
  static InputSystem& Instance();

  // Applies the frame's events and updates the actions; callbacks fire from here.
  void BeginFrame(const std::vector<PlatformEvent>& events);
  // Forgets all device state and disables every map without callbacks (tests).
  void Reset();

  const InputDevices& Devices() const { return devices_; }
  // Whether the machine has a touch screen (the window layer asks the platform; headless: no).
  bool TouchScreenPresent() const { return touchScreen_; }
  void SetTouchScreenPresent(bool present) { touchScreen_ = present; }
  // Counts BeginFrame calls; never goes back, even across Reset.
  uint64_t Frame() const { return frame_; }

 private:
  friend class InputActionMap;
  InputSystem() = default;
  void Register(InputActionMap* map);
  void Unregister(InputActionMap* map);
  void UpdateMaps(bool fromInput);

  InputDevices devices_;
  std::vector<InputActionMap*> enabledMaps_;
  std::vector<InputActionMap*> snapshot_;  // reused by UpdateMaps, which never nests
  uint64_t frame_ = 0;
  bool touchScreen_ = false;
};

}  // namespace vw
