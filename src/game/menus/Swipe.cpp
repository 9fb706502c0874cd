#include "game/menus/Swipe.h"

#include "engine/core/Serialization.h"

VW_REGISTER(Swipe) {}
