#include "game/flow/GameView.h"

#include "engine/core/Serialization.h"

VW_REGISTER(GameView) {
  t.State("moveRight", &GameView::moveRight)
      .State("moveLeft", &GameView::moveLeft)
      .State("moveUp", &GameView::moveUp)
      .State("moveDown", &GameView::moveDown)
      .State("Jump", &GameView::Jump)
      .State("wasJumping", &GameView::wasJumping)
      .State("Action", &GameView::Action)
      .Method("RegisterButton", &GameView::RegisterButton)
      .Method("UnregisterButton", &GameView::UnregisterButton)
      .Method("StartLoading", &GameView::StartLoading)
      .Method("OnAgainPressed", &GameView::OnAgainPressed);
}

void GameView::RegisterButton(bool /*value*/) {}
void GameView::UnregisterButton(bool /*value*/) {}
void GameView::StartLoading() {}
void GameView::OnAgainPressed() {}
