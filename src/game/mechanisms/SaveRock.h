#pragma once
// Sits on the big rock; once it has rolled into a checkpoint area, a restart from beyond that
// point finds it there instead of at the top of its run.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class SaveRock : public vw::Behaviour {
  VW_COMPONENT(SaveRock, vw::Behaviour)
 public:
  void OnTriggerEnter2D(vw::Collider2D& other) override;
};
