#pragma once
// The screen layer of a level: music, on-screen controls, loading and story screens, restart.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class GameView : public vw::Behaviour {
  VW_COMPONENT(GameView, vw::Behaviour)
 public:
  // On-screen button flags, combined with the device input by every gameplay reader.
  bool moveRight = false;
  bool moveLeft = false;
  bool moveUp = false;
  bool moveDown = false;
  bool Jump = false;
  bool wasJumping = false;
  bool Action = false;

  void RegisterButton(bool value);
  void UnregisterButton(bool value);
  void StartLoading();
  void OnAgainPressed();
};
