/*
 * Builds one platform event per call and hands lists of them to the shared InputSystem as a frame.
 * Fields a builder does not set keep the defaults of PlatformEvent.
 */
#pragma once
// Short builders for the platform events the input tests feed.
#include <string>
#include <vector>

#include "engine/core/PlatformEvent.h"
#include "engine/input/InputSystem.h"

namespace vw::test {

inline PlatformEvent Key(const std::string& name, bool down) {
  PlatformEvent e;
  e.type = down ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
  e.key = name;
  return e;
}
inline PlatformEvent PadPlug(int id, bool added) {
  PlatformEvent e;
  e.type = added ? PlatformEventType::PadAdded : PlatformEventType::PadRemoved;
  e.device = id;
  return e;
}
inline PlatformEvent PadPress(int id, const std::string& control, bool down) {
  PlatformEvent e;
  e.type = down ? PlatformEventType::PadButtonDown : PlatformEventType::PadButtonUp;
  e.device = id;
  e.control = control;
  return e;
}
inline PlatformEvent PadMove(int id, const std::string& control, float value) {
  PlatformEvent e;
  e.type = PlatformEventType::PadAxis;
  e.device = id;
  e.control = control;
  e.value = value;
  return e;
}
// The finger number travels in the device field, which pad events use for the pad id.
inline PlatformEvent Touch(int finger, bool down, float x = 10, float y = 20) {
  PlatformEvent e;
  e.type = down ? PlatformEventType::TouchDown : PlatformEventType::TouchUp;
  e.device = finger;
  e.x = x;
  e.y = y;
  return e;
}
inline PlatformEvent Mouse(PlatformEventType type, int button, float x = 0, float y = 0) {
  PlatformEvent e;
  e.type = type;
  e.button = button;
  e.x = x;
  e.y = y;
  return e;
}
inline PlatformEvent Simple(PlatformEventType type) {
  PlatformEvent e;
  e.type = type;
  return e;
}

// Events are passed on in list order, which tests rely on for taps and plugging. Called without
// arguments, it starts a frame with no input, so per-frame flags lapse while held controls stay
// held.
inline void Frame(std::vector<PlatformEvent> events = {}) {
  InputSystem::Instance().BeginFrame(events);
}

}  // namespace vw::test
