#include "game/camera/PairFraming.h"

#include "engine/core/Serialization.h"

VW_REGISTER(PairFraming) {
  t.Field("first", &PairFraming::first).Field("second", &PairFraming::second);
}

void PairFraming::Start() {
  LateUpdate();
}

// Runs before the camera rig places the cameras, so they frame this frame's midpoint.
void PairFraming::LateUpdate() {
  vw::GameObject* a = first.Get();
  vw::GameObject* b = second.Get();
  if (!a || !b) return;
  vw::Vec3 p = (a->transform->Position() + b->transform->Position()) * 0.5f;
  transform->SetPosition({p.x, p.y, 0});
}
