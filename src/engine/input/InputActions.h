#pragma once
// Input actions: an asset built from a JSON definition holds action maps; a map holds actions and
// their bindings (plain control paths or composites made of parts). Actions run through the phases
// Waiting -> Started -> Performed -> (Canceled) -> Waiting and notify subscribers on each step.
// Maps are enabled one by one; only enabled maps are updated by the InputSystem.
//
// Definition form:
//   { "name": "...",
//     "maps": [ { "name": "Player", "id": "...",
//                 "actions":  [ { "name": "Jump", "type": "Button|Value|PassThrough", "id": "...",
//                                 "expectedControlType": "Button|Digital|Axis|Analog|Vector2|...",
//                                 "processors": "", "interactions": "" } ],
//                 "bindings": [ { "name": "...", "id": "...", "path": "<Keyboard>/space" or "2DVector",
//                                 "groups": "A;B", "action": "Jump", "isComposite": false,
//                                 "isPartOfComposite": false, "processors": "", "interactions": "" } ] } ],
//     "controlSchemes": [ { "name": "...", "bindingGroup": "...",
//                           "devices": [ { "devicePath": "<Keyboard>", "isOptional": false } ] } ] }
// Composite parts directly follow their composite.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputDevices.h"

namespace vw {

class InputAction;
class InputActionMap;
class InputActionAsset;

// A definition that cannot be built. The message names the offending path or name.
class InputDefinitionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class InputActionType { Button, Value, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

std::string_view InputActionPhaseName(InputActionPhase phase);

// What a subscriber receives: the action, the phase being announced and the value at that moment.
struct InputActionContext {
  InputAction* action = nullptr;
  InputActionPhase phase = InputActionPhase::Waiting;
  Vec2 value;  // scalar actions carry their value in x
  bool isVector = false;
  std::string control;  // path of the driving binding; empty when canceled by disabling

  bool started() const { return phase == InputActionPhase::Started; }
  bool performed() const { return phase == InputActionPhase::Performed; }
  bool canceled() const { return phase == InputActionPhase::Canceled; }

  template <typename T>
  T ReadValue() const;
};

// A list of subscribers. Add returns an id for Remove; removing during a notification is safe.
class InputActionEvent {
 public:
  using Handler = std::function<void(const InputActionContext&)>;
  int Add(Handler handler);
  bool Remove(int id);
  void Clear() { handlers_.clear(); }
  size_t Count() const { return handlers_.size(); }
  void Invoke(const InputActionContext& ctx) const;

 private:
  std::vector<std::pair<int, std::shared_ptr<Handler>>> handlers_;
  int nextId_ = 1;
};

enum class CompositeKind { None, Vector2D, Axis1D };
enum class CompositePart { None, Up, Down, Left, Right, Negative, Positive };

struct InputBinding {
  std::string name;
  std::string id;
  std::string path;
  std::string action;
  std::vector<std::string> groups;
  std::string processors;
  std::string interactions;
  bool isComposite = false;
  bool isPartOfComposite = false;

  // Resolved while building.
  CompositeKind composite = CompositeKind::None;  // of a composite, or of the composite a part belongs to
  CompositePart part = CompositePart::None;
  ControlRef control;       // plain bindings and parts
  int compositeIndex = -1;  // parts: index of their composite in the map's bindings

  // True when the binding takes part under the given binding group (a binding without groups
  // always takes part).
  bool MatchesGroup(const std::optional<std::string>& group) const;
};

struct InputControlScheme {
  struct Device {
    std::string devicePath;
    bool isOptional = false;
  };
  std::string name;
  std::string bindingGroup;
  std::vector<Device> devices;
};

class InputAction {
 public:
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Id() const { return id_; }
  InputActionType Type() const { return type_; }
  const std::string& ExpectedControlType() const { return expectedControlType_; }
  bool IsVector() const { return isVector_; }
  InputActionMap& Map() const { return *map_; }
  std::vector<const InputBinding*> Bindings() const;

  bool Enabled() const;
  InputActionPhase Phase() const;

  // Value now; neutral while the map is disabled. float of a vector action is its length,
  // Vec2 of a scalar action is (value, 0), bool is IsPressed().
  template <typename T>
  T ReadValue() const {
    if constexpr (std::is_same_v<T, Vec2>) {
      return ReadVector();
    } else if constexpr (std::is_same_v<T, float>) {
      return ReadFloat();
    } else if constexpr (std::is_same_v<T, bool>) {
      return IsPressed();
    } else {
      static_assert(!sizeof(T*), "ReadValue supports float, Vec2 and bool");
    }
  }
  // Actuated past the press point (0.5).
  bool IsPressed() const;
  // True in the frame in which input pushed the action past the press point / let it go.
  bool WasPressedThisFrame() const;
  bool WasReleasedThisFrame() const;
  // True in a frame in which input performed the action (a tap inside one frame counts).
  bool WasPerformedThisFrame() const;
  // Path of the binding that drives the value (a composite's path for composites).
  const std::string& ActiveControl() const { return activeControl_; }

  InputActionEvent started;
  InputActionEvent performed;
  InputActionEvent canceled;

 private:
  friend class InputActionMap;
  friend class InputActionAsset;
  InputAction() = default;

  Vec2 ReadVector() const;
  float ReadFloat() const;
  // Re-reads the bindings; fromInput marks presses and performs as belonging to this frame.
  void Update(const InputDevices& devices, bool fromInput, uint64_t frame);
  void CancelForDisable();
  void ResetState();
  void Fire(const InputActionEvent& event, InputActionPhase phase);

  std::string name_;
  std::string id_;
  InputActionType type_ = InputActionType::Value;
  std::string expectedControlType_;
  bool isVector_ = false;
  InputActionMap* map_ = nullptr;
  std::vector<int> bindingIndices_;  // plain bindings and composites, in definition order

  InputActionPhase phase_ = InputActionPhase::Waiting;
  Vec2 value_;
  float magnitude_ = 0;
  bool pressed_ = false;
  std::string activeControl_;
  uint64_t pressedFrame_ = 0;
  uint64_t releasedFrame_ = 0;
  uint64_t performedFrame_ = 0;
};

template <typename T>
T InputActionContext::ReadValue() const {
  if constexpr (std::is_same_v<T, Vec2>) {
    return isVector ? value : Vec2{value.x, 0};
  } else if constexpr (std::is_same_v<T, float>) {
    return isVector ? value.Magnitude() : value.x;
  } else if constexpr (std::is_same_v<T, bool>) {
    return (isVector ? value.Magnitude() : std::fabs(value.x)) >= 0.5f;
  } else {
    static_assert(!sizeof(T*), "ReadValue supports float, Vec2 and bool");
  }
}

class InputActionMap {
 public:
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;
  ~InputActionMap();

  const std::string& Name() const { return name_; }
  const std::string& Id() const { return id_; }
  InputActionAsset& Asset() const { return *asset_; }
  std::vector<InputAction*> Actions() const;
  const std::vector<InputBinding>& Bindings() const { return bindings_; }
  // By name or id; nullptr when missing.
  InputAction* FindAction(std::string_view nameOrId) const;
  // By name or id; throws std::out_of_range naming it when missing.
  InputAction& operator[](std::string_view nameOrId) const;

  // Enabling picks up controls already held at the next update, without counting them as a press
  // of that frame. Disabling cancels held actions at once and makes every action read neutral.
  void Enable();
  void Disable();
  bool Enabled() const { return enabled_; }

 private:
  friend class InputActionAsset;
  friend class InputAction;
  friend class InputSystem;
  InputActionMap() = default;
  void Update(const InputDevices& devices, bool fromInput, uint64_t frame);
  void DisableSilently();

  std::string name_;
  std::string id_;
  InputActionAsset* asset_ = nullptr;
  std::vector<std::unique_ptr<InputAction>> actions_;
  std::vector<InputBinding> bindings_;
  bool enabled_ = false;
  bool needsSync_ = false;
};

class InputActionAsset {
 public:
  // Builds the asset; throws InputDefinitionError on malformed JSON, unknown control paths,
  // composites or composite parts, unknown actions and other structural faults.
  static std::unique_ptr<InputActionAsset> FromJson(std::string_view json);

  InputActionAsset(const InputActionAsset&) = delete;
  InputActionAsset& operator=(const InputActionAsset&) = delete;
  ~InputActionAsset();

  const std::string& Name() const { return name_; }
  std::vector<InputActionMap*> Maps() const;
  InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
  // "Action", "Map/Action" or an action id; the first match in map order.
  InputAction* FindAction(std::string_view nameOrPath, bool throwIfNotFound = false) const;
  std::vector<InputAction*> Actions() const;
  bool Contains(const InputAction& action) const;

  const std::vector<InputControlScheme>& ControlSchemes() const { return schemes_; }
  int FindControlSchemeIndex(std::string_view name) const;  // -1 when missing

  // Restricts bindings to one binding group (bindings without groups always apply).
  const std::optional<std::string>& BindingMask() const { return bindingMask_; }
  void SetBindingMask(std::optional<std::string> group);

  void Enable();
  void Disable();

 private:
  friend class InputAction;
  InputActionAsset() = default;

  std::string name_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<InputControlScheme> schemes_;
  std::optional<std::string> bindingMask_;
};

}  // namespace vw
