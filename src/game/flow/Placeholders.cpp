#include "game/flow/Placeholders.h"

#include "engine/core/Serialization.h"
#include "game/flow/References.h"

using namespace vw;

VW_REGISTER(NotBuiltYetView) {
  t.Field("delay", &NotBuiltYetView::delay);
}

void NotBuiltYetView::Start() {
  StartCoroutine(BackToMenu());
}

// Real time: the scene opens paused like every level, and nothing here resumes the game clock.
Routine NotBuiltYetView::BackToMenu() {
  co_await WaitRealtime(delay);
  References::LoadMenu();
}

VW_REGISTER(IntroPlaceholder) {
  t.Field("delay", &IntroPlaceholder::delay);
}

void IntroPlaceholder::Start() {
  StartCoroutine(OpenFirstLevel());
}

Routine IntroPlaceholder::OpenFirstLevel() {
  co_await WaitRealtime(delay);
  References::LoadLevel(0, true);
}
