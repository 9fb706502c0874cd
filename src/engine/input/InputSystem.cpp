#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/input/InputActions.h"

namespace vw {

InputSystem& InputSystem::Instance() {
  static InputSystem system;
  return system;
}

void InputSystem::Register(InputActionMap* map) {
  if (std::find(enabledMaps_.begin(), enabledMaps_.end(), map) == enabledMaps_.end())
    enabledMaps_.push_back(map);
}

void InputSystem::Unregister(InputActionMap* map) {
  enabledMaps_.erase(std::remove(enabledMaps_.begin(), enabledMaps_.end(), map), enabledMaps_.end());
}

void InputSystem::UpdateMaps(bool fromInput) {
  // Callbacks may enable or disable maps; work on a snapshot and skip the ones that went away.
  snapshot_.assign(enabledMaps_.begin(), enabledMaps_.end());
  for (InputActionMap* map : snapshot_) {
    if (std::find(enabledMaps_.begin(), enabledMaps_.end(), map) == enabledMaps_.end()) continue;
    map->Update(devices_, fromInput, frame_);
  }
}

void InputSystem::BeginFrame(const std::vector<PlatformEvent>& events) {
  ++frame_;
  UpdateMaps(false);
  for (const PlatformEvent& e : events)
    if (devices_.Apply(e)) UpdateMaps(true);
  // Maps enabled by a callback during this frame catch up now.
  UpdateMaps(false);
}

void InputSystem::Reset() {
  for (InputActionMap* map : enabledMaps_) map->DisableSilently();
  enabledMaps_.clear();
  devices_.Clear();
}

}  // namespace vw
