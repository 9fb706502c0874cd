/*
 * Passes presses and releases of one on-screen button to its GameView, with rightButton telling
 * which arrow it is; without a view they are dropped.
 */
#include "game/input/InputButton.h"

#include "engine/core/Serialization.h"
#include "game/flow/GameView.h"

using namespace vw;

VW_REGISTER(InputButton) {
  t.Field("gameView", &InputButton::gameView).Field("rightButton", &InputButton::rightButton);
}

void InputButton::OnPointerDown(PointerEventData& /*e*/) {
  if (GameView* view = gameView.Get()) view->RegisterButton(rightButton);
}

void InputButton::OnPointerUp(PointerEventData& /*e*/) {
  if (GameView* view = gameView.Get()) view->UnregisterButton(rightButton);
}
