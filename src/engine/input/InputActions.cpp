/*
 * Turns a JSON definition into an asset of maps, actions and bindings, and turns device readings
 * into action values, phases and callbacks. FromJson builds and checks the whole tree. An enabled
 * map is registered with InputSystem, and its Update hands the devices to its actions; each picks
 * its strongest binding, updates its pressed state and phase, and fires started, performed or
 * canceled. Actions hold indices into their map's binding list, where the parts of a composite
 * directly follow it, so that order must be kept. Handlers may disable the map in the middle of an
 * update, which is why enabled_ is tested again after callbacks.
 */
#include "engine/input/InputActions.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/input/InputSystem.h"

namespace vw {
namespace {

using Json = nlohmann::json;

// Readings at or above this count as pressed, both for a whole action and for each part of a 2D
// vector composite.
constexpr float kPressPoint = 0.5f;
// Analog controls let go a little below the press point, so a trigger resting at the threshold
// does not chatter.
constexpr float kReleasePoint = 0.375f;

// Built by appending: gcc 12 warns falsely on literal + std::string.
std::string Quote(std::string_view s) {
  std::string q(1, '"');
  q.append(s).push_back('"');
  return q;
}

// Throws "input definition: WHERE: WHAT", without the middle part when where is empty. As it never
// returns, callers can use the value they have just checked on the next line, such as the content
// of an optional.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  std::string message = "input definition: ";
  if (!where.empty()) message.append(where).append(": ");
  message.append(what);
  throw InputDefinitionError(message);
}

// A missing key and a null count the same: an error if required, otherwise an empty string. An
// empty string that is present passes even when required, so FromJson tests map and action names
// for emptiness itself.
std::string GetString(const Json& obj, const char* key, const std::string& where, bool required) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) {
    if (required) Fail(where, std::string("missing \"") + key + "\"");
    return {};
  }
  if (!it->is_string()) Fail(where, std::string("\"") + key + "\" must be a string");
  return it->get<std::string>();
}

bool GetBool(const Json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return false;
  if (!it->is_boolean()) Fail(where, std::string("\"") + key + "\" must be true or false");
  return it->get<bool>();
}

// The result refers into obj or to the caller's empty array, so both must outlive it. FromJson
// keeps one empty array for the whole parse.
const Json& GetArray(const Json& obj, const char* key, const std::string& where, const Json& empty) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return empty;
  if (!it->is_array()) Fail(where, std::string("\"") + key + "\" must be an array");
  return *it;
}

// Takes either one string split at ';' or an array of strings, whose entries are not split. Empty
// pieces are dropped, so ";A;;B" gives the two groups A and B, and a binding with only empty
// pieces ends up with no group at all.
std::vector<std::string> ParseGroups(const Json& obj, const std::string& where) {
  std::vector<std::string> out;
  auto it = obj.find("groups");
  if (it == obj.end() || it->is_null()) return out;
  auto add = [&](std::string_view s) {
    if (!s.empty()) out.emplace_back(s);
  };
  if (it->is_string()) {
    std::string s = it->get<std::string>();
    size_t start = 0;
    // For "A;B", of size 3, the first pass ends at 1 and adds A, the second starts at 2, finds no
    // further ';' and adds B, and start becomes 4, which ends the loop.
    while (start <= s.size()) {
      size_t end = s.find(';', start);
      if (end == std::string::npos) end = s.size();
      add(std::string_view(s).substr(start, end - start));
      start = end + 1;
    }
  } else if (it->is_array()) {
    for (const Json& g : *it) {
      if (!g.is_string()) Fail(where, "\"groups\" entries must be strings");
      add(g.get<std::string>());
    }
  } else {
    Fail(where, "\"groups\" must be a string or an array of strings");
  }
  return out;
}

// Absent, null and empty values pass. Anything else is refused at load, so a definition that
// counts on a processor or interaction does not run with that silently ignored.
void RequireNoModifiers(const Json& obj, const std::string& where) {
  for (const char* key : {"processors", "interactions"}) {
    std::string v = GetString(obj, key, where, false);
    if (!v.empty()) Fail(where, std::string("unsupported ") + key + " " + Quote(v));
  }
}

std::optional<CompositeKind> CompositeFromPath(std::string_view path) {
  if (path == "2DVector") return CompositeKind::Vector2D;
  if (path == "1DAxis") return CompositeKind::Axis1D;
  return std::nullopt;
}

// Names match exactly and only within their own kind: "up" on a 1DAxis gives nothing, which
// FromJson reports as an unknown part.
std::optional<CompositePart> PartFromName(CompositeKind kind, std::string_view name) {
  if (kind == CompositeKind::Vector2D) {
    if (name == "up") return CompositePart::Up;
    if (name == "down") return CompositePart::Down;
    if (name == "left") return CompositePart::Left;
    if (name == "right") return CompositePart::Right;
  } else if (kind == CompositeKind::Axis1D) {
    if (name == "negative") return CompositePart::Negative;
    if (name == "positive") return CompositePart::Positive;
  }
  return std::nullopt;
}

// The empty entry admits actions that state no type; FromJson then works out their shape from
// their bindings.
constexpr std::string_view kControlTypes[] = {"",       "Button",  "Digital", "Key", "Axis",
                                              "Analog", "Vector2", "Stick",   "Dpad"};

bool IsVectorControlType(std::string_view t) {
  return t == "Vector2" || t == "Stick" || t == "Dpad";
}

bool DevicePathKnown(std::string_view p) {
  return p == "<Keyboard>" || p == "<Gamepad>" || p == "<Mouse>" || p == "<Touchscreen>";
}

}  // namespace

std::string_view InputActionPhaseName(InputActionPhase phase) {
  switch (phase) {
    case InputActionPhase::Disabled:
      return "Disabled";
    case InputActionPhase::Waiting:
      return "Waiting";
    case InputActionPhase::Started:
      return "Started";
    case InputActionPhase::Performed:
      return "Performed";
    case InputActionPhase::Canceled:
      return "Canceled";
  }
  return "Waiting";
}

// --- InputActionEvent ---

int InputActionEvent::Add(Handler handler) {
  // Ids count up and are not reused after Remove, so an old id cannot take out a handler added
  // later.
  int id = nextId_++;
  // Held by shared pointer so that the snapshot in Invoke keeps a handler alive even when it
  // removes itself while it runs.
  handlers_.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
  return id;
}

bool InputActionEvent::Remove(int id) {
  auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const auto& h) { return h.first == id; });
  if (it == handlers_.end()) return false;
  handlers_.erase(it);
  return true;
}

void InputActionEvent::Invoke(const InputActionContext& ctx) const {
  // Subscribers may add or remove others while we notify; run on a snapshot and skip the removed.
  auto snapshot = handlers_;
  for (const auto& entry : snapshot) {
    // Tested again before each call, because the handler that ran just before may have removed
    // this one. Handlers added during the loop are not in the snapshot and first run at the next
    // Invoke.
    bool present = std::any_of(handlers_.begin(), handlers_.end(),
                               [&](const auto& h) { return h.first == entry.first; });
    if (present && *entry.second) (*entry.second)(ctx);
  }
}

// --- InputBinding ---

bool InputBinding::MatchesGroup(const std::optional<std::string>& group) const {
  // Without a mask every binding counts, and a binding without groups counts under any mask.
  if (!group || groups.empty()) return true;
  return std::find(groups.begin(), groups.end(), *group) != groups.end();
}

// --- InputAction ---

std::vector<const InputBinding*> InputAction::Bindings() const {
  std::vector<const InputBinding*> out;
  const auto& all = map_->bindings_;
  for (int i : bindingIndices_) {
    // The pointers lead into the map's own vector, so they hold only as long as the map lives and
    // its list does not change. Composite parts have no index of their own in bindingIndices_ and
    // are added right after their composite.
    out.push_back(&all[static_cast<size_t>(i)]);
    if (all[static_cast<size_t>(i)].isComposite)
      for (size_t j = static_cast<size_t>(i) + 1; j < all.size() && all[j].isPartOfComposite; ++j)
        out.push_back(&all[j]);
  }
  return out;
}

bool InputAction::Enabled() const {
  return map_->enabled_;
}

InputActionPhase InputAction::Phase() const {
  // ResetState leaves phase_ at Waiting, so Disabled is taken from the map and not from phase_.
  return Enabled() ? phase_ : InputActionPhase::Disabled;
}

Vec2 InputAction::ReadVector() const {
  if (!Enabled()) return {};
  return isVector_ ? value_ : Vec2{value_.x, 0};
}

float InputAction::ReadFloat() const {
  if (!Enabled()) return 0;
  // A vector action reads as its length and so loses its direction, while a scalar one keeps its
  // sign: a 1D axis held to its negative side can give -1.
  return isVector_ ? value_.Magnitude() : value_.x;
}

bool InputAction::IsPressed() const {
  return Enabled() && pressed_;
}

bool InputAction::WasPressedThisFrame() const {
  // A stamp of 0 means no press since the last reset. Without that test, an untouched action would
  // count as pressed whenever the system's frame is 0.
  return Enabled() && pressedFrame_ != 0 && pressedFrame_ == InputSystem::Instance().Frame();
}
bool InputAction::WasReleasedThisFrame() const {
  return Enabled() && releasedFrame_ != 0 && releasedFrame_ == InputSystem::Instance().Frame();
}
bool InputAction::WasPerformedThisFrame() const {
  return Enabled() && performedFrame_ != 0 && performedFrame_ == InputSystem::Instance().Frame();
}

// Phase and value are put in the context before any handler runs. If the first handler disables
// the map and so resets this action, the ones after it still get the value the event was fired
// with.
void InputAction::Fire(const InputActionEvent& event, InputActionPhase phase) {
  InputActionContext ctx;
  ctx.action = this;
  ctx.phase = phase;
  ctx.value = value_;
  ctx.isVector = isVector_;
  ctx.control = activeControl_;
  event.Invoke(ctx);
}

// With fromInput false this is a sync with controls that are already held: value, phase and
// callbacks work as usual, but the frame stamps behind WasPressedThisFrame and its siblings stay
// as they were.
void InputAction::Update(const InputDevices& devices, bool fromInput, uint64_t frame) {
  const std::vector<InputBinding>& all = map_->bindings_;
  const std::optional<std::string>& mask = map_->asset_->bindingMask_;

  Vec2 best;
  float bestMagnitude = 0;
  const InputBinding* bestBinding = nullptr;
  for (int index : bindingIndices_) {
    const InputBinding& b = all[static_cast<size_t>(index)];
    if (!b.MatchesGroup(mask)) continue;
    Vec2 v;
    bool vector = false;
    if (b.isComposite) {
      std::array<float, 7> parts{};
      for (size_t j = static_cast<size_t>(index) + 1; j < all.size() && all[j].isPartOfComposite; ++j) {
        const InputBinding& p = all[j];
        // Parts are masked one by one, so a composite that passes the mask can still have parts
        // that stay at 0.
        if (!p.MatchesGroup(mask)) continue;
        Vec2 raw = devices.Read(p.control);
        float m = Mathf::Min(
            1.0f, p.control.kind == ControlValueKind::Vector2 ? raw.Magnitude() : std::fabs(raw.x));
        // A 2D vector composite reads its parts as pressed or not; a 1D axis keeps analog depth.
        if (b.composite == CompositeKind::Vector2D) m = m >= kPressPoint ? 1.0f : 0.0f;
        float& slot = parts[static_cast<size_t>(p.part)];
        // Several bindings may feed the same part, such as two keys for "up". The strongest one
        // counts; they do not add up.
        slot = Mathf::Max(slot, m);
      }
      auto part = [&](CompositePart cp) { return parts[static_cast<size_t>(cp)]; };
      if (b.composite == CompositeKind::Vector2D) {
        // Opposite parts cancel out. Normalizing keeps a diagonal no longer than a straight push:
        // right and up together give (1, 1), which becomes about (0.71, 0.71).
        v = Vec2{part(CompositePart::Right) - part(CompositePart::Left),
                 part(CompositePart::Up) - part(CompositePart::Down)}
                .Normalized();
        vector = true;
      } else {
        float neg = part(CompositePart::Negative);
        float pos = part(CompositePart::Positive);
        // Both sides held give 0 even at different depths: 0.9 against 0.2 is 0, not 0.7.
        v = {neg > 0 && pos > 0 ? 0.0f : pos - neg, 0};
      }
    } else {
      v = devices.Read(b.control);
      vector = b.control.kind == ControlValueKind::Vector2;
    }
    // Fits the reading to the shape of the action, so that bindings of both kinds can be compared.
    // A scalar lands on x; a vector on a scalar action becomes its length, so (-0.6, 0.8) reads as
    // 1.
    if (isVector_ && !vector) v = {v.x, 0};
    if (!isVector_ && vector) v = {v.Magnitude(), 0};
    float m = isVector_ ? v.Magnitude() : std::fabs(v.x);
    // Strictly greater, so on a tie the binding listed first wins. A binding at rest is not
    // picked, which leaves bestBinding null when nothing is actuated.
    if (m > bestMagnitude) {
      best = v;
      bestMagnitude = m;
      bestBinding = &b;
    }
  }

  bool wasPressed = pressed_;
  // Between the two thresholds the earlier state holds. Readings of 0.4, 0.5, 0.4 and 0.3 give not
  // pressed, pressed, still pressed and released.
  if (!pressed_ && bestMagnitude >= kPressPoint) pressed_ = true;
  if (pressed_ && bestMagnitude < kReleasePoint) pressed_ = false;
  if (fromInput && !wasPressed && pressed_) pressedFrame_ = frame;
  if (fromInput && wasPressed && !pressed_) releasedFrame_ = frame;

  // The new value and control are stored before any callback, so handlers that read the action see
  // this update. The old value is kept to detect a change below.
  Vec2 old = value_;
  value_ = best;
  magnitude_ = bestMagnitude;
  activeControl_ = bestBinding ? bestBinding->path : std::string();
  bool actuated = bestMagnitude > 0;

  auto perform = [&] {
    phase_ = InputActionPhase::Performed;
    if (fromInput) performedFrame_ = frame;
    Fire(performed, InputActionPhase::Performed);
  };
  auto cancel = [&] {
    phase_ = InputActionPhase::Canceled;
    Fire(canceled, InputActionPhase::Canceled);
    // Handlers see the phase as Canceled, and it falls back to Waiting only afterwards. If a
    // handler disabled the map or moved the phase on, it is left alone.
    if (map_->enabled_ && phase_ == InputActionPhase::Canceled) phase_ = InputActionPhase::Waiting;
  };

  switch (type_) {
    // A Value action ignores the press point. Readings of 0.3, 0.6, 0.6 and 0 give started and
    // performed, then performed, then nothing, then canceled.
    case InputActionType::Value:
      if (phase_ == InputActionPhase::Waiting) {
        if (!actuated) return;
        phase_ = InputActionPhase::Started;
        Fire(started, InputActionPhase::Started);
        // If a started handler disabled the map, Disable has already reset this action; going on
        // would set it to Performed on a disabled map.
        if (!map_->enabled_) return;
        perform();
      } else if (!actuated) {
        cancel();
      } else if (value_ != old) {
        perform();
      }
      return;
    // A Button starts at any actuation but performs only when it crosses the press point. A
    // trigger read at 0.2, 0.6, 0.3, 0.6 and 0 gives started, performed, nothing, performed again
    // and canceled. A key going straight from 0 to 1 fires started and performed in one update.
    case InputActionType::Button:
      if (phase_ == InputActionPhase::Waiting && actuated) {
        phase_ = InputActionPhase::Started;
        Fire(started, InputActionPhase::Started);
        if (!map_->enabled_) return;
      }
      if (phase_ == InputActionPhase::Started && pressed_ && !wasPressed) {
        perform();
        if (!map_->enabled_) return;
      }
      // Let go past the release point but not to rest: the phase goes back to Started without an
      // event, so that the next full press can perform again.
      if (phase_ == InputActionPhase::Performed && !pressed_ && actuated) phase_ = InputActionPhase::Started;
      if (phase_ != InputActionPhase::Waiting && !actuated) cancel();
      return;
    // Updates of a PassThrough action fire performed alone, for each change of value. The return
    // to zero is reported that way too, and then the phase rests at Waiting.
    case InputActionType::PassThrough:
      if (value_ != old || (actuated && phase_ == InputActionPhase::Waiting)) {
        perform();
        if (map_->enabled_ && !actuated) phase_ = InputActionPhase::Waiting;
      }
      return;
  }
}

// Fires nothing. Clearing the stamps matters when a map is disabled and enabled again within one
// frame: a press from before would otherwise still show.
void InputAction::ResetState() {
  phase_ = InputActionPhase::Waiting;
  value_ = {};
  magnitude_ = 0;
  pressed_ = false;
  activeControl_.clear();
  pressedFrame_ = releasedFrame_ = performedFrame_ = 0;
}

// Whether the action was held must be noted before ResetState, which sets the phase to Waiting.
// The reset comes before the event, so canceled handlers get a zero value and no control.
void InputAction::CancelForDisable() {
  bool held = phase_ != InputActionPhase::Waiting;
  ResetState();
  if (!held) return;
  phase_ = InputActionPhase::Canceled;
  Fire(canceled, InputActionPhase::Canceled);
  if (phase_ == InputActionPhase::Canceled) phase_ = InputActionPhase::Waiting;
}

// --- InputActionMap ---

InputActionMap::~InputActionMap() {
  // Enable gave InputSystem a raw pointer to this map, which must not stay registered after the
  // map is gone. No canceled events fire on this path.
  if (enabled_) InputSystem::Instance().Unregister(this);
}

std::vector<InputAction*> InputActionMap::Actions() const {
  std::vector<InputAction*> out;
  for (const auto& a : actions_) out.push_back(a.get());
  return out;
}

InputAction* InputActionMap::FindAction(std::string_view nameOrId) const {
  // The first match in definition order wins. An action without an id is not compared by id, so an
  // empty search string does not match it that way.
  for (const auto& a : actions_)
    if (a->name_ == nameOrId || (!a->id_.empty() && a->id_ == nameOrId)) return a.get();
  return nullptr;
}

InputAction& InputActionMap::operator[](std::string_view nameOrId) const {
  InputAction* a = FindAction(nameOrId);
  if (!a)
    throw std::out_of_range(std::string("input: no action ") + Quote(nameOrId) + " in map " + Quote(name_));
  return *a;
}

void InputActionMap::Enable() {
  if (enabled_) return;
  enabled_ = true;
  // No control is read here. The next Update first does a sync, which picks up what is already
  // held.
  needsSync_ = true;
  InputSystem::Instance().Register(this);
}

void InputActionMap::Disable() {
  if (!enabled_) return;
  // Cleared before the canceled events, so their handlers already find the map disabled, and an
  // Update of this map that is under way stops before its next action.
  enabled_ = false;
  needsSync_ = false;
  InputSystem::Instance().Unregister(this);
  for (const auto& a : actions_) a->CancelForDisable();
}

// Unlike Disable, this neither fires canceled nor unregisters the map, so the registration is left
// to the caller.
void InputActionMap::DisableSilently() {
  enabled_ = false;
  needsSync_ = false;
  for (const auto& a : actions_) a->ResetState();
}

void InputActionMap::Update(const InputDevices& devices, bool fromInput, uint64_t frame) {
  if (needsSync_) {
    // Controls already held when the map was enabled show up, but not as a press of this frame.
    needsSync_ = false;
    for (const auto& a : actions_) {
      // A handler of the previous action may have disabled the map; Disable has then reset the
      // remaining actions as well.
      if (!enabled_) return;
      a->Update(devices, false, frame);
    }
  }
  // After a sync, an input update runs over the actions a second time. A button held since before
  // has pressed_ set by the sync, so this second pass sees no new press and stamps no frame.
  if (!fromInput) return;
  for (const auto& a : actions_) {
    if (!enabled_) return;
    a->Update(devices, true, frame);
  }
}

// --- InputActionAsset ---

InputActionAsset::~InputActionAsset() = default;

std::vector<InputActionMap*> InputActionAsset::Maps() const {
  std::vector<InputActionMap*> out;
  for (const auto& m : maps_) out.push_back(m.get());
  return out;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
  for (const auto& m : maps_)
    if (m->name_ == nameOrId || (!m->id_.empty() && m->id_ == nameOrId)) return m.get();
  if (throwIfNotFound)
    throw std::out_of_range(std::string("input: no action map ") + Quote(nameOrId) + " in " + Quote(name_));
  return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrPath, bool throwIfNotFound) const {
  // "Map/Action" is split at the first slash, and what follows it, further slashes included, is
  // the action's name or id. Without a slash the maps are searched in order and the first match
  // wins, so an action name used in two maps needs the path form to reach the second.
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    if (InputActionMap* m = FindActionMap(nameOrPath.substr(0, slash)))
      if (InputAction* a = m->FindAction(nameOrPath.substr(slash + 1))) return a;
  } else {
    for (const auto& m : maps_)
      if (InputAction* a = m->FindAction(nameOrPath)) return a;
  }
  if (throwIfNotFound)
    throw std::out_of_range(std::string("input: no action ") + Quote(nameOrPath) + " in " + Quote(name_));
  return nullptr;
}

std::vector<InputAction*> InputActionAsset::Actions() const {
  std::vector<InputAction*> out;
  for (const auto& m : maps_)
    for (const auto& a : m->actions_) out.push_back(a.get());
  return out;
}

bool InputActionAsset::Contains(const InputAction& action) const {
  // Compares the owning asset by address, so an equally named action of another asset loaded from
  // the same text does not count.
  return &action.map_->Asset() == this;
}

int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
  for (size_t i = 0; i < schemes_.size(); ++i)
    if (schemes_[i].name == name) return static_cast<int>(i);
  return -1;
}

void InputActionAsset::SetBindingMask(std::optional<std::string> group) {
  bindingMask_ = std::move(group);
  // Re-read at the next update; a mask change is not a press.
  for (const auto& m : maps_)
    if (m->enabled_) m->needsSync_ = true;
}

void InputActionAsset::Enable() {
  for (const auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
  for (const auto& m : maps_) m->Disable();
}

// Stops at the first problem by throwing InputDefinitionError. The half-built tree is owned by
// unique pointers and freed on the way out, so a caller gets a complete asset or none. The maps in
// it start without being enabled here.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text) {
  Json root;
  std::string error;
  if (!ParseJsonText(text, root, error)) Fail("", error);
  if (!root.is_object()) Fail("", "the definition must be a JSON object");

  std::unique_ptr<InputActionAsset> asset(new InputActionAsset());
  asset->name_ = GetString(root, "name", "", false);
  const Json empty = Json::array();

  auto mapsIt = root.find("maps");
  if (mapsIt == root.end() || !mapsIt->is_array()) Fail("", "\"maps\" must be an array");
  for (const Json& jm : *mapsIt) {
    if (!jm.is_object()) Fail("", "a map must be an object");
    std::string mapName = GetString(jm, "name", "map", true);
    std::string mapWhere = std::string("map ") + Quote(mapName);
    if (mapName.empty()) Fail("map", "empty name");
    // The lookup compares ids too, so a map named like the id of an earlier map is also refused.
    if (asset->FindActionMap(mapName)) Fail(mapWhere, "defined twice");

    std::unique_ptr<InputActionMap> map(new InputActionMap());
    map->name_ = mapName;
    map->id_ = GetString(jm, "id", mapWhere, false);
    // Maps and actions are heap objects that keep their address when their unique pointers move,
    // so these raw back pointers stay valid as the lists grow.
    map->asset_ = asset.get();

    for (const Json& ja : GetArray(jm, "actions", mapWhere, empty)) {
      if (!ja.is_object()) Fail(mapWhere, "an action must be an object");
      std::string actionName = GetString(ja, "name", mapWhere + ", action", true);
      std::string where = mapWhere + ", action " + Quote(actionName);
      if (actionName.empty()) Fail(mapWhere + ", action", "empty name");
      if (map->FindAction(actionName)) Fail(where, "defined twice");
      std::unique_ptr<InputAction> action(new InputAction());
      action->name_ = actionName;
      action->id_ = GetString(ja, "id", where, false);
      action->map_ = map.get();
      std::string type = GetString(ja, "type", where, true);
      if (type == "Button") {
        action->type_ = InputActionType::Button;
      } else if (type == "Value") {
        action->type_ = InputActionType::Value;
      } else if (type == "PassThrough") {
        action->type_ = InputActionType::PassThrough;
      } else {
        Fail(where, std::string("unknown action type ") + Quote(type));
      }
      action->expectedControlType_ = GetString(ja, "expectedControlType", where, false);
      if (std::find(std::begin(kControlTypes), std::end(kControlTypes), action->expectedControlType_) ==
          std::end(kControlTypes))
        Fail(where, std::string("unknown expected control type ") + Quote(action->expectedControlType_));
      RequireNoModifiers(ja, where);
      map->actions_.push_back(std::move(action));
    }

    // Index of the composite that parts may still join, or -1 when there is none. Another
    // composite replaces it and a plain binding closes it, which keeps each part in the unbroken
    // run behind its composite that Update and Bindings walk.
    int openComposite = -1;
    const Json& jbindings = GetArray(jm, "bindings", mapWhere, empty);
    for (size_t i = 0; i < jbindings.size(); ++i) {
      const Json& jb = jbindings[i];
      std::string where = mapWhere + ", binding " + std::to_string(i + 1);
      if (!jb.is_object()) Fail(where, "a binding must be an object");
      InputBinding b;
      b.name = GetString(jb, "name", where, false);
      // Later messages carry the name as well, as in: map "Play", binding 3 ("up").
      if (!b.name.empty()) where += std::string(" (") + Quote(b.name) + ")";
      b.id = GetString(jb, "id", where, false);
      b.path = GetString(jb, "path", where, true);
      b.action = GetString(jb, "action", where, false);
      b.groups = ParseGroups(jb, where);
      b.processors = GetString(jb, "processors", where, false);
      b.interactions = GetString(jb, "interactions", where, false);
      b.isComposite = GetBool(jb, "isComposite", where);
      b.isPartOfComposite = GetBool(jb, "isPartOfComposite", where);
      RequireNoModifiers(jb, where);
      if (b.isComposite && b.isPartOfComposite) Fail(where, "cannot be a composite and a part at once");

      InputAction* action = b.action.empty() ? nullptr : map->FindAction(b.action);
      if (!b.action.empty() && !action) Fail(where, std::string("unknown action ") + Quote(b.action));

      if (b.isPartOfComposite) {
        if (openComposite < 0)
          Fail(where, std::string("composite part ") + Quote(b.path) + " does not follow a composite");
        const InputBinding& composite = map->bindings_[static_cast<size_t>(openComposite)];
        b.composite = composite.composite;
        b.compositeIndex = openComposite;
        auto part = PartFromName(composite.composite, b.name);
        if (!part)
          Fail(where, std::string("unknown part ") + Quote(b.name) + " of composite " +
                          Quote(composite.path) + " (path " + Quote(b.path) + ")");
        b.part = *part;
        auto control = ParseControlPath(b.path);
        if (!control) Fail(where, std::string("unknown control path ") + Quote(b.path));
        b.control = *control;
        // A part may leave its action out or repeat the one of its composite. The actions are
        // compared and not the strings, so one may use the name and the other the id.
        if (action && action != map->FindAction(composite.action))
          Fail(where, std::string("part ") + Quote(b.path) + " names another action than its composite");
        b.action = composite.action;
        // Parts are not added to the action's indices. Update reaches them through their
        // composite; listing them would also read each one as a binding of its own.
        map->bindings_.push_back(std::move(b));
        continue;
      }

      if (!action) Fail(where, "missing \"action\"");
      // Indices are stored instead of pointers, because the vector may move its bindings as it
      // grows.
      int index = static_cast<int>(map->bindings_.size());
      if (b.isComposite) {
        auto kind = CompositeFromPath(b.path);
        if (!kind) Fail(where, std::string("unknown composite ") + Quote(b.path));
        b.composite = *kind;
        openComposite = index;
      } else {
        auto control = ParseControlPath(b.path);
        if (!control) Fail(where, std::string("unknown control path ") + Quote(b.path));
        b.control = *control;
        openComposite = -1;
      }
      action->bindingIndices_.push_back(index);
      map->bindings_.push_back(std::move(b));
    }

    for (const auto& a : map->actions_) {
      // A stated type decides the shape, whatever the bindings are: a "Button" bound to a stick
      // reads the stick's length. Otherwise a single 2D source is enough to make the action a
      // vector.
      if (!a->expectedControlType_.empty()) {
        a->isVector_ = IsVectorControlType(a->expectedControlType_);
        continue;
      }
      for (int i : a->bindingIndices_) {
        const InputBinding& b = map->bindings_[static_cast<size_t>(i)];
        if (b.composite == CompositeKind::Vector2D ||
            (!b.isComposite && b.control.kind == ControlValueKind::Vector2))
          a->isVector_ = true;
      }
    }
    asset->maps_.push_back(std::move(map));
  }

  for (const Json& js : GetArray(root, "controlSchemes", "", empty)) {
    if (!js.is_object()) Fail("", "a control scheme must be an object");
    InputControlScheme scheme;
    scheme.name = GetString(js, "name", "control scheme", true);
    std::string where = std::string("control scheme ") + Quote(scheme.name);
    if (asset->FindControlSchemeIndex(scheme.name) >= 0) Fail(where, "defined twice");
    scheme.bindingGroup = GetString(js, "bindingGroup", where, false);
    // A scheme without a group uses its own name as the group.
    if (scheme.bindingGroup.empty()) scheme.bindingGroup = scheme.name;
    for (const Json& jd : GetArray(js, "devices", where, empty)) {
      if (!jd.is_object()) Fail(where, "a device entry must be an object");
      InputControlScheme::Device d;
      d.devicePath = GetString(jd, "devicePath", where, true);
      if (!DevicePathKnown(d.devicePath))
        Fail(where, std::string("unknown device path ") + Quote(d.devicePath));
      d.isOptional = GetBool(jd, "isOptional", where);
      scheme.devices.push_back(std::move(d));
    }
    asset->schemes_.push_back(std::move(scheme));
  }
  return asset;
}

}  // namespace vw
