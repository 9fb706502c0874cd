#include "game/mechanisms/HidePlaceController.h"

#include "engine/core/Serialization.h"

VW_REGISTER(HidePlaceController) {
  t.Field("anim", &HidePlaceController::anim);
}
