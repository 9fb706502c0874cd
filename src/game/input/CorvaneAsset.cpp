/*
 * Holds the input definition as JSON text, builds an InputActionAsset from it and caches pointers
 * to the maps and actions the game uses, so later access needs no lookup by name. Callers reach
 * them through the small views from Player() and UI(), which carry only a pointer back to the
 * wrapper. A listener given to SetCallbacks hears the started, performed and canceled events of
 * its map's actions until it is replaced or null is set. Control schemes are looked up on first
 * use. Dispose drops the cached pointers together with the asset they point into.
 */
#include "game/input/CorvaneAsset.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace vw;

namespace {
// Identifiers are free-form; the names, types, paths, groups and binding order are what count.
constexpr std::string_view kDefinition = R"json(
{"name":"Corvane Asset",
 "maps":[
  {"name":"Player","id":"9d411e83-fb7e-4a2f-a616-0abb7e3b9a59",
   "actions":[
    {"name":"Movement","type":"Value","id":"566bf9d7-c55a-45f8-91a6-e55e9b9b1325","expectedControlType":"Vector2","processors":"","interactions":""},
    {"name":"Action","type":"Value","id":"5d96cf7f-265b-4da9-8f0c-26ef4243ed52","expectedControlType":"Digital","processors":"","interactions":""},
    {"name":"Jump","type":"Value","id":"5e6a0a2e-dd70-434d-81d7-7cffb7decc0c","expectedControlType":"Digital","processors":"","interactions":""}],
   "bindings":[
    {"name":"WASD","id":"b37523a5-3b4a-4ee2-8463-513755ac0ecd","path":"2DVector","interactions":"","processors":"","groups":"","action":"Movement","isComposite":true,"isPartOfComposite":false},
    {"name":"up","id":"9823beb1-e6ba-4ad7-8de4-5321ad915a36","path":"<Keyboard>/w","interactions":"","processors":"","groups":"Keyborad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"down","id":"683447c1-0cc8-4f11-9d4e-abbd1fcfb980","path":"<Keyboard>/s","interactions":"","processors":"","groups":"Keyborad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"left","id":"aed09b82-4ca8-4fc2-bfb6-37dd5bae2d26","path":"<Keyboard>/a","interactions":"","processors":"","groups":"Keyborad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"right","id":"1ff13534-2e82-4ce1-958d-003d9a0b2361","path":"<Keyboard>/d","interactions":"","processors":"","groups":"Keyborad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"Arrows","id":"00d9f4ad-53a2-42b6-b3f5-f28807f0cbd4","path":"2DVector","interactions":"","processors":"","groups":"","action":"Movement","isComposite":true,"isPartOfComposite":false},
    {"name":"up","id":"d330a549-4d14-4f1a-8cc3-46363c234038","path":"<Keyboard>/upArrow","interactions":"","processors":"","groups":"Keyborad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"down","id":"d1784030-35c9-48c4-a68d-c8f46a423cf9","path":"<Keyboard>/downArrow","interactions":"","processors":"","groups":"Keyborad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"left","id":"af5d8bb0-9f2e-4ea4-b658-90e0f94855d0","path":"<Keyboard>/leftArrow","interactions":"","processors":"","groups":"Keyborad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"right","id":"699f071a-5fd8-4665-a9df-dec6baecde5b","path":"<Keyboard>/rightArrow","interactions":"","processors":"","groups":"Keyborad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"","id":"fdfb462f-d6fa-48db-b82d-5644ef7d9967","path":"<Gamepad>/dpad","interactions":"","processors":"","groups":"Gamepad","action":"Movement","isComposite":false,"isPartOfComposite":false},
    {"name":"2D Vector","id":"0e46c215-b5fa-4b0c-9b18-bd763f20134c","path":"2DVector","interactions":"","processors":"","groups":"","action":"Movement","isComposite":true,"isPartOfComposite":false},
    {"name":"up","id":"422acab5-9248-4974-bf41-6c30f1f0742a","path":"<Gamepad>/leftStick/up","interactions":"","processors":"","groups":"Gamepad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"down","id":"3a7cfb36-6088-455f-8763-54b65ed08d6b","path":"<Gamepad>/leftStick/down","interactions":"","processors":"","groups":"Gamepad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"left","id":"26ad41ef-88c2-49d9-b7c9-90fad57dcafd","path":"<Gamepad>/leftStick/left","interactions":"","processors":"","groups":"Gamepad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"right","id":"0e0bc896-afbe-49a6-adbb-8cb8ef65ed78","path":"<Gamepad>/leftStick/right","interactions":"","processors":"","groups":"Gamepad","action":"Movement","isComposite":false,"isPartOfComposite":true},
    {"name":"","id":"da0aea0e-aa72-470b-9d63-d2a5d1764460","path":"<Gamepad>/buttonEast","interactions":"","processors":"","groups":"Gamepad","action":"Action","isComposite":false,"isPartOfComposite":false},
    {"name":"","id":"d1773781-5438-45b5-87bd-a21c604af42a","path":"<Gamepad>/buttonNorth","interactions":"","processors":"","groups":"Gamepad","action":"Action","isComposite":false,"isPartOfComposite":false},
    {"name":"","id":"84d0c3f0-b2e7-4ae0-aee4-5145f585675f","path":"<Keyboard>/leftCtrl","interactions":"","processors":"","groups":"Keyborad","action":"Action","isComposite":false,"isPartOfComposite":false},
    {"name":"","id":"aa5bf365-1867-4db7-9c80-f9be67fd4c1e","path":"<Gamepad>/buttonSouth","interactions":"","processors":"","groups":"Gamepad","action":"Jump","isComposite":false,"isPartOfComposite":false},
    {"name":"","id":"70faf36f-b78e-4a4f-aa39-4aba6a42ed19","path":"<Gamepad>/buttonWest","interactions":"","processors":"","groups":"Gamepad","action":"Jump","isComposite":false,"isPartOfComposite":false},
    {"name":"","id":"0f4bf777-e103-4fe1-8a1a-b21554c6c4b3","path":"<Keyboard>/space","interactions":"","processors":"","groups":"Keyborad","action":"Jump","isComposite":false,"isPartOfComposite":false}]},
  {"name":"UI","id":"2f2a4442-2f86-4cec-a965-c425b110d30a",
   "actions":[
    {"name":"Scroll View Keys","type":"Value","id":"2e012631-9a72-480d-908a-3e291dd257d5","expectedControlType":"Axis","processors":"","interactions":""},
    {"name":"Scroll View Mous","type":"Button","id":"cc31d7b9-0ff1-41f0-bed5-ce26af1ac6da","expectedControlType":"Button","processors":"","interactions":""},
    {"name":"Cancel","type":"Value","id":"4a66b263-ab84-44cc-b768-f221a91b4e9d","expectedControlType":"Digital","processors":"","interactions":""}],
   "bindings":[
    {"name":"Move","id":"535f2002-b9f7-489e-8689-c846b6b81ec6","path":"1DAxis","interactions":"","processors":"","groups":"","action":"Scroll View Keys","isComposite":true,"isPartOfComposite":false},
    {"name":"negative","id":"857ce06b-f9a2-4be1-b55c-ca5db3c7b88e","path":"<Gamepad>/dpad/left","interactions":"","processors":"","groups":"Gamepad","action":"Scroll View Keys","isComposite":false,"isPartOfComposite":true},
    {"name":"positive","id":"d6442260-559d-4e79-82c8-9680e98c5884","path":"<Gamepad>/dpad/right","interactions":"","processors":"","groups":"Gamepad","action":"Scroll View Keys","isComposite":false,"isPartOfComposite":true},
    {"name":"1D Axis","id":"3cc89b41-f339-4684-8473-b8248ac03649","path":"1DAxis","interactions":"","processors":"","groups":"","action":"Scroll View Keys","isComposite":true,"isPartOfComposite":false},
    {"name":"negative","id":"5f4e4581-5c00-43d2-968c-20053f91ed95","path":"<Keyboard>/a","interactions":"","processors":"","groups":"Keyborad","action":"Scroll View Keys","isComposite":false,"isPartOfComposite":true},
    {"name":"positive","id":"d2e06b36-b9ea-43d4-86f4-f14cc599fac7","path":"<Keyboard>/d","interactions":"","processors":"","groups":"Keyborad","action":"Scroll View Keys","isComposite":false,"isPartOfComposite":true},
    {"name":"1D Axis","id":"8d1eac03-0bab-4534-b2a5-7e606d09cf94","path":"1DAxis","interactions":"","processors":"","groups":"","action":"Scroll View Keys","isComposite":true,"isPartOfComposite":false},
    {"name":"negative","id":"ed20eb98-ea70-4f2d-a560-9be3c444a62e","path":"<Keyboard>/leftArrow","interactions":"","processors":"","groups":"Keyborad","action":"Scroll View Keys","isComposite":false,"isPartOfComposite":true},
    {"name":"positive","id":"40ba6f09-be38-4cbb-9339-45bae4114d10","path":"<Keyboard>/rightArrow","interactions":"","processors":"","groups":"Keyborad","action":"Scroll View Keys","isComposite":false,"isPartOfComposite":true},
    {"name":"Move Analog","id":"c8fd442e-c563-49d2-931f-0231deef4351","path":"1DAxis","interactions":"","processors":"","groups":"","action":"Scroll View Keys","isComposite":true,"isPartOfComposite":false},
    {"name":"negative","id":"bbb458d3-9fd5-43eb-8286-ecec43432c6b","path":"<Gamepad>/leftStick/left","interactions":"","processors":"","groups":"Gamepad","action":"Scroll View Keys","isComposite":false,"isPartOfComposite":true},
    {"name":"positive","id":"f6bd8eca-9f37-4cd6-83e9-4334742de49b","path":"<Gamepad>/leftStick/right","interactions":"","processors":"","groups":"Gamepad","action":"Scroll View Keys","isComposite":false,"isPartOfComposite":true},
    {"name":"","id":"3d0d125a-162d-45c6-a293-d03e9e6024cd","path":"<Mouse>/leftButton","interactions":"","processors":"","groups":"Keyborad","action":"Scroll View Mous","isComposite":false,"isPartOfComposite":false},
    {"name":"","id":"59227301-507a-4f34-b2e2-5394dbda118b","path":"<Touchscreen>/primaryTouch/press","interactions":"","processors":"","groups":"","action":"Scroll View Mous","isComposite":false,"isPartOfComposite":false},
    {"name":"","id":"0c67a2cb-603c-4616-b7a2-2873705bdd12","path":"<Keyboard>/escape","interactions":"","processors":"","groups":"Keyborad","action":"Cancel","isComposite":false,"isPartOfComposite":false},
    {"name":"","id":"2875a2d0-38cc-4e1e-898e-0b0d13f8bb73","path":"<Gamepad>/start","interactions":"","processors":"","groups":"Gamepad","action":"Cancel","isComposite":false,"isPartOfComposite":false}]}],
 "controlSchemes":[
  {"name":"Keyborad","bindingGroup":"Keyborad","devices":[]},
  {"name":"Gamepad","bindingGroup":"Gamepad","devices":[]}]})json";

// Searches by name once and keeps the position in `index`, a wrapper member that starts at -1.
// Later calls find it zero or higher and go straight to the array.
const InputControlScheme& SchemeAt(const InputActionAsset& asset, int& index, const char* name) {
  if (index < 0) index = asset.FindControlSchemeIndex(name);
  // A failed search leaves `index` negative, so the next call searches and throws again. The check
  // also keeps a negative number from turning into a huge size_t in the cast below.
  if (index < 0) throw std::out_of_range(std::string("input: no control scheme \"") + name + "\"");
  return asset.ControlSchemes()[static_cast<size_t>(index)];
}
}  // namespace

// The view covers a constant with static storage, so it stays valid whether or not a CorvaneAsset
// exists.
std::string_view CorvaneAsset::DefinitionJson() {
  return kDefinition;
}

// Delegates, so the embedded text passes through the same lookups as a text handed in by a test.
CorvaneAsset::CorvaneAsset() : CorvaneAsset(kDefinition) {}

// Resolves the maps and actions at once, so a definition that lacks one fails here and not at the
// first key press. If a lookup throws, the destructor does not run, but the m_asset member still
// frees what was built.
CorvaneAsset::CorvaneAsset(std::string_view definitionJson)
    : m_asset(InputActionAsset::FromJson(definitionJson)) {
  // The `true` asks for an exception instead of null; the lines below dereference the map without
  // a check.
  m_Player = m_asset->FindActionMap("Player", true);
  // The string must match the action's name in the definition. Only the action's address is kept,
  // so it is good just as long as m_asset holds the asset.
  m_Player_Movement = &(*m_Player)["Movement"];
  m_Player_Action = &(*m_Player)["Action"];
  m_Player_Jump = &(*m_Player)["Jump"];
  m_UI = m_asset->FindActionMap("UI", true);
  m_UI_ScrollViewKeys = &(*m_UI)["Scroll View Keys"];
  // The definition binds this action to both the left mouse button and the primary touch, so a
  // click and a tap arrive the same way.
  m_UI_ScrollViewMous = &(*m_UI)["Scroll View Mous"];
  m_UI_Cancel = &(*m_UI)["Cancel"];
  // Negative means "not looked up yet". The constructor does not ask for the schemes, so a missing
  // one shows up only when its accessor is called.
  m_KeyboradSchemeIndex = -1;
  m_GamepadSchemeIndex = -1;
}

// Also runs after an explicit Dispose; the second pass finds empty lists and an empty pointer and
// changes nothing.
CorvaneAsset::~CorvaneAsset() {
  Dispose();
}

// The lists are emptied without removing the handlers one by one, since the events they point to
// go away with the asset. The listener pointers are cleared along with them, which keeps the rule
// that no listener means an empty list.
void CorvaneAsset::Dispose() {
  m_PlayerCallbackIds.clear();
  m_UICallbackIds.clear();
  m_PlayerActionsCallbackInterface = nullptr;
  m_UIActionsCallbackInterface = nullptr;
  // From here on the accessors of PlayerActions and UIActions have nothing to dereference, so a
  // view taken earlier must not be used again.
  m_Player = m_UI = nullptr;
  m_Player_Movement = m_Player_Action = m_Player_Jump = nullptr;
  m_UI_ScrollViewKeys = m_UI_ScrollViewMous = m_UI_Cancel = nullptr;
  // Comes last, so no cached member still points into the asset while it is being destroyed.
  m_asset.reset();
}

// Each entry pairs an event with the id its Add returned, so only handlers recorded in this list
// are removed. Handlers added straight to an action, as InputManger does, stay in place.
void CorvaneAsset::Unsubscribe(std::vector<Subscription>& subs) {
  for (auto& s : subs) s.event->Remove(s.id);
  subs.clear();
}

// Hooks one handler to all three phases of an action, so the listener has to tell a press from a
// release by the context it gets.
void CorvaneAsset::Subscribe(std::vector<Subscription>& subs, InputAction& action,
                             std::function<void(const InputActionContext&)> handler) {
  // The addresses are those of the action's own event members; Unsubscribe later calls Remove on
  // these same objects, so the action must still exist then.
  for (InputActionEvent* e : {&action.started, &action.performed, &action.canceled})
    subs.push_back({e, e->Add(handler)});
}

// Detaches the old listener before attaching the new one, so setting the same instance twice
// leaves one set of handlers and not two. The lambdas capture the raw pointer and nothing here
// owns it: set null or another listener before destroying the current one.
void CorvaneAsset::PlayerActions::SetCallbacks(IPlayerActions* instance) const {
  // The method can be const because the view holds only a pointer; the state it changes lives in
  // the wrapper, so a temporary from Player() works too.
  CorvaneAsset& w = *m_Wrapper;
  if (w.m_PlayerActionsCallbackInterface) Unsubscribe(w.m_PlayerCallbackIds);
  w.m_PlayerActionsCallbackInterface = instance;
  // Null ends here, with the old handlers removed and none added.
  if (!instance) return;
  // Three actions with three events each put nine entries in m_PlayerCallbackIds.
  Subscribe(w.m_PlayerCallbackIds, Movement(),
            [instance](const InputActionContext& c) { instance->OnMovement(c); });
  Subscribe(w.m_PlayerCallbackIds, Action(),
            [instance](const InputActionContext& c) { instance->OnAction(c); });
  Subscribe(w.m_PlayerCallbackIds, Jump(), [instance](const InputActionContext& c) { instance->OnJump(c); });
}

// Follows the same steps as the Player version with its own listener and list, so a change of UI
// listener leaves the Player handlers alone.
void CorvaneAsset::UIActions::SetCallbacks(IUIActions* instance) const {
  CorvaneAsset& w = *m_Wrapper;
  if (w.m_UIActionsCallbackInterface) Unsubscribe(w.m_UICallbackIds);
  w.m_UIActionsCallbackInterface = instance;
  if (!instance) return;
  Subscribe(w.m_UICallbackIds, ScrollViewKeys(),
            [instance](const InputActionContext& c) { instance->OnScrollViewKeys(c); });
  Subscribe(w.m_UICallbackIds, ScrollViewMous(),
            [instance](const InputActionContext& c) { instance->OnScrollViewMous(c); });
  Subscribe(w.m_UICallbackIds, Cancel(), [instance](const InputActionContext& c) { instance->OnCancel(c); });
}

// The spelling has to agree with the scheme's name in the definition, or the lookup throws. Not
// const, because the first call stores the index.
const InputControlScheme& CorvaneAsset::KeyboradScheme() {
  return SchemeAt(*m_asset, m_KeyboradSchemeIndex, "Keyborad");
}

const InputControlScheme& CorvaneAsset::GamepadScheme() {
  return SchemeAt(*m_asset, m_GamepadSchemeIndex, "Gamepad");
}

// Lists the bindings map by map, composite heads and their parts included. The result holds
// pointers and not copies, so drop it before Dispose.
std::vector<const InputBinding*> CorvaneAsset::bindings() const {
  std::vector<const InputBinding*> out;
  for (InputActionMap* m : m_asset->Maps())
    for (const InputBinding& b : m->Bindings()) out.push_back(&b);
  return out;
}

// The index counts within one action, not within the map. A mask holding only the path
// "<Keyboard>/space" meets Jump's bindings as buttonSouth 0, buttonWest 1, space 2, and so gives 2
// with `action` set to Jump.
int CorvaneAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
  // An empty mask field matches anything, so a wholly empty mask takes the first binding there is,
  // and a mask cannot ask for unnamed bindings. Filled fields must match exactly, case included.
  auto matches = [&mask](const InputBinding& b) {
    if (!mask.name.empty() && mask.name != b.name) return false;
    if (!mask.id.empty() && mask.id != b.id) return false;
    if (!mask.path.empty() && mask.path != b.path) return false;
    if (!mask.action.empty() && mask.action != b.action) return false;
    // The binding must carry each group the mask names, but it may belong to others as well.
    for (const std::string& g : mask.groups)
      if (std::find(b.groups.begin(), b.groups.end(), g) == b.groups.end()) return false;
    return true;
  };
  // Actions are tried in the asset's order and the first match wins, so a key bound to several
  // actions, such as "<Keyboard>/a", needs the action name in the mask to pick a later one.
  for (InputAction* a : m_asset->Actions()) {
    auto list = a->Bindings();
    for (size_t i = 0; i < list.size(); ++i)
      if (matches(*list[i])) {
        action = a;
        return static_cast<int>(i);
      }
  }
  // Written on failure too, so the caller's pointer never keeps an older action.
  action = nullptr;
  return -1;
}
