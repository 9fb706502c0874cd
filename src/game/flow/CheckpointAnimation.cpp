#include "game/flow/CheckpointAnimation.h"

#include "engine/core/Serialization.h"
#include "game/audio/AudioManager.h"
#include "game/flow/References.h"
#include "game/menus/LevelSelectorView.h"

using namespace vw;

VW_REGISTER(CheckpointAnimation) {
  t.State("once", &CheckpointAnimation::once)
      .Field("animator", &CheckpointAnimation::animator)
      .Field("enableSound", &CheckpointAnimation::enableSound)
      .Field("boxToSave", &CheckpointAnimation::boxToSave)
      .Field("isLvl1Box", &CheckpointAnimation::isLvl1Box);
}

// The kept box comes back only on a restart behind a checkpoint of the level that wrote it: a
// first visit, or a restart before any checkpoint, leaves it where the scene puts it (the stored
// position may be stale from an earlier visit or from another level).
void CheckpointAnimation::Start() {
  if (isLvl1Box && LevelSelectorView::thePlayingLevel == kRestoreLevel) {
    if (!References::reachedCheckPoint) {
      keptBoxLevel = -1;
    } else if (keptBoxLevel == kRestoreLevel) {
      if (GameObject* box = boxToSave.Get()) box->transform->SetPosition(References::positionOfBoxLvl1);
    }
  }
  StartCoroutine(EnableAfterStart());
}

Routine CheckpointAnimation::EnableAfterStart() {
  co_await Wait(1);
  enableSound = true;
  if (Animator* a = animator.Get()) a->SetBool("prestart", true);
}

void CheckpointAnimation::OnTriggerEnter2D(Collider2D& other) {
  if (!other.gameObject->CompareTag("Player")) return;
  if (isLvl1Box) {
    if (GameObject* box = boxToSave.Get()) {
      References::positionOfBoxLvl1 = box->transform->Position();
      keptBoxLevel = LevelSelectorView::thePlayingLevel;
    }
  }
  if (once) return;
  once = true;
  if (enableSound) {
    if (Animator* a = animator.Get()) a->SetBool("enter", true);
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play("checkPoint");
  } else {
    animator = nullptr;
  }
}
