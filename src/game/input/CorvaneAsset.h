#pragma once
// The game's input definition ("Corvane Asset": the "Player" and "UI" maps and two control
// schemes) and typed access to its maps and actions.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActions.h"

class CorvaneAsset {
 public:
  class IPlayerActions {
   public:
    virtual ~IPlayerActions() = default;
    virtual void OnMovement(const vw::InputActionContext& context) = 0;
    virtual void OnAction(const vw::InputActionContext& context) = 0;
    virtual void OnJump(const vw::InputActionContext& context) = 0;
  };
  class IUIActions {
   public:
    virtual ~IUIActions() = default;
    virtual void OnScrollViewKeys(const vw::InputActionContext& context) = 0;
    virtual void OnScrollViewMous(const vw::InputActionContext& context) = 0;
    virtual void OnCancel(const vw::InputActionContext& context) = 0;
  };

  struct PlayerActions {
    CorvaneAsset* m_Wrapper;
    vw::InputAction& Movement() const { return *m_Wrapper->m_Player_Movement; }
    vw::InputAction& Action() const { return *m_Wrapper->m_Player_Action; }
    vw::InputAction& Jump() const { return *m_Wrapper->m_Player_Jump; }
    vw::InputActionMap& Get() const { return *m_Wrapper->m_Player; }
    void Enable() const { Get().Enable(); }
    void Disable() const { Get().Disable(); }
    bool enabled() const { return Get().Enabled(); }
    operator vw::InputActionMap&() const { return Get(); }  // NOLINT: reads as the map
    void SetCallbacks(IPlayerActions* instance) const;
  };
  struct UIActions {
    CorvaneAsset* m_Wrapper;
    vw::InputAction& ScrollViewKeys() const { return *m_Wrapper->m_UI_ScrollViewKeys; }
    vw::InputAction& ScrollViewMous() const { return *m_Wrapper->m_UI_ScrollViewMous; }
    vw::InputAction& Cancel() const { return *m_Wrapper->m_UI_Cancel; }
    vw::InputActionMap& Get() const { return *m_Wrapper->m_UI; }
    void Enable() const { Get().Enable(); }
    void Disable() const { Get().Disable(); }
    bool enabled() const { return Get().Enabled(); }
    operator vw::InputActionMap&() const { return Get(); }  // NOLINT: reads as the map
    void SetCallbacks(IUIActions* instance) const;
  };

  // Builds the embedded definition. Throws (std::out_of_range, vw::InputDefinitionError) when a
  // map or action the game needs is missing.
  CorvaneAsset();
  // The same from another definition text (tests).
  explicit CorvaneAsset(std::string_view definitionJson);
  ~CorvaneAsset();
  CorvaneAsset(const CorvaneAsset&) = delete;
  CorvaneAsset& operator=(const CorvaneAsset&) = delete;

  static std::string_view DefinitionJson();

  vw::InputActionAsset& asset() const { return *m_asset; }
  PlayerActions Player() { return PlayerActions{this}; }
  UIActions UI() { return UIActions{this}; }
  const vw::InputControlScheme& KeyboradScheme();
  const vw::InputControlScheme& GamepadScheme();

  // Pass-throughs to the built definition.
  const std::optional<std::string>& bindingMask() const { return m_asset->BindingMask(); }
  void bindingMask(std::optional<std::string> group) { m_asset->SetBindingMask(std::move(group)); }
  // Kept for callers that restrict devices; the engine's maps read every device.
  const std::optional<std::vector<std::string>>& devices() const { return m_devices; }
  void devices(std::optional<std::vector<std::string>> d) { m_devices = std::move(d); }
  const std::vector<vw::InputControlScheme>& controlSchemes() const { return m_asset->ControlSchemes(); }
  bool Contains(const vw::InputAction& action) const { return m_asset->Contains(action); }
  std::vector<vw::InputAction*> Actions() const { return m_asset->Actions(); }
  void Enable() { m_asset->Enable(); }
  void Disable() { m_asset->Disable(); }
  std::vector<const vw::InputBinding*> bindings() const;
  vw::InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const {
    return m_asset->FindAction(actionNameOrId, throwIfNotFound);
  }
  // The first binding whose non-empty name, id, path, action and groups match the mask: its
  // index among its action's bindings, with the action; -1 and null when none does.
  int FindBinding(const vw::InputBinding& bindingMask, vw::InputAction*& action) const;
  // Destroys the built definition; the wrapper is unusable afterwards.
  void Dispose();

  std::unique_ptr<vw::InputActionAsset> m_asset;
  vw::InputActionMap* m_Player = nullptr;
  IPlayerActions* m_PlayerActionsCallbackInterface = nullptr;
  vw::InputAction* m_Player_Movement = nullptr;
  vw::InputAction* m_Player_Action = nullptr;
  vw::InputAction* m_Player_Jump = nullptr;
  vw::InputActionMap* m_UI = nullptr;
  IUIActions* m_UIActionsCallbackInterface = nullptr;
  vw::InputAction* m_UI_ScrollViewKeys = nullptr;
  vw::InputAction* m_UI_ScrollViewMous = nullptr;
  vw::InputAction* m_UI_Cancel = nullptr;
  int m_KeyboradSchemeIndex = -1;
  int m_GamepadSchemeIndex = -1;

 private:
  struct Subscription {
    vw::InputActionEvent* event;
    int id;
  };
  static void Unsubscribe(std::vector<Subscription>& subs);
  static void Subscribe(std::vector<Subscription>& subs, vw::InputAction& action,
                        std::function<void(const vw::InputActionContext&)> handler);
  std::vector<Subscription> m_PlayerCallbackIds;
  std::vector<Subscription> m_UICallbackIds;
  std::optional<std::vector<std::string>> m_devices;
};
