#pragma once
// The visible checkpoint marker: reacts once per level load when the character first reaches
// it (not within the first second, as after a restart there), and keeps one box's position.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/flow/StandIns.h"

class CheckpointAnimation : public vw::Behaviour {
  VW_COMPONENT(CheckpointAnimation, vw::Behaviour)
 public:
  bool once = false;
  AnimatorRef animator;
  bool enableSound = false;
  vw::Ref<vw::GameObject> boxToSave;
  bool isLvl1Box = false;

  // The level in which the kept box position was last written during the current visit of it;
  // -1 when none was. A fresh visit (no checkpoint reached yet) forgets it.
  static inline int keptBoxLevel = -1;
  static constexpr int kRestoreLevel = 7;

  void Start() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;

  static void ResetStatics() { keptBoxLevel = -1; }

 private:
  vw::Routine EnableAfterStart();
};
