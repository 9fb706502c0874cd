/*
 * Keeps one input object alive across scenes and turns the CorvaneAsset actions into plain values
 * for the game to read. Button flags change through event handlers, the two axes are polled in
 * Update, and GetButton answers by name. Start must have run before any of them carry input.
 */
#include "game/input/InputManger.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"

using namespace vw;

VW_REGISTER(InputManger) {
  t.State("uiMovementAxis", &InputManger::uiMovementAxis)
      .State("movementAxis", &InputManger::movementAxis)
      .State("actionButton", &InputManger::actionButton)
      .State("jumpButton", &InputManger::jumpButton)
      .State("cancelButton", &InputManger::cancelButton)
      .State("mouseButton", &InputManger::mouseButton)
      .Method("EnablePlayerInput", &InputManger::EnablePlayerInput)
      .Method("DisablePlayerInput", &InputManger::DisablePlayerInput);
}

void InputManger::Start() {
  // A second copy removes itself before building an asset, so its corvaneAsset stays null; that is
  // why the other methods test the pointer.
  if (_instance) {
    Destroy(gameObject);
    return;
  }
  _instance = this;
  DontDestroyOnLoad(gameObject);
  corvaneAsset = std::make_unique<CorvaneAsset>();
  corvaneAsset->Player().Enable();
  corvaneAsset->UI().Enable();
  playerInput = nullptr;  // the engine has no player-input component; nothing reads it
  // Needs the asset built above, since it hooks handlers straight onto its actions.
  implementButtons();
}

void InputManger::implementButtons() {
  // The handlers live as long as the asset, which this component owns.
  auto& action = corvaneAsset->Player().Action();
  // Hooking started and canceled lets one handler serve both: it stores context.started(), true on
  // the press and false on the release.
  action.started.Add([this](const InputActionContext& c) { SetActionButton(c); });
  action.canceled.Add([this](const InputActionContext& c) { SetActionButton(c); });
  auto& mouse = corvaneAsset->UI().ScrollViewMous();
  mouse.started.Add([this](const InputActionContext& c) { SetMouseButton(c); });
  mouse.canceled.Add([this](const InputActionContext& c) { SetMouseButton(c); });
  auto& cancel = corvaneAsset->UI().Cancel();
  cancel.started.Add([this](const InputActionContext& c) { SetCancelButton(c); });
  cancel.canceled.Add([this](const InputActionContext& c) { SetCancelButton(c); });
}

void InputManger::SetActionButton(const InputActionContext& context) {
  actionButton = context.started();
}
void InputManger::SetMouseButton(const InputActionContext& context) {
  mouseButton = context.started();
}
void InputManger::SetCancelButton(const InputActionContext& context) {
  cancelButton = context.started();
}

void InputManger::Update() {
  if (!corvaneAsset) return;
  movementAxis = corvaneAsset->Player().Movement().ReadValue<Vec2>();
  uiMovementAxis = corvaneAsset->UI().ScrollViewKeys().ReadValue<float>();
}

// "action" and "mouse" stay true while held, whereas "jump" and "cancel" are true only in the
// frame the action is performed. An unknown name logs an error and counts as not pressed.
bool InputManger::GetButton(const std::string& buttonName) const {
  if (buttonName == "action") return actionButton;
  if (buttonName == "jump") return corvaneAsset && corvaneAsset->m_Player_Jump->WasPerformedThisFrame();
  if (buttonName == "cancel") return corvaneAsset && corvaneAsset->m_UI_Cancel->WasPerformedThisFrame();
  if (buttonName == "mouse") return mouseButton;
  Log::Error("Button Name Not Found \" " + buttonName + " \"");
  return false;
}

void InputManger::EnablePlayerInput() {
  if (corvaneAsset) corvaneAsset->Player().Enable();
}

// Only the Player map is switched off; the UI map, with cancel and scrolling, is left as it was.
void InputManger::DisablePlayerInput() {
  if (corvaneAsset) corvaneAsset->Player().Disable();
}
