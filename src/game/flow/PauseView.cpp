#include "game/flow/PauseView.h"

#include "engine/core/Serialization.h"

VW_REGISTER(PauseView) {
  t.Method("onOpen", &PauseView::onOpen).Method("onClose", &PauseView::onClose);
}

void PauseView::onOpen() {}
void PauseView::onClose() {}
