#pragma once
// The one persistent reader of device input: movement, the menu scroll axis, held buttons and
// named button queries. The first one wins and survives scene loads.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"
#include "game/input/CorvaneAsset.h"

class InputManger : public vw::Behaviour {
  VW_COMPONENT(InputManger, vw::Behaviour)
 public:
  static inline vw::Ref<InputManger> _instance;

  PlayerInputRef playerInput;
  std::unique_ptr<CorvaneAsset> corvaneAsset;
  float uiMovementAxis = 0;
  vw::Vec2 movementAxis;
  bool actionButton = false;
  bool jumpButton = false;
  bool cancelButton = false;
  bool mouseButton = false;

  void Start() override;
  void Update() override;

  void implementButtons();
  void SetActionButton(const vw::InputActionContext& context);
  void SetMouseButton(const vw::InputActionContext& context);
  void SetCancelButton(const vw::InputActionContext& context);

  // "action", "jump", "cancel" or "mouse"; any other name logs an error and reads false.
  bool GetButton(const std::string& buttonName) const;
  vw::Vec2 GetAxis() const { return movementAxis; }
  float GetUiAxis() const { return uiMovementAxis; }
  // Switch the "Player" map alone; the "UI" map stays on.
  void EnablePlayerInput();
  void DisablePlayerInput();
};
