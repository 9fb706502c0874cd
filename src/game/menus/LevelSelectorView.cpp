#include "game/menus/LevelSelectorView.h"

#include "engine/core/Serialization.h"

VW_REGISTER(LevelSelectorView) {}
